// Bad: the pending visits kept in a vector whose back is the next to visit,
// so each new visit is put in front with insert(begin()), through a function
// pointer: every insertion moves all the pending visits back by one.
// Good: the same function pointer over a std::deque, whose push_front moves
// nothing, and the visits still taken from the back.

#include "front_removal.h"

#include <deque>
#include <utility>
#include <vector>

namespace CWE407_vector_insert_front__44 {
namespace bad {

static void queue_visit(std::vector<front_removal::Visit>& pending, front_removal::Visit visit) {
    // O(n) per visit: insert(begin()) moves every pending visit back by one to make room.
    pending.insert(pending.begin(), std::move(visit));
}

std::vector<front_removal::Visit> solve(const front_removal::Family::Input& regions) {
    void (*const enqueue)(std::vector<front_removal::Visit>&, front_removal::Visit) = &queue_visit;
    std::vector<front_removal::Visit> visited;
    if (regions.empty()) {
        return visited;
    }
    std::vector<front_removal::Visit> pending;
    enqueue(pending, {0, 0, regions[0].name});
    std::vector<bool> seen(regions.size(), false);
    seen[0] = true;
    while (!pending.empty()) {
        front_removal::Visit visit = std::move(pending.back());
        pending.pop_back();
        for (int next : regions[visit.region].next) {
            if (!seen[next] && !regions[next].disabled) {
                seen[next] = true;
                enqueue(pending, {next, visit.hops + 1, regions[next].name});
            }
        }
        visited.push_back(std::move(visit));
    }
    return visited;
}

} // namespace bad

namespace good {

static void queue_visit(std::deque<front_removal::Visit>& pending, front_removal::Visit visit) {
    // O(1) per visit: the deque grows at its front without moving what it holds.
    pending.push_front(std::move(visit));
}

std::vector<front_removal::Visit> solve(const front_removal::Family::Input& regions) {
    void (*const enqueue)(std::deque<front_removal::Visit>&, front_removal::Visit) = &queue_visit;
    std::vector<front_removal::Visit> visited;
    if (regions.empty()) {
        return visited;
    }
    std::deque<front_removal::Visit> pending;
    enqueue(pending, {0, 0, regions[0].name});
    std::vector<bool> seen(regions.size(), false);
    seen[0] = true;
    while (!pending.empty()) {
        front_removal::Visit visit = std::move(pending.back());
        pending.pop_back();
        for (int next : regions[visit.region].next) {
            if (!seen[next] && !regions[next].disabled) {
                seen[next] = true;
                enqueue(pending, {next, visit.hops + 1, regions[next].name});
            }
        }
        visited.push_back(std::move(visit));
    }
    return visited;
}

} // namespace good
} // namespace CWE407_vector_insert_front__44

QUIBREL_FAMILY_VARIANT(front_removal::Family, CWE407_vector_insert_front__44,
                       "insert(begin()) to queue a visit and pop_back to take one",
                       "through a function pointer", "push_front on a std::deque");
