// forms.h -*- C++ -*-

// The study's own ways of holding the disabled regions beside the program's
// two routers, each over the program's search (search.h): the same graph and
// the same exhaustive recursion, with the membership test left to a type of
// its own.
//
//   HardenedRouter  a table indexed by region: O(1) for any values
//   SeededRouter    Abseil's flat_hash_set, whose hash is seeded per process
//                   (built only where Abseil is, QUIBREL_HAVE_SEEDED)

#pragma once

#include "routers.h"
#include "search.h"

#include <vector>

#if QUIBREL_HAVE_SEEDED
#include <absl/container/flat_hash_set.h>
#endif

namespace scaling {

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
