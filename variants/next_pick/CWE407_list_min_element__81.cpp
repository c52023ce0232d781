// Bad: the open list behind an interface of virtual calls, implemented as a
// std::list whose cheapest region std::min_element finds on every take: each
// step walks every node of the list.
// Good: the same interface implemented with a std::priority_queue.

#include "next_pick.h"

#include <algorithm>
#include <functional>
#include <list>
#include <memory>
#include <queue>
#include <utility>
#include <vector>

namespace CWE407_list_min_element__81 {

class OpenList {
public:
    OpenList() = default;
    OpenList(const OpenList&) = delete;
    OpenList& operator=(const OpenList&) = delete;
    virtual ~OpenList() = default;
    virtual void add(int cost, int region) = 0;
    virtual bool empty() const = 0;
    virtual int take() = 0; // the cheapest open region, the lower number first among equal costs
};

static std::vector<int> expand(const next_pick::Family::Input& regions, OpenList& open) {
    std::vector<int> settled;
    if (regions.empty()) {
        return settled;
    }
    open.add(regions[0].cost, 0);
    std::vector<char> seen(regions.size(), 0);
    seen[0] = 1;
    while (!open.empty()) {
        const int region = open.take();
        settled.push_back(region);
        for (int next : regions[region].next) {
            if (!seen[next] && !regions[next].disabled) {
                seen[next] = 1;
                open.add(regions[next].cost, next);
            }
        }
    }
    return settled;
}

namespace bad {

class ListOpen final : public OpenList {
public:
    void add(int cost, int region) override { _open.emplace_back(cost, region); }
    bool empty() const override { return _open.empty(); }
    int take() override {
        // O(n) per step: min_element follows every node of the list to find the cheapest region.
        const auto cheapest = std::min_element(_open.begin(), _open.end());
        const int region = cheapest->second;
        _open.erase(cheapest);
        return region;
    }

private:
    std::list<std::pair<int, int>> _open; // cost, region
};

std::vector<int> solve(const next_pick::Family::Input& regions) {
    const std::unique_ptr<OpenList> open = std::make_unique<ListOpen>();
    return expand(regions, *open);
}

} // namespace bad

namespace good {

class HeapOpen final : public OpenList {
public:
    void add(int cost, int region) override { _open.emplace(cost, region); }
    bool empty() const override { return _open.empty(); }
    int take() override {
        // O(log n) per step: the cheapest is the heap's top, and pop sifts one element down one path.
        const int region = _open.top().second;
        _open.pop();
        return region;
    }

private:
    using Entry = std::pair<int, int>; // cost, region
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> _open;
};

std::vector<int> solve(const next_pick::Family::Input& regions) {
    const std::unique_ptr<OpenList> open = std::make_unique<HeapOpen>();
    return expand(regions, *open);
}

} // namespace good
} // namespace CWE407_list_min_element__81

QUIBREL_FAMILY_VARIANT(next_pick::Family, CWE407_list_min_element__81,
                       "std::min_element over a std::list on every take, then erase", "behind a virtual call",
                       "a std::priority_queue behind the same interface");
