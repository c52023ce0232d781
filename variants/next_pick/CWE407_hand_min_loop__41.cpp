// Bad: a helper in the same file that takes the cheapest open region with a
// hand-written loop over the whole open list, keeping the best index seen:
// each step compares every open region.
// Good: a helper that keeps the open list a binary heap with std::push_heap
// and takes its top with std::pop_heap.

#include "next_pick.h"

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace CWE407_hand_min_loop__41 {
namespace bad {

struct Open {
    int cost;
    int region;
};

static int take_cheapest(std::vector<Open>& open) {
    size_t best = 0;
    // O(n) per step: the loop visits every open region to find the one of least cost and number.
    for (size_t i = 1; i < open.size(); ++i) {
        if (open[i].cost < open[best].cost ||
            (open[i].cost == open[best].cost && open[i].region < open[best].region)) {
            best = i;
        }
    }
    const int region = open[best].region;
    open[best] = open.back();
    open.pop_back();
    return region;
}

std::vector<int> solve(const next_pick::Family::Input& regions) {
    std::vector<int> settled;
    if (regions.empty()) {
        return settled;
    }
    std::vector<Open> open = {{regions[0].cost, 0}};
    std::vector<char> seen(regions.size(), 0);
    seen[0] = 1;
    while (!open.empty()) {
        const int region = take_cheapest(open);
        settled.push_back(region);
        for (int next : regions[region].next) {
            if (!seen[next] && !regions[next].disabled) {
                seen[next] = 1;
                open.push_back({regions[next].cost, next});
            }
        }
    }
    return settled;
}

} // namespace bad

namespace good {

using Open = std::pair<int, int>; // cost, region

static void add(std::vector<Open>& open, int cost, int region) {
    open.emplace_back(cost, region);
    std::push_heap(open.begin(), open.end(), std::greater<>());
}

static int take_cheapest(std::vector<Open>& open) {
    // O(log n) per step: the cheapest is the heap's top, and pop_heap sifts one element down one path.
    std::pop_heap(open.begin(), open.end(), std::greater<>());
    const int region = open.back().second;
    open.pop_back();
    return region;
}

std::vector<int> solve(const next_pick::Family::Input& regions) {
    std::vector<int> settled;
    if (regions.empty()) {
        return settled;
    }
    std::vector<Open> open;
    add(open, regions[0].cost, 0);
    std::vector<char> seen(regions.size(), 0);
    seen[0] = 1;
    while (!open.empty()) {
        const int region = take_cheapest(open);
        settled.push_back(region);
        for (int next : regions[region].next) {
            if (!seen[next] && !regions[next].disabled) {
                seen[next] = 1;
                add(open, regions[next].cost, next);
            }
        }
    }
    return settled;
}

} // namespace good
} // namespace CWE407_hand_min_loop__41

QUIBREL_FAMILY_VARIANT(next_pick::Family, CWE407_hand_min_loop__41,
                       "a hand loop over the open list for its cheapest region on every step",
                       "a helper in the same file", "std::push_heap and std::pop_heap on a vector");
