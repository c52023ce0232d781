// Bad: the visiting function a template over its queue policy, and the
// policy given a vector that takes its first entry with erase(begin()):
// every visit moves all the pending ones up.
// Good: the same template given a policy over a std::deque.

#include "front_removal.h"

#include <deque>
#include <utility>
#include <vector>

namespace CWE407_vector_erase_front__43 {

template <typename Queue>
std::vector<front_removal::Visit> visit_all(const front_removal::Family::Input& regions) {
    std::vector<front_removal::Visit> visited;
    if (regions.empty()) {
        return visited;
    }
    Queue pending;
    pending.push({0, 0, regions[0].name});
    std::vector<bool> seen(regions.size(), false);
    seen[0] = true;
    while (!pending.empty()) {
        front_removal::Visit visit = pending.pop();
        for (int next : regions[visit.region].next) {
            if (!seen[next] && !regions[next].disabled) {
                seen[next] = true;
                pending.push({next, visit.hops + 1, regions[next].name});
            }
        }
        visited.push_back(std::move(visit));
    }
    return visited;
}

namespace bad {

struct VectorQueue {
    std::vector<front_removal::Visit> visits;
    bool empty() const { return visits.empty(); }
    void push(front_removal::Visit visit) { visits.push_back(std::move(visit)); }
    front_removal::Visit pop() {
        front_removal::Visit first = std::move(visits.front());
        // O(n) per visit: erase(begin()) moves every visit behind the first up by one.
        visits.erase(visits.begin());
        return first;
    }
};

std::vector<front_removal::Visit> solve(const front_removal::Family::Input& regions) {
    return visit_all<VectorQueue>(regions);
}

} // namespace bad

namespace good {

struct DequeQueue {
    std::deque<front_removal::Visit> visits;
    bool empty() const { return visits.empty(); }
    void push(front_removal::Visit visit) { visits.push_back(std::move(visit)); }
    front_removal::Visit pop() {
        front_removal::Visit first = std::move(visits.front());
        // O(1) per visit: the deque frees its first entry and moves none of the others.
        visits.pop_front();
        return first;
    }
};

std::vector<front_removal::Visit> solve(const front_removal::Family::Input& regions) {
    return visit_all<DequeQueue>(regions);
}

} // namespace good
} // namespace CWE407_vector_erase_front__43

QUIBREL_FAMILY_VARIANT(front_removal::Family, CWE407_vector_erase_front__43,
                       "a vector popped with erase(begin()) in a queue policy",
                       "a policy class passed as a template parameter", "a policy over a std::deque");
