// Bad: the open list a policy class passed to the expansion as a template
// parameter, which appends each region opened and rebuilds the whole heap
// with std::make_heap before every take: each step heapifies all the list.
// Good: a policy class of the same interface that sifts each region in with
// std::push_heap as it is opened, so the heap is never rebuilt.

#include "next_pick.h"

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace CWE407_make_heap_each_step__43 {
namespace bad {

class RebuiltHeap {
public:
    void add(int cost, int region) { _open.emplace_back(cost, region); }
    bool empty() const { return _open.empty(); }
    int take() {
        // O(n) per step: make_heap orders the whole open list into a heap again, for one region.
        std::make_heap(_open.begin(), _open.end(), std::greater<>());
        std::pop_heap(_open.begin(), _open.end(), std::greater<>());
        const int region = _open.back().second;
        _open.pop_back();
        return region;
    }

private:
    std::vector<std::pair<int, int>> _open; // cost, region
};

template <typename Open> std::vector<int> expand(const next_pick::Family::Input& regions) {
    std::vector<int> settled;
    if (regions.empty()) {
        return settled;
    }
    Open open;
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

std::vector<int> solve(const next_pick::Family::Input& regions) {
    return expand<RebuiltHeap>(regions);
}

} // namespace bad

namespace good {

class KeptHeap {
public:
    void add(int cost, int region) {
        _open.emplace_back(cost, region);
        // O(log n) per region: push_heap sifts the new region up one path of a heap that stays whole.
        std::push_heap(_open.begin(), _open.end(), std::greater<>());
    }
    bool empty() const { return _open.empty(); }
    int take() {
        std::pop_heap(_open.begin(), _open.end(), std::greater<>());
        const int region = _open.back().second;
        _open.pop_back();
        return region;
    }

private:
    std::vector<std::pair<int, int>> _open; // cost, region
};

template <typename Open> std::vector<int> expand(const next_pick::Family::Input& regions) {
    std::vector<int> settled;
    if (regions.empty()) {
        return settled;
    }
    Open open;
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

std::vector<int> solve(const next_pick::Family::Input& regions) {
    return expand<KeptHeap>(regions);
}

} // namespace good
} // namespace CWE407_make_heap_each_step__43

QUIBREL_FAMILY_VARIANT_AT(next_pick::Family, CWE407_make_heap_each_step__43,
                          "std::make_heap over the whole open list before every take",
                          "a policy class passed as a template parameter",
                          "a policy class that keeps the heap with std::push_heap", 45, 64, 90, 128, 181, 256,
                          362, 512);
