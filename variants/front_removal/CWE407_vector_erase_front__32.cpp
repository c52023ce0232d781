// Bad: the pending visits a vector in the search's struct, each taken from
// its front with erase(begin()): every visit moves all the others up.
// Good, a trap for a tool that flags erase(begin()) in a loop: the struct's
// queue is a std::deque, and erase(begin()) takes only a region's own
// successors still to try, which are never more than three whatever n is.

#include "front_removal.h"

#include <deque>
#include <utility>
#include <vector>

namespace CWE407_vector_erase_front__32 {
namespace bad {

struct Search {
    std::vector<front_removal::Visit> pending;
    std::vector<bool> seen;
};

std::vector<front_removal::Visit> solve(const front_removal::Family::Input& regions) {
    std::vector<front_removal::Visit> visited;
    if (regions.empty()) {
        return visited;
    }
    Search search{{{0, 0, regions[0].name}}, std::vector<bool>(regions.size(), false)};
    search.seen[0] = true;
    while (!search.pending.empty()) {
        front_removal::Visit visit = std::move(search.pending.front());
        // O(n) per visit: every pending visit of the struct's vector is moved up to fill the front.
        search.pending.erase(search.pending.begin());
        for (int next : regions[visit.region].next) {
            if (!search.seen[next] && !regions[next].disabled) {
                search.seen[next] = true;
                search.pending.push_back({next, visit.hops + 1, regions[next].name});
            }
        }
        visited.push_back(std::move(visit));
    }
    return visited;
}

} // namespace bad

namespace good {

struct Search {
    std::deque<front_removal::Visit> pending;
    std::vector<bool> seen;
};

std::vector<front_removal::Visit> solve(const front_removal::Family::Input& regions) {
    std::vector<front_removal::Visit> visited;
    if (regions.empty()) {
        return visited;
    }
    Search search{{{0, 0, regions[0].name}}, std::vector<bool>(regions.size(), false)};
    search.seen[0] = true;
    while (!search.pending.empty()) {
        front_removal::Visit visit = std::move(search.pending.front());
        search.pending.pop_front();
        const auto& successors = regions[visit.region].next;
        std::vector<int> untried(successors.begin(), successors.end());
        while (!untried.empty()) {
            const int next = untried.front();
            // O(1) per successor: the vector holds one region's successors, three at most.
            untried.erase(untried.begin());
            if (!search.seen[next] && !regions[next].disabled) {
                search.seen[next] = true;
                search.pending.push_back({next, visit.hops + 1, regions[next].name});
            }
        }
        visited.push_back(std::move(visit));
    }
    return visited;
}

} // namespace good
} // namespace CWE407_vector_erase_front__32

QUIBREL_FAMILY_VARIANT(front_removal::Family, CWE407_vector_erase_front__32,
                       "a vector popped with erase(begin()) on a struct's member",
                       "a container reached through a struct",
                       "a std::deque; erase(begin()) only on a region's three successors");
