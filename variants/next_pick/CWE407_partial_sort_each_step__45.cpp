// Bad: the open list ordered for each step by a std::function that
// std::partial_sorts it so its cheapest region comes first: each call
// compares every open region against the front.
// Good: the same std::function slot holding the step that takes the top of a
// std::priority_queue.

#include "next_pick.h"

#include <algorithm>
#include <functional>
#include <queue>
#include <utility>
#include <vector>

namespace CWE407_partial_sort_each_step__45 {
namespace bad {

using Open = std::vector<std::pair<int, int>>; // cost, region

std::vector<int> solve(const next_pick::Family::Input& regions) {
    std::vector<int> settled;
    if (regions.empty()) {
        return settled;
    }
    const std::function<int(Open&)> take = [](Open& open) {
        // O(n) per step: partial_sort of the first place still heaps it against every other open region.
        std::partial_sort(open.begin(), open.begin() + 1, open.end());
        const int region = open.front().second;
        open.front() = open.back();
        open.pop_back();
        return region;
    };
    Open open = {{regions[0].cost, 0}};
    std::vector<char> seen(regions.size(), 0);
    seen[0] = 1;
    while (!open.empty()) {
        const int region = take(open);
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

using Entry = std::pair<int, int>; // cost, region
using Open = std::priority_queue<Entry, std::vector<Entry>, std::greater<>>;

std::vector<int> solve(const next_pick::Family::Input& regions) {
    std::vector<int> settled;
    if (regions.empty()) {
        return settled;
    }
    const std::function<int(Open&)> take = [](Open& open) {
        // O(log n) per step: the cheapest is the heap's top, and pop sifts one element down one path.
        const int region = open.top().second;
        open.pop();
        return region;
    };
    Open open;
    open.emplace(regions[0].cost, 0);
    std::vector<char> seen(regions.size(), 0);
    seen[0] = 1;
    while (!open.empty()) {
        const int region = take(open);
        settled.push_back(region);
        for (int next : regions[region].next) {
            if (!seen[next] && !regions[next].disabled) {
                seen[next] = 1;
                open.emplace(regions[next].cost, next);
            }
        }
    }
    return settled;
}

} // namespace good
} // namespace CWE407_partial_sort_each_step__45

QUIBREL_FAMILY_VARIANT(next_pick::Family, CWE407_partial_sort_each_step__45,
                       "std::partial_sort of the open list's first place on every step",
                       "through a std::function", "a std::priority_queue's top, taken in the same slot");
