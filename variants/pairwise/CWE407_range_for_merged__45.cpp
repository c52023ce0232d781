// Bad: whether a region is already merged asked through a std::function
// whose lambda runs a range-for over the merged list, returning at the first
// entry equal to it: a new region is compared with every entry.
// Good: the same std::function answering from a sort of every value with
// its position: after one O(n log n) sort, the first position of each
// region is marked, and the check reads the mark of a value's own position.

#include "pairwise.h"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace CWE407_range_for_merged__45 {
namespace bad {

std::vector<int> solve(const pairwise::Family::Input& sources) {
    std::vector<int> merged;
    const std::function<bool(size_t, int)> named_before = [&merged](size_t, int region) {
        // O(n) per value: the region is compared with each entry merged so far.
        for (int kept : merged) {
            if (kept == region) {
                return true;
            }
        }
        return false;
    };
    size_t position = 0;
    for (const std::vector<int>& source : sources) {
        for (int region : source) {
            if (!pairwise::reserved(region) && !named_before(position, region)) {
                merged.push_back(region);
            }
            ++position;
        }
    }
    return merged;
}

} // namespace bad

namespace good {

std::vector<int> solve(const pairwise::Family::Input& sources) {
    std::vector<std::pair<int, size_t>> named; // region, position among all the values
    for (const std::vector<int>& source : sources) {
        for (int region : source) {
            named.emplace_back(region, named.size());
        }
    }
    // O(n log n) once: by region then position, each region's run starts where it was first named.
    std::sort(named.begin(), named.end());
    std::vector<bool> first(named.size(), false);
    for (size_t i = 0; i < named.size(); ++i) {
        if (i == 0 || named[i].first != named[i - 1].first) {
            first[named[i].second] = true;
        }
    }
    const std::function<bool(size_t, int)> named_before = [&first](size_t position, int) {
        return !first[position];
    };
    std::vector<int> merged;
    size_t position = 0;
    for (const std::vector<int>& source : sources) {
        for (int region : source) {
            if (!pairwise::reserved(region) && !named_before(position, region)) {
                merged.push_back(region);
            }
            ++position;
        }
    }
    return merged;
}

} // namespace good
} // namespace CWE407_range_for_merged__45

QUIBREL_FAMILY_VARIANT_AT(pairwise::Family, CWE407_range_for_merged__45,
                          "a range-for returning at the first merged entry equal to the value",
                          "through a std::function", "one sort of the values with their positions", 12, 24,
                          48, 96, 192, 384, 768, 1536);
