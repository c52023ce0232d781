// Bad: the next visit taken by rotating the pending vector left by one, so
// that its first entry lands at the back to be popped, through a
// std::function: every rotation moves all the pending visits.
// Good: the same std::function taking the entry under a head index that
// moves forward, the vector cleared of what lies behind it only when the
// head has passed half of it, so that each entry is moved at most once.

#include "front_removal.h"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace CWE407_rotate_front__45 {
namespace bad {

std::vector<front_removal::Visit> solve(const front_removal::Family::Input& regions) {
    std::vector<front_removal::Visit> visited;
    if (regions.empty()) {
        return visited;
    }
    std::vector<front_removal::Visit> pending = {{0, 0, regions[0].name}};
    const std::function<front_removal::Visit()> take = [&pending] {
        // O(n) per visit: the rotation moves every pending visit one place towards the front.
        std::rotate(pending.begin(), pending.begin() + 1, pending.end());
        front_removal::Visit first = std::move(pending.back());
        pending.pop_back();
        return first;
    };
    std::vector<bool> seen(regions.size(), false);
    seen[0] = true;
    while (!pending.empty()) {
        front_removal::Visit visit = take();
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
    std::vector<front_removal::Visit> visited;
    if (regions.empty()) {
        return visited;
    }
    std::vector<front_removal::Visit> pending = {{0, 0, regions[0].name}};
    size_t head = 0;
    const std::function<front_removal::Visit()> take = [&pending, &head] {
        // O(1) amortized per visit: the head moves on; the passed half is dropped at once, later.
        front_removal::Visit first = std::move(pending[head++]);
        if (2 * head >= pending.size()) {
            pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(head));
            head = 0;
        }
        return first;
    };
    std::vector<bool> seen(regions.size(), false);
    seen[0] = true;
    while (head < pending.size()) {
        front_removal::Visit visit = take();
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
} // namespace CWE407_rotate_front__45

QUIBREL_FAMILY_VARIANT_AT(front_removal::Family, CWE407_rotate_front__45,
                          "std::rotate by one then pop_back to take the front", "through a std::function",
                          "a head index with the passed half dropped at once", 8, 16, 32, 64, 128, 256, 512,
                          1024);
