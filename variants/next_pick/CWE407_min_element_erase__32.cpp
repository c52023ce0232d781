// Bad: the open list a vector in the search's frontier struct, its cheapest
// region found by std::min_element and erased on every step: each step scans
// the whole list.
// Good: the same frontier struct holding a std::set ordered by cost and
// region, whose first element is the cheapest.

#include "next_pick.h"

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

namespace CWE407_min_element_erase__32 {
namespace bad {

struct Frontier {
    std::vector<std::pair<int, int>> open; // cost, region, in the order they were opened
    std::vector<char> seen;
};

std::vector<int> solve(const next_pick::Family::Input& regions) {
    std::vector<int> settled;
    if (regions.empty()) {
        return settled;
    }
    Frontier frontier{{{regions[0].cost, 0}}, std::vector<char>(regions.size(), 0)};
    frontier.seen[0] = 1;
    while (!frontier.open.empty()) {
        // O(n) per step: every open region is compared to find the cheapest.
        const auto cheapest = std::min_element(frontier.open.begin(), frontier.open.end());
        const int region = cheapest->second;
        frontier.open.erase(cheapest);
        settled.push_back(region);
        for (int next : regions[region].next) {
            if (!frontier.seen[next] && !regions[next].disabled) {
                frontier.seen[next] = 1;
                frontier.open.emplace_back(regions[next].cost, next);
            }
        }
    }
    return settled;
}

} // namespace bad

namespace good {

struct Frontier {
    std::set<std::pair<int, int>> open; // cost, region, cheapest first
    std::vector<char> seen;
};

std::vector<int> solve(const next_pick::Family::Input& regions) {
    std::vector<int> settled;
    if (regions.empty()) {
        return settled;
    }
    Frontier frontier{{{regions[0].cost, 0}}, std::vector<char>(regions.size(), 0)};
    frontier.seen[0] = 1;
    while (!frontier.open.empty()) {
        // O(log n) per step: the set keeps its cheapest region first, and erasing it rebalances one path.
        const int region = frontier.open.begin()->second;
        frontier.open.erase(frontier.open.begin());
        settled.push_back(region);
        for (int next : regions[region].next) {
            if (!frontier.seen[next] && !regions[next].disabled) {
                frontier.seen[next] = 1;
                frontier.open.emplace(regions[next].cost, next);
            }
        }
    }
    return settled;
}

} // namespace good
} // namespace CWE407_min_element_erase__32

QUIBREL_FAMILY_VARIANT(next_pick::Family, CWE407_min_element_erase__32,
                       "std::min_element over the open list on every step, then erase",
                       "a container reached through a struct", "a std::set ordered by cost and region");
