// Bad: the cheapest open region brought to the front by std::nth_element on
// every step, in a picker reached through a function pointer: each step
// partitions the whole open list.
// Good: all the regions sorted once, up front, by cost and number, so that a
// region's rank says how it orders; the picker behind the same pointer takes
// the least rank from a heap of ranks.

#include "next_pick.h"

#include <algorithm>
#include <functional>
#include <numeric>
#include <queue>
#include <utility>
#include <vector>

namespace CWE407_nth_element_each_step__44 {
namespace bad {

using Open = std::vector<std::pair<int, int>>; // cost, region

static int take_cheapest(Open& open) {
    // O(n) per step: nth_element partitions the whole open list to put its cheapest region first.
    std::nth_element(open.begin(), open.begin(), open.end());
    const int region = open.front().second;
    open.front() = open.back();
    open.pop_back();
    return region;
}

std::vector<int> solve(const next_pick::Family::Input& regions) {
    std::vector<int> settled;
    if (regions.empty()) {
        return settled;
    }
    int (*const take)(Open&) = &take_cheapest;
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

using Open = std::priority_queue<int, std::vector<int>, std::greater<>>; // ranks

static int take_cheapest(Open& open) {
    const int rank = open.top();
    open.pop();
    return rank;
}

std::vector<int> solve(const next_pick::Family::Input& regions) {
    std::vector<int> settled;
    if (regions.empty()) {
        return settled;
    }
    std::vector<int> byRank(regions.size());
    std::iota(byRank.begin(), byRank.end(), 0);
    // O(n log n) once: every region's cost is known before the search, so one sort ranks them all.
    std::sort(byRank.begin(), byRank.end(), [&regions](int a, int b) {
        return std::make_pair(regions[a].cost, a) < std::make_pair(regions[b].cost, b);
    });
    std::vector<int> rank(regions.size());
    for (size_t i = 0; i < byRank.size(); ++i) {
        rank[byRank[i]] = static_cast<int>(i);
    }
    int (*const take)(Open&) = &take_cheapest;
    Open open;
    open.push(rank[0]);
    std::vector<char> seen(regions.size(), 0);
    seen[0] = 1;
    while (!open.empty()) {
        const int region = byRank[take(open)];
        settled.push_back(region);
        for (int next : regions[region].next) {
            if (!seen[next] && !regions[next].disabled) {
                seen[next] = 1;
                open.push(rank[next]);
            }
        }
    }
    return settled;
}

} // namespace good
} // namespace CWE407_nth_element_each_step__44

QUIBREL_FAMILY_VARIANT(next_pick::Family, CWE407_nth_element_each_step__44,
                       "std::nth_element over the open list on every step", "through a function pointer",
                       "one sort of every region up front; a heap of their ranks");
