// Bad: each value of every source compared, in the merging function's own
// loops, with every region merged so far, by an inner index loop: the last
// values are each compared with a fair share of n.
// Good, a trap for a tool that flags a nested loop comparing with ==: the
// merged regions are kept in a hash set, and the one nested loop left
// compares each value with the reserved regions, eight whatever n is.

#include "pairwise.h"

#include <cstddef>
#include <unordered_set>
#include <vector>

namespace CWE407_nested_loop__31 {
namespace bad {

std::vector<int> solve(const pairwise::Family::Input& sources) {
    std::vector<int> merged;
    for (const std::vector<int>& source : sources) {
        for (int region : source) {
            bool listed = pairwise::reserved(region);
            // O(n) per value: the value is compared with every region merged before it.
            for (size_t i = 0; i < merged.size() && !listed; ++i) {
                if (merged[i] == region) {
                    listed = true;
                }
            }
            if (!listed) {
                merged.push_back(region);
            }
        }
    }
    return merged;
}

} // namespace bad

namespace good {

std::vector<int> solve(const pairwise::Family::Input& sources) {
    std::vector<int> merged;
    std::unordered_set<int> seen;
    for (const std::vector<int>& source : sources) {
        for (int region : source) {
            bool listed = false;
            // O(1) per value: the value is compared with the eight reserved regions, whatever n is.
            for (int reserved : pairwise::RESERVED) {
                if (reserved == region) {
                    listed = true;
                }
            }
            if (!listed && seen.insert(region).second) {
                merged.push_back(region);
            }
        }
    }
    return merged;
}

} // namespace good
} // namespace CWE407_nested_loop__31

QUIBREL_FAMILY_VARIANT(pairwise::Family, CWE407_nested_loop__31,
                       "an inner index loop comparing each value with every one merged",
                       "in the merging function's own loops",
                       "a hash set; the one nested loop runs over the eight reserved regions");
