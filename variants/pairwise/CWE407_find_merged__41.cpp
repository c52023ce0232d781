// Bad: a helper in the same file that says whether a region is already
// merged by std::find over the merged list: each call reads the whole list
// when the region is new.
// Good: a helper that reads a table indexed by region, sized once from the
// largest region named.

#include "pairwise.h"

#include <algorithm>
#include <vector>

namespace CWE407_find_merged__41 {
namespace bad {

static bool already_merged(const std::vector<int>& merged, int region) {
    return std::find(merged.begin(), merged.end(), region) != merged.end();
}

std::vector<int> solve(const pairwise::Family::Input& sources) {
    std::vector<int> merged;
    for (const std::vector<int>& source : sources) {
        for (int region : source) {
            // O(n) per value: the helper's std::find reads the merged list up to the region, or all of it.
            if (!pairwise::reserved(region) && !already_merged(merged, region)) {
                merged.push_back(region);
            }
        }
    }
    return merged;
}

} // namespace bad

namespace good {

static bool already_merged(const std::vector<bool>& merged, int region) {
    return merged[static_cast<size_t>(region)];
}

std::vector<int> solve(const pairwise::Family::Input& sources) {
    int largest = 0;
    for (const std::vector<int>& source : sources) {
        for (int region : source) {
            largest = std::max(largest, region);
        }
    }
    std::vector<bool> listed(static_cast<size_t>(largest) + 1, false);
    std::vector<int> merged;
    for (const std::vector<int>& source : sources) {
        for (int region : source) {
            // O(1) per value: the helper reads the region's own entry of the table.
            if (!pairwise::reserved(region) && !already_merged(listed, region)) {
                listed[static_cast<size_t>(region)] = true;
                merged.push_back(region);
            }
        }
    }
    return merged;
}

} // namespace good
} // namespace CWE407_find_merged__41

QUIBREL_FAMILY_VARIANT(pairwise::Family, CWE407_find_merged__41, "std::find over the merged list",
                       "a helper in the same file", "a table indexed by region");
