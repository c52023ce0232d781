// Bad: the search takes its queue through an interface, and the vector
// behind the virtual call puts each visit in front with insert(begin()) and
// hands out its back: every visit queued moves all the pending ones.
// Good: the same interface over a std::queue.

#include "front_removal.h"

#include <queue>
#include <utility>
#include <vector>

namespace CWE407_vector_insert_front__81 {

class Pending {
public:
    Pending() = default;
    Pending(const Pending&) = delete;
    Pending& operator=(const Pending&) = delete;
    virtual ~Pending() = default;
    virtual bool empty() const = 0;
    virtual void push(front_removal::Visit visit) = 0;
    virtual front_removal::Visit pop() = 0;
};

static std::vector<front_removal::Visit> visit_all(const front_removal::Family::Input& regions,
                                                   Pending& pending) {
    std::vector<front_removal::Visit> visited;
    if (regions.empty()) {
        return visited;
    }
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

class BackFirst final : public Pending {
public:
    bool empty() const override { return _visits.empty(); }
    void push(front_removal::Visit visit) override {
        // O(n) per visit: every pending visit is moved back by one to put the new one in front.
        _visits.insert(_visits.begin(), std::move(visit));
    }
    front_removal::Visit pop() override {
        front_removal::Visit last = std::move(_visits.back());
        _visits.pop_back();
        return last;
    }

private:
    std::vector<front_removal::Visit> _visits; // the next to visit at the back
};

std::vector<front_removal::Visit> solve(const front_removal::Family::Input& regions) {
    BackFirst pending;
    return visit_all(regions, pending);
}

} // namespace bad

namespace good {

class FirstInFirstOut final : public Pending {
public:
    bool empty() const override { return _visits.empty(); }
    void push(front_removal::Visit visit) override {
        // O(1) per visit: the queue's deque adds at its back and frees its front, moving nothing.
        _visits.push(std::move(visit));
    }
    front_removal::Visit pop() override {
        front_removal::Visit first = std::move(_visits.front());
        _visits.pop();
        return first;
    }

private:
    std::queue<front_removal::Visit> _visits;
};

std::vector<front_removal::Visit> solve(const front_removal::Family::Input& regions) {
    FirstInFirstOut pending;
    return visit_all(regions, pending);
}

} // namespace good
} // namespace CWE407_vector_insert_front__81

QUIBREL_FAMILY_VARIANT(front_removal::Family, CWE407_vector_insert_front__81,
                       "insert(begin()) on a vector behind a queue interface", "behind a virtual call",
                       "a std::queue behind the same interface");
