// worst_case.h -*- C++ -*-

// The input that makes the fixed form's query walk the most bucket nodes
// that any input of the cost target within a byte limit can make it walk,
// and the bound it meets (fuzz/worst-case.md derives both).
//
// The query tests region 2 once, the odd regions once and regions 4 ... 30
// twice, so the most a node can be walked is twice, and it is walked twice
// only in the bucket of one of those fourteen regions, when the region is
// the last node of its bucket. The values all go to those fourteen buckets;
// what is left to arrange is the order of each bucket. libstdc++'s hash set
// (GCC 12, bits/hashtable.h) keeps its nodes in one list, each bucket's
// nodes next to each other:
//   - an insert goes to the front of its bucket, and a value that opens an
//     empty bucket goes to the front of the whole list;
//   - a rehash takes the old list from the front; each node goes to the front
//     of its new bucket, and a node that opens a new bucket goes to the front
//     of the new list. So a bucket's nodes come out in the reverse of the
//     order the old list held them, and the buckets in the reverse of the
//     order they were opened.
// The report's regions are inserted first, and a region ends last in its
// bucket when the last rehash takes it before any value of its bucket: when
// the list starts with the fifteen regions, each alone in its bucket. Each
// rehash turns the list round, so the regions alternate between the front
// and the back of the list from one rehash to the next, and the values of
// each table keep them there: a table after which the regions must be at
// the front of the list takes its values into buckets that hold values
// already (behind the regions, "join"); one after which they must be at the
// back may open buckets, in front of them ("free"). No value is ever in a
// region's bucket but in the last table, where every value is.
//
// The first values go into a table that holds the regions alone, so there is
// no bucket to join: they go to the bucket of the region at the back of the
// list instead, in that table and the next ("shelter"), which leaves the
// regions and them in the back, in the buckets of the regions; at the
// rehash after, each of them joins a bucket that a value of the table
// between opened, and the regions come out at the front, alone.

#pragma once

#include "scaling.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <limits>
#include <stdexcept>
#include <string>
#include <unordered_set>
#include <vector>

namespace worst_case {

// The question's limit: 61,380 bytes, 4 a value.
const int MOST_VALUES = 15345;

// The successors the query tests, with the number of times it tests each,
// and which of them are disabled: one findRoute(1, 30, 0) over the report's
// graph with `disabled`, counted by the study's search.
struct Tests {
    std::vector<int> times = std::vector<int>(scaling::REGIONS + 1, 0);
    std::vector<char> present = std::vector<char>(scaling::REGIONS + 1, 0);
};

class TestCounter {
public:
    TestCounter(int, const std::vector<int>& disabled) : _disabled(disabled.begin(), disabled.end()) {
        for (int region : disabled) {
            if (region >= 0 && region <= scaling::REGIONS) {
                _tests.present[static_cast<size_t>(region)] = 1;
            }
        }
    }
    bool contains(int region) {
        ++_tests.times[static_cast<size_t>(region)];
        return _disabled.count(region) != 0;
    }
    const Tests& tests() const { return _tests; }

private:
    std::unordered_set<int> _disabled;
    Tests _tests;
};

inline Tests tests_of(const std::vector<int>& disabled) {
    scaling::StudyRouter<TestCounter> router(scaling::REGIONS, disabled);
    router.findRoute(scaling::FROM, scaling::TO, 0);
    return router.disabledRegions().tests();
}

// The bucket counts of this library's set after each of 0 ... size distinct
// inserts, one at a time: they depend on nothing but the count.
inline std::vector<size_t> bucket_counts(int size) {
    std::unordered_set<int> set;
    std::vector<size_t> counts = {set.bucket_count()};
    for (int value = 0; value < size; ++value) {
        set.insert(set.end(), value);
        counts.push_back(set.bucket_count());
    }
    return counts;
}

// The report's regions and `valueCount` values after them (valueCount at
// most MOST_VALUES), chosen and ordered so that the query walks every
// bucket of a twice-tested region to its end, and nothing else: the values
// to append. Throws if the set it builds doesn't hold them so.
inline std::vector<int> flood(int valueCount = MOST_VALUES) {
    const std::vector<int> regions = scaling::report_disabled();
    const int total = static_cast<int>(regions.size()) + valueCount;
    const std::vector<size_t> counts = bucket_counts(total);

    // One set of each bucket count the inserts pass through, for the bucket
    // the library gives a value in a table of that size.
    std::vector<size_t> tables;
    std::vector<std::unordered_set<int>> probes;
    for (int size = 1; size <= total; ++size) {
        if (counts[static_cast<size_t>(size)] != counts[static_cast<size_t>(size) - 1]) {
            tables.push_back(counts[static_cast<size_t>(size)]);
            probes.push_back(scaling::set_of_size(size));
        }
    }
    const size_t last = tables.size() - 1;
    auto table_of = [&](int size) {
        return static_cast<size_t>(
            std::find(tables.begin(), tables.end(), counts[static_cast<size_t>(size)]) - tables.begin());
    };
    auto bucket = [&](size_t table, int value) { return probes[table].bucket(value); };
    auto region_bucket = [&](size_t table, int value) {
        return std::any_of(regions.begin(), regions.end(),
                           [&](int region) { return bucket(table, region) == bucket(table, value); });
    };
    // Counting back from the last table: the one before it must leave the
    // regions at the front of the list, and each before that the other way.
    auto joins = [&](size_t table) { return table < last && (last - table) % 2 == 1; };

    // The regions tested twice, whose buckets take every value.
    const Tests tests = tests_of(regions);
    std::vector<int> twice;
    for (int region : regions) {
        if (tests.times[static_cast<size_t>(region)] == 2) {
            twice.push_back(region);
        }
    }

    // Filled as FixedRouter fills its own, to check the order chosen.
    std::unordered_set<int> set;
    for (int region : regions) {
        set.insert(set.end(), region);
    }
    std::vector<int> values;
    std::unordered_set<int> used;
    std::vector<long long> next(twice.size(), 1); // multiples of the last table's size tried
    std::vector<size_t> held;                     // per bucket of the current table: values in it
    size_t heldTable = std::numeric_limits<size_t>::max();
    int shelterRegion = 0;
    size_t shelterTable = 0;
    std::vector<size_t> unjoined; // buckets, in the table after next, of sheltered values
    const long long lastSize = static_cast<long long>(tables[last]);

    for (int k = 0; k < valueCount; ++k) {
        const int size = total - valueCount + k + 1;
        const size_t table = table_of(size);
        if (table != heldTable) {
            held.assign(tables[table], 0);
            for (int value : values) {
                ++held[bucket(table, value)];
            }
            heldTable = table;
            if (joins(table) && std::none_of(held.begin(), held.end(), [](size_t n) { return n != 0; })) {
                if (shelterRegion != 0 || set.bucket_count() != tables[table] || table + 2 >= last) {
                    throw std::logic_error("no table to shelter the first values in");
                }
                for (int value : set) {
                    shelterRegion = value;
                }
                shelterTable = table;
            }
        }
        const bool sheltered = shelterRegion != 0 && table == shelterTable;
        // Whether `value` may be the k-th value: where it goes now and at
        // every rehash still to come.
        auto fits = [&](int value) {
            if (used.count(value) != 0) {
                return false;
            }
            if (table == last) {
                return true; // to the front of its region's bucket
            }
            if (sheltered) {
                if (bucket(table, value) != bucket(table, shelterRegion) ||
                    bucket(table + 1, value) != bucket(table + 1, shelterRegion)) {
                    return false;
                }
            } else if (joins(table) ? held[bucket(table, value)] == 0 : region_bucket(table, value)) {
                return false;
            }
            if (!unjoined.empty() && table == shelterTable + 1 &&
                std::find(unjoined.begin(), unjoined.end(), bucket(table + 1, value)) == unjoined.end()) {
                return false;
            }
            for (size_t later = table + 1; later < last; ++later) {
                const bool inShelter = sheltered && later == table + 1;
                if (!inShelter && region_bucket(later, value)) {
                    return false;
                }
            }
            return true;
        };
        const size_t which = static_cast<size_t>(k) % twice.size();
        long long m = next[which];
        int chosen = 0;
        for (;; ++m) {
            const long long candidate = twice[which] + m * lastSize;
            if (candidate > std::numeric_limits<int>::max()) {
                throw std::logic_error("no value left for region " + std::to_string(twice[which]));
            }
            if (fits(static_cast<int>(candidate))) {
                chosen = static_cast<int>(candidate);
                break;
            }
        }
        while (used.count(static_cast<int>(twice[which] + next[which] * lastSize)) != 0 ||
               twice[which] + next[which] * lastSize == chosen) {
            ++next[which];
        }
        if (sheltered) {
            unjoined.push_back(bucket(table + 2, chosen));
        } else if (table == shelterTable + 1 && !unjoined.empty()) {
            unjoined.erase(std::find(unjoined.begin(), unjoined.end(), bucket(table + 1, chosen)));
        }
        used.insert(chosen);
        values.push_back(chosen);
        ++held[bucket(table, chosen)];
        set.insert(set.end(), chosen);
    }

    // The set holds what the order was chosen for: every value in the bucket
    // of a twice-tested region, behind it, and every other region alone.
    for (int region : regions) {
        const size_t b = set.bucket(region);
        const bool isTwice = std::find(twice.begin(), twice.end(), region) != twice.end();
        int back = 0;
        for (auto node = set.begin(b); node != set.end(b); ++node) {
            back = *node;
        }
        if (back != region || (!isTwice && set.bucket_size(b) != 1)) {
            throw std::logic_error("region " + std::to_string(region) + " is not where the flood needs it");
        }
    }
    for (int region = 1; region <= scaling::REGIONS; region += 2) {
        if (tests.times[static_cast<size_t>(region)] != 0 && set.bucket_size(set.bucket(region)) != 0) {
            throw std::logic_error("the bucket of region " + std::to_string(region) + " is not empty");
        }
    }
    return values;
}

} // namespace worst_case
