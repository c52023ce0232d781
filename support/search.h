// search.h -*- C++ -*-

// The program's search over any membership test: its graph of regions and
// the exhaustive recursion of its two routers, with the membership test left
// to a type of its own. It stands without the program, so that a file of the
// suite of variants holds its own code and nothing of the program's; the
// depth bound is the program's, which routers.h checks.

#pragma once

#include <cstddef>
#include <vector>

namespace search {

// The program's REGION_LIST_SIZE: the depth past which a search gives up.
constexpr int DEPTH_BOUND = 40;

} // namespace search

namespace scaling {

// The program's graph over regions 1..n, for searches written out in full:
// region i leads to i+1, i+2 and i+3, in that order, where they exist; entry
// 0 has no successors.
inline std::vector<std::vector<int>> successors(int n) {
    std::vector<std::vector<int>> adjacency(static_cast<size_t>(n) + 1);
    for (int i = 1; i <= n; ++i) {
        for (int j = 1; j <= 3 && i + j <= n; ++j) {
            adjacency[static_cast<size_t>(i)].push_back(i + j);
        }
    }
    return adjacency;
}

// The search of the program's routers, over any membership test. Set has a
// constructor from (n, disabled) and a contains(region).
template <typename Set> class StudyRouter {
public:
    StudyRouter(int n, const std::vector<int>& disabled)
        : _regionCount(n), _adjacency(n + 1), _disabledRegions(n, disabled) {
        for (int i = 1; i <= _regionCount; ++i) {
            for (int j = 1; j <= 3 && i + j <= _regionCount; ++j) {
                _adjacency[i].push_back(i + j);
            }
        }
    }

    // The same exhaustive recursion as the program's two routers, so that
    // every form makes the same calls and the same membership tests.
    int findRoute(int from, int to, int depth) {
        if (depth > search::DEPTH_BOUND) {
            return 32000;
        }
        if (from == to) {
            return 0;
        }
        int best = 32000;
        for (int s : _adjacency[from]) {
            if (_disabledRegions.contains(s)) {
                continue;
            }
            int d = findRoute(s, to, depth + 1);
            if (d < best) {
                best = d + 1;
            }
        }
        return best;
    }

    // The membership test itself, for code that counts its work.
    const Set& disabledRegions() const { return _disabledRegions; }

private:
    int _regionCount;
    std::vector<std::vector<int>> _adjacency;
    Set _disabledRegions;
};

} // namespace scaling
