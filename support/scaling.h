// scaling.h -*- C++ -*-

// The scaling study's inputs: the report's graph with its disabled list padded
// to any length, in two ways, and the study's own forms (forms.h).

#pragma once

#include "forms.h"
#include "routers.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace scaling {

// The report's graph: 30 regions, every even one disabled. The timed query
// findRoute(1, 30, 0) tests every region from 2 to 30 as a successor, and
// finds no route, since region 30 is disabled.
const int REGIONS = 30;
const int FROM = 1;
const int TO = 30;
const int NO_ROUTE = 32000;

// The D values the study and the work curve measure: from the report's own
// D = 15 up by factors of 4, far enough for a linear cost to stand out from a
// flat one by three orders of magnitude.
const int DISABLED_COUNTS[] = {15, 60, 240, 960, 3840, 15360};

// Every even region of a graph of `regions`: the report's list for its own 30.
inline std::vector<int> report_disabled(int regions = REGIONS) {
    std::vector<int> disabled;
    for (int region = 2; region <= regions; region += 2) {
        disabled.push_back(region);
    }
    return disabled;
}

// How the disabled list is padded. Neither padding ever matches a successor,
// so the answers stay those of the report's graph; they differ only in where
// the values land in a hash set.
enum class Padding {
    Benign,      // far above the graph, each in a bucket that no tested successor uses
    Adversarial, // in the buckets of the successors the search tests
};

inline const char* padding_name(Padding padding) {
    return padding == Padding::Benign ? "benign" : "adversarial";
}

// A set of `size` distinct ints inserted one at a time, as FixedRouter fills
// its own: the bucket count depends on nothing but the number of elements, so
// its bucket() tells where any value will land in the router's set.
inline std::unordered_set<int> set_of_size(int size) {
    std::unordered_set<int> set;
    for (int value = 0; value < size; ++value) {
        set.insert(set.end(), value);
    }
    return set;
}

// The buckets that the timed query's membership tests look in, each once, in
// the order of the successors that use them (regions 2..`regions`).
inline std::vector<size_t> tested_buckets(const std::unordered_set<int>& set, int regions = REGIONS) {
    std::vector<size_t> buckets;
    for (int successor = 2; successor <= regions; ++successor) {
        size_t bucket = set.bucket(successor);
        if (std::find(buckets.begin(), buckets.end(), bucket) == buckets.end()) {
            buckets.push_back(bucket);
        }
    }
    return buckets;
}

// The report's disabled list followed by padding, `size` distinct values in
// all. Adversarial values go round the tested buckets in turn, so that every
// membership test walks a chain of about (size - 15) / 29 values. Over a
// graph of other than the report's 30 regions, the list is that graph's even
// regions, padded the same way above its last region.
inline std::vector<int> padded_disabled(int size, Padding padding, int regions = REGIONS) {
    std::vector<int> disabled = report_disabled(regions);
    const int padCount = size - static_cast<int>(disabled.size());
    if (padCount < 0) {
        throw std::invalid_argument("the disabled list already holds " + std::to_string(disabled.size()) +
                                    " values");
    }
    const std::unordered_set<int> routerSet = set_of_size(size);
    const std::vector<size_t> tested = tested_buckets(routerSet, regions);
    std::vector<char> bucketIsTested(routerSet.bucket_count(), 0);
    for (size_t bucket : tested) {
        bucketIsTested[bucket] = 1;
    }
    auto is_tested = [&](int value) { return bucketIsTested[routerSet.bucket(value)] != 0; };

    if (padding == Padding::Benign) {
        if (padCount > 0 && tested.size() == routerSet.bucket_count()) {
            throw std::invalid_argument("with " + std::to_string(size) +
                                        " values, every bucket holds a tested successor");
        }
        // Far above the graph; consecutive values fill consecutive buckets.
        for (int value = 1 << 24; static_cast<int>(disabled.size()) < size; ++value) {
            if (!is_tested(value)) {
                disabled.push_back(value);
            }
        }
        return disabled;
    }

    // Collect, for each tested bucket, enough values above the graph that
    // land in it, then deal them out one bucket after another.
    const size_t perBucket = (static_cast<size_t>(padCount) + tested.size() - 1) / tested.size();
    std::unordered_map<size_t, std::vector<int>> valuesByBucket;
    size_t fullBuckets = 0;
    for (int value = regions + 1; fullBuckets < tested.size() && padCount > 0; ++value) {
        if (is_tested(value)) {
            std::vector<int>& values = valuesByBucket[routerSet.bucket(value)];
            if (values.size() < perBucket) {
                values.push_back(value);
                fullBuckets += values.size() == perBucket;
            }
        }
    }
    for (size_t round = 0; static_cast<int>(disabled.size()) < size; ++round) {
        for (size_t i = 0; i < tested.size() && static_cast<int>(disabled.size()) < size; ++i) {
            disabled.push_back(valuesByBucket[tested[i]][round]);
        }
    }
    return disabled;
}

} // namespace scaling
