// Bad: a helper pop_front(std::vector&) in the same file, which returns the
// first pending visit and erases it: each call moves every entry behind it.
// Good: the same helper over a std::deque, whose pop_front frees the first
// entry and moves nothing.

#include "front_removal.h"

#include <deque>
#include <utility>
#include <vector>

namespace CWE407_vector_erase_front__41 {
namespace bad {

static front_removal::Visit pop_front(std::vector<front_removal::Visit>& pending) {
    front_removal::Visit first = std::move(pending.front());
    pending.erase(pending.begin());
    return first;
}

std::vector<front_removal::Visit> solve(const front_removal::Family::Input& regions) {
    std::vector<front_removal::Visit> visited;
    if (regions.empty()) {
        return visited;
    }
    std::vector<front_removal::Visit> pending = {{0, 0, regions[0].name}};
    std::vector<bool> seen(regions.size(), false);
    seen[0] = true;
    while (!pending.empty()) {
        // O(n) per visit: the helper erases the vector's first entry, moving all the others up.
        front_removal::Visit visit = pop_front(pending);
        for (int next : regions[visit.region].next) {
            if (!seen[next] && !regions[next].disabled) {
                seen[next] = true;
                pending.push_back({next, visit.hops + 1, regions[next].name});
            }
        }
        visited.push_back(std::move(visit));
    }
    return visited;
}

} // namespace bad

namespace good {

static front_removal::Visit pop_front(std::deque<front_removal::Visit>& pending) {
    front_removal::Visit first = std::move(pending.front());
    pending.pop_front();
    return first;
}

std::vector<front_removal::Visit> solve(const front_removal::Family::Input& regions) {
    std::vector<front_removal::Visit> visited;
    if (regions.empty()) {
        return visited;
    }
    std::deque<front_removal::Visit> pending = {{0, 0, regions[0].name}};
    std::vector<bool> seen(regions.size(), false);
    seen[0] = true;
    while (!pending.empty()) {
        // O(1) per visit: the deque drops its first entry without moving the others.
        front_removal::Visit visit = pop_front(pending);
        for (int next : regions[visit.region].next) {
            if (!seen[next] && !regions[next].disabled) {
                seen[next] = true;
                pending.push_back({next, visit.hops + 1, regions[next].name});
            }
        }
        visited.push_back(std::move(visit));
    }
    return visited;
}

} // namespace good
} // namespace CWE407_vector_erase_front__41

QUIBREL_FAMILY_VARIANT(front_removal::Family, CWE407_vector_erase_front__41,
                       "a helper pop_front(std::vector&) that erases begin()", "a helper in the same file",
                       "the same helper over a std::deque");
