// The committed timing results (study/results/scaling.csv, written by
// study/run) against the claims the README makes of them. Nothing is timed
// here: these are checks of the data a user is given.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

const int SMALLEST = 15;
const int LARGEST = 15360;
const int SIZES[] = {15, 60, 240, 960, 3840, 15360};

struct Times {
    std::map<std::string, double> medians;           // "<form>/<padding>/<D>" -> µs
    std::map<std::string, std::vector<double>> runs; // every repetition
};

// Google Benchmark's CSV: a few lines of context, a header, then one row
// per run, "name",iterations,real_time,..., and one per aggregate, whose
// name ends in _mean, _median, _stddev or _cv.
Times read_times(const std::string& path) {
    std::ifstream file(path);
    EXPECT_TRUE(file) << "expected " << path;
    Times times;
    std::string line;
    while (std::getline(file, line)) {
        if (line.empty() || line[0] != '"') {
            continue;
        }
        const size_t close = line.find('"', 1);
        const std::string name = line.substr(1, close - 1);
        std::vector<std::string> fields;
        std::istringstream cells(line.substr(close + 2));
        for (std::string cell; std::getline(cells, cell, ',');) {
            fields.push_back(cell);
        }
        if (fields.size() < 2) {
            continue;
        }
        const double realTime = std::stod(fields[1]);
        const size_t underscore = name.rfind('_');
        if (underscore == std::string::npos) {
            times.runs[name].push_back(realTime);
        } else if (name.substr(underscore) == "_median") {
            times.medians[name.substr(0, underscore)] = realTime;
        }
    }
    return times;
}

const Times& committed() {
    static const Times times = read_times(QUIBREL_COMMITTED_TIMES);
    return times;
}

double median(const std::string& family, int d) {
    const std::string name = family + "/" + std::to_string(d);
    auto found = committed().medians.find(name);
    EXPECT_NE(found, committed().medians.end()) << "expected a median for " << name;
    return found == committed().medians.end() ? 0 : found->second;
}

TEST(CommittedTimes, KeepEveryRepetitionOfEveryBenchmark) {
    for (const char* form : {"defect", "fixed", "hardened", "seeded"}) {
        for (const char* padding : {"benign", "adversarial"}) {
            for (int d : SIZES) {
                const std::string name = std::string(form) + "/" + padding + "/" + std::to_string(d);
                auto found = committed().runs.find(name);
                EXPECT_TRUE(found != committed().runs.end() && found->second.size() >= 10)
                    << "expected at least 10 repetitions of " << name;
            }
        }
    }
}

TEST(CommittedTimes, GrowFromTheSmallestToTheLargestDWithinTheirBounds) {
    struct Bound {
        const char* family;
        double atLeast;
        double atMost;
    };
    const Bound bounds[] = {
        {"defect/benign", 100, 1e9}, {"defect/adversarial", 100, 1e9}, {"fixed/adversarial", 50, 1e9},
        {"fixed/benign", 0, 4},      {"hardened/benign", 0, 3},        {"hardened/adversarial", 0, 3},
        {"seeded/benign", 0, 3},     {"seeded/adversarial", 0, 3},
    };
    for (const Bound& bound : bounds) {
        SCOPED_TRACE(bound.family);
        const double growth = median(bound.family, LARGEST) / median(bound.family, SMALLEST);
        EXPECT_GE(growth, bound.atLeast) << "expected the median time to grow at least this much";
        EXPECT_LE(growth, bound.atMost) << "expected the median time to grow at most this much";
    }
}

// The two paddings give the list the same length, with values that never
// match, and the table the same 31 entries: the same work, so the same time
// within the noise.
TEST(CommittedTimes, MeasureIdenticalWorkAlikeAtEveryD) {
    const std::pair<const char*, const char*> pairs[] = {{"defect/benign", "defect/adversarial"},
                                                         {"hardened/benign", "hardened/adversarial"}};
    for (const auto& [one, other] : pairs) {
        for (int d : SIZES) {
            SCOPED_TRACE(std::string(one) + " and " + other + " at D=" + std::to_string(d));
            const double a = median(one, d);
            const double b = median(other, d);
            EXPECT_LE(std::max(a, b) / std::min(a, b), 1.15)
                << "expected medians within 15 %: " << a << " and " << b;
        }
    }
}

} // namespace
