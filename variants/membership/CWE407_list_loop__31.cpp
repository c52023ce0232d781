// Bad: a hand loop over a std::list, written out in the search's own function.
// Good: std::unordered_set::count, in the same place.

#include "variant.h"

#include <list>
#include <unordered_set>
#include <vector>

namespace CWE407_list_loop__31 {
namespace bad {

class Router {
public:
    Router(int n, const std::vector<int>& disabled)
        : _adjacency(scaling::successors(n)), _disabledRegions(disabled.begin(), disabled.end()) {}

    int findRoute(int from, int to, int depth) {
        if (depth > search::DEPTH_BOUND) {
            return 32000;
        }
        if (from == to) {
            return 0;
        }
        int best = 32000;
        for (int s : _adjacency[from]) {
            bool disabled = false;
            // O(D) per test: the list is walked from the front, and an absent region meets every element.
            for (auto it = _disabledRegions.begin(); it != _disabledRegions.end() && !disabled; ++it) {
                disabled = *it == s;
            }
            if (disabled) {
                continue;
            }
            int d = findRoute(s, to, depth + 1);
            if (d < best) {
                best = d + 1;
            }
        }
        return best;
    }

private:
    std::vector<std::vector<int>> _adjacency;
    std::list<int> _disabledRegions;
};

} // namespace bad

namespace good {

class Router {
public:
    Router(int n, const std::vector<int>& disabled)
        : _adjacency(scaling::successors(n)), _disabledRegions(disabled.begin(), disabled.end()) {}

    int findRoute(int from, int to, int depth) {
        if (depth > search::DEPTH_BOUND) {
            return 32000;
        }
        if (from == to) {
            return 0;
        }
        int best = 32000;
        for (int s : _adjacency[from]) {
            // O(1) per test, on average: one hash lookup.
            if (_disabledRegions.count(s) != 0) {
                continue;
            }
            int d = findRoute(s, to, depth + 1);
            if (d < best) {
                best = d + 1;
            }
        }
        return best;
    }

private:
    std::vector<std::vector<int>> _adjacency;
    std::unordered_set<int> _disabledRegions;
};

} // namespace good
} // namespace CWE407_list_loop__31

QUIBREL_VARIANT(CWE407_list_loop__31, "a hand loop over a std::list", "in the search's own function",
                "std::unordered_set::count");
