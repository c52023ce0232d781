// Bad: an index loop over a std::vector, written out in the search's own
// function.
// Good, a trap for a tool that flags every scan of a list near a search: the
// values kept in a std::list as well, but scanned once per query, into a
// table indexed by region, before the search begins: O(D) once per query
// instead of once per test.

#include "variant.h"

#include <list>
#include <vector>

namespace CWE407_index_loop__31 {
namespace bad {

class Router {
public:
    Router(int n, const std::vector<int>& disabled)
        : _adjacency(scaling::successors(n)), _disabledRegions(disabled) {}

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
            // O(D) per test: every index is read until the region turns up, and an absent one never does.
            for (size_t i = 0; i < _disabledRegions.size() && !disabled; ++i) {
                disabled = _disabledRegions[i] == s;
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
    std::vector<int> _disabledRegions;
};

} // namespace bad

namespace good {

class Router {
public:
    Router(int n, const std::vector<int>& disabled)
        : _adjacency(scaling::successors(n)), _disabledRegions(disabled.begin(), disabled.end()),
          _disabled(static_cast<size_t>(n) + 1, 0) {}

    int findRoute(int from, int to, int depth) {
        std::fill(_disabled.begin(), _disabled.end(), 0);
        const int n = static_cast<int>(_disabled.size()) - 1;
        // O(D) once per query: every value is read once, and only those in 0..N can be a successor.
        for (int value : _disabledRegions) {
            if (value >= 0 && value <= n) {
                _disabled[static_cast<size_t>(value)] = 1;
            }
        }
        return search(from, to, depth);
    }

private:
    int search(int from, int to, int depth) {
        if (depth > search::DEPTH_BOUND) {
            return 32000;
        }
        if (from == to) {
            return 0;
        }
        int best = 32000;
        for (int s : _adjacency[from]) {
            // O(1) per test: one indexed load.
            if (_disabled[static_cast<size_t>(s)] != 0) {
                continue;
            }
            int d = search(s, to, depth + 1);
            if (d < best) {
                best = d + 1;
            }
        }
        return best;
    }

    std::vector<std::vector<int>> _adjacency;
    std::list<int> _disabledRegions;
    std::vector<char> _disabled;
};

} // namespace good
} // namespace CWE407_index_loop__31

QUIBREL_VARIANT(CWE407_index_loop__31, "an index loop over a std::vector", "in the search's own function",
                "a std::list scanned once per query into a table indexed by region");
