// forms.h -*- C++ -*-

// The program's search over any membership test, and the study's own ways of
// holding the disabled regions beside the program's two routers: the same
// graph and the same exhaustive search, with the membership test left to a
// type of its own.
//
//   HardenedRouter  a table indexed by region: O(1) for any values
//   SeededRouter    Abseil's flat_hash_set, whose hash is seeded per process
//                   (built only where Abseil is, QUIBREL_HAVE_SEEDED)

#pragma once

#include "routers.h"

#include <vector>

#if QUIBREL_HAVE_SEEDED
#include <absl/container/flat_hash_set.h>
#endif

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
        if (depth > REGION_LIST_SIZE) {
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

// Every successor lies in 2..N, so a value outside 0..N can never match one
// and is not stored: a test is then one indexed load whatever values were
// supplied, and no choice of them can make it longer.
class RegionTable {
public:
    RegionTable(int n, const std::vector<int>& disabled) : _disabled(n + 1, 0) {
        for (int value : disabled) {
            if (value >= 0 && value <= n) {
                _disabled[value] = 1;
            }
        }
    }
    bool contains(int region) const { return _disabled[region] != 0; }

private:
    std::vector<char> _disabled;
};

using HardenedRouter = StudyRouter<RegionTable>;

#if QUIBREL_HAVE_SEEDED
// What a C++ engineer reaches for in place of std::unordered_set. Its hash
// mixes in a seed taken from an address, so values chosen against the
// identity hash's buckets land nowhere in particular. Abseil itself says the
// seed is not meant as a security feature.
class SeededSet {
public:
    SeededSet(int, const std::vector<int>& disabled) : _set(disabled.begin(), disabled.end()) {}
    bool contains(int region) const { return _set.contains(region); }

private:
    absl::flat_hash_set<int> _set;
};

using SeededRouter = StudyRouter<SeededSet>;
#endif

// Every form, the program's two and the study's, built over the same graph
// and disabled list, for checking them against each other.
class EveryForm {
public:
    EveryForm(int n, const std::vector<int>& disabled)
        : _defect(n, disabled), _fixed(n, disabled), _hardened(n, disabled)
#if QUIBREL_HAVE_SEEDED
          ,
          _seeded(n, disabled)
#endif
    {
    }

    // The forms' names, in the order of findRoute's answers.
    static std::vector<const char*> names() {
        return {
            "defect", "fixed", "hardened",
#if QUIBREL_HAVE_SEEDED
                "seeded"
#endif
        };
    }

    std::vector<int> findRoute(int from, int to, int depth) {
        return {
            _defect.findRoute(from, to, depth), _fixed.findRoute(from, to, depth),
                _hardened.findRoute(from, to, depth),
#if QUIBREL_HAVE_SEEDED
                _seeded.findRoute(from, to, depth)
#endif
        };
    }

private:
    DefectRouter _defect;
    FixedRouter _fixed;
    HardenedRouter _hardened;
#if QUIBREL_HAVE_SEEDED
    SeededRouter _seeded;
#endif
};

} // namespace scaling
