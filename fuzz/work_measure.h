// work_measure.h -*- C++ -*-

// An exact, in-process measure of one query's work, for the canaries: what
// callgrind counts in instructions, predicted from counts a target can keep
// while it runs. Each form's query is replayed by the study's search over a
// membership test that is the form's own container, built the same way, and
// that counts what its lookups walk:
//   calls     calls of the search: a disabled odd region cuts the query's
//             chain 1, 3, 5, ... short, and each length of it has a cost of
//             its own, since the compiler inlines some levels of the
//             recursion
//   tests     membership tests made (one per successor considered)
//   matches   tests that found the region disabled
//   elements  list elements compared (defect)
//   nodes     bucket nodes compared (fixed)
//   empty     tests whose bucket held nothing (fixed)
//   ends      walks that ran off the last node of the whole table (fixed),
//             which skip the bucket check a walk into the next bucket makes
// fuzz/work-model.csv holds the instructions each count costs, fitted by
// fuzz/fit-work-model on callgrind's counts of the cost target.

#pragma once

#include "forms.h"
#include "int32_codec.h"
#include "scaling.h"

#include <cstddef>
#include <cstdint>
#include <list>
#include <unordered_set>
#include <vector>

namespace work_measure {

// The cost target's disabled list: the report's own values, then the input's.
inline std::vector<int> disabled_for(const uint8_t* data, size_t size) {
    std::vector<int> disabled = scaling::report_disabled();
    const std::vector<int> values = int32_codec::decode(data, size);
    disabled.insert(disabled.end(), values.begin(), values.end());
    return disabled;
}

struct Counts {
    long long calls = 0;
    long long tests = 0;
    long long matches = 0;
    long long elements = 0;
    long long nodes = 0;
    long long empty = 0;
    long long ends = 0;
};

// DefectRouter's list, filled and scanned as list_contains scans it.
class CountingList {
public:
    CountingList(int, const std::vector<int>& disabled) {
        for (int value : disabled) {
            _list.insert(_list.end(), value);
        }
    }
    bool contains(int region) {
        ++_counts.tests;
        for (int element : _list) {
            ++_counts.elements;
            if (element == region) {
                ++_counts.matches;
                return true;
            }
        }
        return false;
    }
    const Counts& counts() const { return _counts; }

private:
    std::list<int> _list;
    Counts _counts;
};

// FixedRouter's hash set, filled as FixedRouter fills it, so that it has the
// same buckets and the same order of nodes. A lookup walks the nodes of its
// region's bucket until it finds the region or leaves the bucket, as the
// set's own find does; the bucket's local iterators walk the same nodes.
class CountingHashSet {
public:
    CountingHashSet(int, const std::vector<int>& disabled) {
        for (int value : disabled) {
            _set.insert(_set.end(), value);
        }
        for (int value : _set) {
            _last = value;
        }
    }
    bool contains(int region) {
        ++_counts.tests;
        const size_t bucket = _set.bucket(region);
        if (_set.begin(bucket) == _set.end(bucket)) {
            ++_counts.empty;
            return false;
        }
        for (auto node = _set.begin(bucket); node != _set.end(bucket); ++node) {
            ++_counts.nodes;
            if (*node == region) {
                ++_counts.matches;
                return true;
            }
            if (*node == _last) {
                ++_counts.ends;
            }
        }
        return false;
    }
    const Counts& counts() const { return _counts; }

private:
    std::unordered_set<int> _set;
    int _last = 0;
    Counts _counts;
};

// The hardened form's table, counting its tests.
class CountingTable {
public:
    CountingTable(int n, const std::vector<int>& disabled) : _table(n, disabled) {}
    bool contains(int region) {
        ++_counts.tests;
        const bool found = _table.contains(region);
        _counts.matches += found;
        return found;
    }
    const Counts& counts() const { return _counts; }

private:
    scaling::RegionTable _table;
    Counts _counts;
};

// The counts of one findRoute(1, 30, 0) of the form that Set models.
template <typename Set> Counts count_query(const std::vector<int>& disabled) {
    scaling::StudyRouter<Set> router(scaling::REGIONS, disabled);
    router.findRoute(scaling::FROM, scaling::TO, 0);
    Counts counts = router.disabledRegions().counts();
    // Every successor not found disabled is searched from.
    counts.calls = 1 + counts.tests - counts.matches;
    return counts;
}

} // namespace work_measure
