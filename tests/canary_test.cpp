// The canaries' measure of work (fuzz/work_measure.h) against a direct
// count: the report's query is a chain 1, 3, 5, ... of odd regions, each
// testing its successors r + 1, r + 2 and r + 3, and the chain goes on to
// r + 2 while that region is enabled. So each test's walk can be counted
// from the list and the set alone, without running a search.

#include "work_measure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

using work_measure::Counts;

// The successors the query tests, in order, and the calls it makes.
std::vector<int> tested_successors(const std::vector<int>& disabled, long long& calls) {
    std::vector<int> tested;
    calls = 0;
    auto enabled = [&](int region) {
        return std::find(disabled.begin(), disabled.end(), region) == disabled.end();
    };
    for (int region = 1;; region += 2) {
        ++calls;
        for (int s = region + 1; s <= std::min(region + 3, scaling::REGIONS); ++s) {
            tested.push_back(s);
        }
        if (region + 2 > scaling::REGIONS - 1 || !enabled(region + 2)) {
            return tested;
        }
    }
}

Counts direct_list_count(const std::vector<int>& disabled) {
    Counts counts;
    for (int s : tested_successors(disabled, counts.calls)) {
        ++counts.tests;
        const auto found = std::find(disabled.begin(), disabled.end(), s);
        counts.elements += found == disabled.end() ? static_cast<long long>(disabled.size())
                                                   : static_cast<long long>(found - disabled.begin()) + 1;
        counts.matches += found != disabled.end();
    }
    return counts;
}

Counts direct_set_count(const std::vector<int>& disabled) {
    std::unordered_set<int> set;
    for (int value : disabled) {
        set.insert(set.end(), value);
    }
    Counts counts;
    for (int s : tested_successors(disabled, counts.calls)) {
        ++counts.tests;
        const size_t bucket = set.bucket(s);
        // The position within the bucket is what is counted, which the set's
        // own find doesn't tell.
        const auto found =
            std::find(set.begin(bucket), set.end(bucket), s); // NOLINT(performance-inefficient-algorithm)
        if (found == set.end(bucket)) {
            counts.nodes += static_cast<long long>(set.bucket_size(bucket));
            counts.empty += set.bucket_size(bucket) == 0;
        } else {
            counts.nodes += std::distance(set.begin(bucket), found) + 1;
            ++counts.matches;
        }
    }
    return counts;
}

struct Case {
    const char* name;
    std::vector<int> added; // after the report's own 15 values
};

std::vector<Case> cases() {
    std::vector<int> crafted = scaling::padded_disabled(240, scaling::Padding::Adversarial);
    crafted.erase(crafted.begin(), crafted.begin() + 15);
    std::vector<int> ordinary = scaling::padded_disabled(240, scaling::Padding::Benign);
    ordinary.erase(ordinary.begin(), ordinary.begin() + 15);
    return {
        {"none", {}},
        {"repeats and values outside the graph", {4, 4, 4, 0, -1, 31, 1}},
        {"an odd region, which cuts the chain", {15}},
        {"the last odd region", {29}},
        {"ordinary values", ordinary},
        {"crafted values", crafted},
    };
}

TEST(WorkMeasure, CountsWhatEachFormsLookupsWalkAsADirectCountDoes) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        std::vector<int> disabled = scaling::report_disabled();
        disabled.insert(disabled.end(), c.added.begin(), c.added.end());

        const Counts list = work_measure::count_query<work_measure::CountingList>(disabled);
        const Counts listExpected = direct_list_count(disabled);
        EXPECT_EQ(list.calls, listExpected.calls) << "expected the calls of the chain";
        EXPECT_EQ(list.tests, listExpected.tests) << "expected a test per successor";
        EXPECT_EQ(list.matches, listExpected.matches) << "expected a match per disabled successor";
        EXPECT_EQ(list.elements, listExpected.elements) << "expected each scan to stop at its match";

        const Counts set = work_measure::count_query<work_measure::CountingHashSet>(disabled);
        const Counts setExpected = direct_set_count(disabled);
        EXPECT_EQ(set.tests, setExpected.tests);
        EXPECT_EQ(set.matches, setExpected.matches);
        EXPECT_EQ(set.nodes, setExpected.nodes) << "expected each lookup to walk its bucket up to its match";
        EXPECT_EQ(set.empty, setExpected.empty) << "expected a count of lookups in empty buckets";

        const Counts table = work_measure::count_query<work_measure::CountingTable>(disabled);
        EXPECT_EQ(table.tests, listExpected.tests);
        EXPECT_EQ(table.elements + table.nodes, 0) << "expected the table to walk nothing";
    }
}

// The crafted values make the fixed form's lookups walk their buckets,
// ordinary ones don't, and the list walks as much under both.
TEST(WorkMeasure, GrowsForTheFloodedSetAndTheListAlikeButNotForOrdinaryValuesInTheSet) {
    const std::vector<Case> all = cases();
    auto with = [](const Case& c) {
        std::vector<int> disabled = scaling::report_disabled();
        disabled.insert(disabled.end(), c.added.begin(), c.added.end());
        return disabled;
    };
    const auto& ordinary = all[4];
    const auto& crafted = all[5];
    EXPECT_EQ(work_measure::count_query<work_measure::CountingList>(with(ordinary)).elements,
              work_measure::count_query<work_measure::CountingList>(with(crafted)).elements);
    EXPECT_GT(work_measure::count_query<work_measure::CountingHashSet>(with(crafted)).nodes,
              5 * work_measure::count_query<work_measure::CountingHashSet>(with(ordinary)).nodes)
        << "expected the crafted values to lengthen the walks several times";
}

// The study's README explains the flood from these counts. At D = 15,360
// each bucket the query tests holds about 529 crafted values; the lookups of
// the 14 absent successors walk their whole buckets, and the 29 that find a
// disabled region stop at it, about half-way through theirs on average,
// since the inserts and rehashes leave it among the crafted values.
TEST(WorkMeasure, WalksWholeBucketsForAbsentSuccessorsAndHalfOfOneForEachFoundRegionUnderTheFlood) {
    const std::vector<int> disabled = scaling::padded_disabled(15360, scaling::Padding::Adversarial);
    std::unordered_set<int> set;
    for (int value : disabled) {
        set.insert(set.end(), value);
    }
    long long calls = 0, absent = 0, absentNodes = 0, found = 0, foundNodes = 0;
    for (int s : tested_successors(disabled, calls)) {
        const size_t bucket = set.bucket(s);
        const auto at =
            std::find(set.begin(bucket), set.end(bucket), s); // NOLINT(performance-inefficient-algorithm)
        if (at == set.end(bucket)) {
            ++absent;
            absentNodes += static_cast<long long>(set.bucket_size(bucket));
        } else {
            ++found;
            foundNodes += std::distance(set.begin(bucket), at) + 1;
        }
    }
    EXPECT_EQ(absent, 14) << "expected 14 lookups of absent successors";
    EXPECT_EQ(absentNodes, 7408) << "expected the absent successors' lookups to walk 14 whole buckets";
    EXPECT_EQ(found, 29) << "expected 29 lookups that find a disabled region";
    EXPECT_EQ(foundNodes, 8487) << "expected the found regions' lookups to walk part of their buckets";
    EXPECT_EQ(work_measure::count_query<work_measure::CountingHashSet>(disabled).nodes, 15895)
        << "expected the canaries' measure to count the same 15,895 nodes";
}

} // namespace
