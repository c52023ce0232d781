// Bad: the pending visits kept in a vector, each taken from its front with
// erase(begin()) in the visiting function's own loop: every entry behind the
// first is moved up by one on every visit.
// Good: the same vector, never shortened: a head index moves forward over
// it, and what lies behind the head is the visits made, in order.

#include "front_removal.h"

#include <cstddef>
#include <utility>
#include <vector>

namespace CWE407_vector_erase_front__31 {
namespace bad {

std::vector<front_removal::Visit> solve(const front_removal::Family::Input& regions) {
    std::vector<front_removal::Visit> visited;
    if (regions.empty()) {
        return visited;
    }
    std::vector<front_removal::Visit> pending = {{0, 0, regions[0].name}};
    std::vector<bool> seen(regions.size(), false);
    seen[0] = true;
    while (!pending.empty()) {
        front_removal::Visit visit = std::move(pending.front());
        // O(n) per visit: erase(begin()) moves every pending visit behind the first up by one.
        pending.erase(pending.begin());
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

std::vector<front_removal::Visit> solve(const front_removal::Family::Input& regions) {
    std::vector<front_removal::Visit> queue;
    if (regions.empty()) {
        return queue;
    }
    queue.push_back({0, 0, regions[0].name});
    std::vector<bool> seen(regions.size(), false);
    seen[0] = true;
    // O(1) per visit: the head only moves forward; no entry is moved when one is taken.
    for (size_t head = 0; head < queue.size(); ++head) {
        const int region = queue[head].region;
        const int hops = queue[head].hops;
        for (int next : regions[region].next) {
            if (!seen[next] && !regions[next].disabled) {
                seen[next] = true;
                queue.push_back({next, hops + 1, regions[next].name});
            }
        }
    }
    return queue;
}

} // namespace good
} // namespace CWE407_vector_erase_front__31

QUIBREL_FAMILY_VARIANT(front_removal::Family, CWE407_vector_erase_front__31,
                       "a vector popped with erase(begin())", "in the visiting function's own loop",
                       "a head index that moves forward over the vector");
