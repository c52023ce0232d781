// Bad: the open list kept in a vector and sorted whole on every step of the
// expansion, in the expanding function's own loop, so that the cheapest
// region is at its front: each step pays O(n log n) for one region.
// Good, a trap for a tool that flags a sort inside a loop: the open list is
// a priority queue, and the sort on every step is of one region's own
// successors, gathered to drop a region listed twice, which are never more
// than four whatever n is.

#include "next_pick.h"

#include <algorithm>
#include <array>
#include <functional>
#include <queue>
#include <utility>
#include <vector>

namespace CWE407_sort_each_step__31 {
namespace bad {

std::vector<int> solve(const next_pick::Family::Input& regions) {
    std::vector<int> settled;
    if (regions.empty()) {
        return settled;
    }
    std::vector<std::pair<int, int>> open = {{regions[0].cost, 0}}; // cost, region
    std::vector<char> seen(regions.size(), 0);
    seen[0] = 1;
    while (!open.empty()) {
        // O(n log n) per step: the whole open list is sorted again to bring its cheapest region to the front.
        std::sort(open.begin(), open.end());
        const int region = open.front().second;
        open.erase(open.begin());
        settled.push_back(region);
        for (int next : regions[region].next) {
            if (!seen[next] && !regions[next].disabled) {
                seen[next] = 1;
                open.emplace_back(regions[next].cost, next);
            }
        }
    }
    return settled;
}

} // namespace bad

namespace good {

std::vector<int> solve(const next_pick::Family::Input& regions) {
    std::vector<int> settled;
    if (regions.empty()) {
        return settled;
    }
    using Entry = std::pair<int, int>; // cost, region
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
    open.emplace(regions[0].cost, 0);
    std::vector<char> seen(regions.size(), 0);
    seen[0] = 1;
    while (!open.empty()) {
        const int region = open.top().second;
        open.pop();
        settled.push_back(region);
        std::array<int, next_pick::SUCCESSORS> next = regions[region].next;
        // O(1) per step: the sort is of this region's four successors alone, however long the open list is.
        std::sort(next.begin(), next.end());
        const auto end = std::unique(next.begin(), next.end());
        for (auto it = next.begin(); it != end; ++it) {
            if (!seen[*it] && !regions[*it].disabled) {
                seen[*it] = 1;
                open.emplace(regions[*it].cost, *it);
            }
        }
    }
    return settled;
}

} // namespace good
} // namespace CWE407_sort_each_step__31

QUIBREL_FAMILY_VARIANT_AT(next_pick::Family, CWE407_sort_each_step__31,
                          "the whole open list sorted on every step and its front taken",
                          "in the expanding function's own loop",
                          "a priority queue; the sort on every step is of a region's four successors", 32, 45,
                          64, 90, 128, 181, 256, 362);
