// Bad: whether a region is already merged asked through a function pointer
// to a check that runs std::any_of over the merged list, comparing the
// region with each entry: O(n) per value.
// Good: the same function pointer to a check in a std::unordered_set.

#include "pairwise.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

namespace CWE407_any_of__44 {
namespace bad {

static bool listed_in(const std::vector<int>& merged, int region) {
    return std::any_of(merged.begin(), merged.end(), [region](int kept) { return kept == region; });
}

std::vector<int> solve(const pairwise::Family::Input& sources) {
    bool (*const listed)(const std::vector<int>&, int) = &listed_in;
    std::vector<int> merged;
    for (const std::vector<int>& source : sources) {
        for (int region : source) {
            // O(n) per value: the check compares the region with each entry merged so far.
            if (!pairwise::reserved(region) && !listed(merged, region)) {
                merged.push_back(region);
            }
        }
    }
    return merged;
}

} // namespace bad

namespace good {

static bool listed_in(const std::unordered_set<int>& kept, int region) {
    return kept.count(region) != 0;
}

std::vector<int> solve(const pairwise::Family::Input& sources) {
    bool (*const listed)(const std::unordered_set<int>&, int) = &listed_in;
    std::vector<int> merged;
    std::unordered_set<int> kept;
    for (const std::vector<int>& source : sources) {
        for (int region : source) {
            // O(1) per value on average: the check hashes the region to its one bucket.
            if (!pairwise::reserved(region) && !listed(kept, region)) {
                kept.insert(region);
                merged.push_back(region);
            }
        }
    }
    return merged;
}

} // namespace good
} // namespace CWE407_any_of__44

QUIBREL_FAMILY_VARIANT_AT(pairwise::Family, CWE407_any_of__44, "std::any_of comparing with each merged entry",
                          "through a function pointer", "std::unordered_set::count", 12, 24, 48, 96, 192, 384,
                          768, 1536);
