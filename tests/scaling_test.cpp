// The scaling study's inputs: the paddings put their values where they claim
// to, and no padding, nor any of the study's forms, changes an answer.

#include "int32_codec.h"
#include "random_queries.h"
#include "scaling.h"
#include "test_environment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

using scaling::Padding;

// 15 is the length of the report's own list, so that size has no padding and the loops over
// padding values do not run for it.
const int SIZES[] = {15, 60, 240, 961};
const Padding PADDINGS[] = {Padding::Benign, Padding::Adversarial};

// The disabled values in a set filled the way FixedRouter fills its own.
std::unordered_set<int> router_set(const std::vector<int>& disabled) {
    // Values go in one at a time with no reserve, so the bucket count comes from the same sequence
    // of growth as in the router. Bucket numbers compared in these tests mean something only if
    // that count matches.
    std::unordered_set<int> set;
    for (int value : disabled) {
        set.insert(set.end(), value);
    }
    return set;
}

// The buckets that the timed query's successors 2..30 look in, worked out
// here from the router's own set rather than taken from the generator.
std::set<size_t> successor_buckets(const std::unordered_set<int>& set) {
    // bucket() also answers for values that are not in the set, but its answer holds only for the
    // current bucket count, so the set must be filled before this is called. Successors that share
    // a bucket collapse into one entry, which leaves at most 29.
    std::set<size_t> buckets;
    for (int successor = 2; successor <= scaling::REGIONS; ++successor) {
        buckets.insert(set.bucket(successor));
    }
    return buckets;
}

TEST(Padding, KeepsTheReportsListAndAddsDistinctValuesOutsideTheGraph) {
    const std::vector<int> report = scaling::report_disabled();
    for (Padding padding : PADDINGS) {
        for (int size : SIZES) {
            SCOPED_TRACE(std::string(scaling::padding_name(padding)) + " D=" + std::to_string(size));
            const std::vector<int> disabled = scaling::padded_disabled(size, padding);
            ASSERT_EQ(disabled.size(), static_cast<size_t>(size));
            // std::equal takes no end for the second range, so the size assertion above also keeps
            // it from reading past a list that came out too short.
            EXPECT_TRUE(std::equal(report.begin(), report.end(), disabled.begin()))
                << "expected the report's disabled regions first";
            EXPECT_EQ(std::set<int>(disabled.begin(), disabled.end()).size(), disabled.size())
                << "expected distinct values, so that the set holds all D";
            // For D=60 this covers indexes 15 to 59, which are the 45 padding values.
            for (size_t i = report.size(); i < disabled.size(); ++i) {
                ASSERT_GT(disabled[i], scaling::REGIONS) << "expected padding to match no region";
            }
        }
    }
}

TEST(Padding, LandsInTheTestedBucketsExactlyWhenAdversarial) {
    for (Padding padding : PADDINGS) {
        for (int size : SIZES) {
            SCOPED_TRACE(std::string(scaling::padding_name(padding)) + " D=" + std::to_string(size));
            const std::vector<int> disabled = scaling::padded_disabled(size, padding);
            const std::unordered_set<int> set = router_set(disabled);
            // A value's bucket depends on the bucket count, so with another count the comparisons
            // below would say nothing about the padding; the assertion stops the test first.
            ASSERT_EQ(set.bucket_count(), scaling::set_of_size(size).bucket_count())
                << "expected the bucket count the padding was computed for";
            const std::set<size_t> tested = successor_buckets(set);
            for (size_t i = scaling::report_disabled().size(); i < disabled.size(); ++i) {
                // Compares two booleans, so it checks both directions: an adversarial value must
                // fall in a tested bucket, and a benign one must fall outside them all.
                EXPECT_EQ(tested.count(set.bucket(disabled[i])) == 1, padding == Padding::Adversarial)
                    << "value " << disabled[i] << " in bucket " << set.bucket(disabled[i]);
            }
        }
    }
}

// Flooding works only if every tested bucket gets its share: no bucket
// holds more than one value above any other.
TEST(Padding, SpreadsAdversarialValuesEvenlyOverTheTestedBuckets) {
    // 961 less the report's 15 leaves 946 padding values. Over 29 tested buckets, for example, an
    // even spread puts 33 values in 18 of them and 32 in the other 11.
    const std::vector<int> disabled = scaling::padded_disabled(961, Padding::Adversarial);
    const std::unordered_set<int> set = router_set(disabled);
    const std::set<size_t> tested = successor_buckets(set);
    size_t smallest = SIZE_MAX;
    size_t largest = 0;
    for (size_t bucket : tested) {
        size_t padded = 0;
        for (auto it = set.begin(bucket); it != set.end(bucket); ++it) {
            // Counts only values above the graph, since the report's own disabled regions sit in
            // these buckets too and would skew the comparison.
            padded += *it > scaling::REGIONS;
        }
        smallest = std::min(smallest, padded);
        largest = std::max(largest, padded);
    }
    // Both are unsigned, but largest is at least smallest once one bucket has been counted, so the
    // difference does not wrap.
    EXPECT_LE(largest - smallest, 1u) << "expected an even spread over " << tested.size() << " buckets";
    EXPECT_GT(smallest, 0u);
}

TEST(Padding, RefusesWhatItCannotBuild) {
    EXPECT_THROW(scaling::padded_disabled(14, Padding::Benign), std::invalid_argument)
        << "expected no list shorter than the report's";
    // Sixteen values fit in no more buckets than there are tested successors.
    const std::unordered_set<int> small = scaling::set_of_size(16);
    // Establishes the condition for the refusal below: if some bucket were untested, a benign
    // value would have a place to go and the throw would not be due.
    ASSERT_EQ(scaling::tested_buckets(small).size(), small.bucket_count());
    EXPECT_THROW(scaling::padded_disabled(16, Padding::Benign), std::invalid_argument)
        << "expected no benign padding when every bucket is tested";
    // The same size still works for the adversarial padding, which needs a tested bucket for its
    // single extra value, so the refusal depends on the kind of padding and not on the size alone.
    EXPECT_EQ(scaling::padded_disabled(16, Padding::Adversarial).size(), 16u);
}

// Checks that every form gave the expected answer.
void expect_every_form(const std::vector<int>& answers, int expected) {
    const std::vector<const char*> names = scaling::EveryForm::names();
    ASSERT_EQ(answers.size(), names.size());
    for (size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(answers[i], expected) << "expected " << names[i] << " to answer " << expected;
    }
}

TEST(EveryForm, IncludesTheSeededFormWhereAbseilIs) {
    // Checked before the general skip below, so that a missing package goes through the
    // missing-tool policy, which can fail under CI, while a build that cannot use Abseil simply
    // skips.
    if (QUIBREL_ABSEIL_MISSING) {
        QUIBREL_REQUIRE_TOOL("", "Abseil", "libabsl-dev");
    }
    if (!QUIBREL_HAVE_SEEDED) {
        GTEST_SKIP() << "Abseil is built for libstdc++ and its ordinary containers, not this build's";
    }
    const std::vector<const char*> names = scaling::EveryForm::names();
    // Converts to std::string because comparing const char* elements would compare addresses
    // instead of text.
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.end()),
              (std::vector<std::string>{"defect", "fixed", "hardened", "seeded"}));
}

// The expected answer is a constant here, so an error shared by every form, the defect included,
// would still show; the two tests below take theirs from DefectRouter.
TEST(EveryForm, AnswersTheTimedQueryWithNoRouteWhateverThePadding) {
    for (Padding padding : PADDINGS) {
        for (int size : SIZES) {
            SCOPED_TRACE(std::string(scaling::padding_name(padding)) + " D=" + std::to_string(size));
            scaling::EveryForm forms(scaling::REGIONS, scaling::padded_disabled(size, padding));
            expect_every_form(forms.findRoute(scaling::FROM, scaling::TO, 0), scaling::NO_ROUTE);
        }
    }
}

// DefectRouter serves as the reference because the router tests check it against a breadth-first
// search. The 60 graphs of 20 queries give 1200 comparisons, with duplicates and out-of-graph
// values among the disabled regions.
TEST(EveryForm, AgreesWithTheDefectOnRandomGraphs) {
    for (const RandomGraph& graph : random_graphs(4071)) {
        scaling::EveryForm forms(graph.n, graph.disabled);
        DefectRouter defect(graph.n, graph.disabled);
        for (const RandomQuery& q : graph.queries) {
            SCOPED_TRACE(graph.describe(q));
            expect_every_form(forms.findRoute(q.from, q.to, q.depth),
                              defect.findRoute(q.from, q.to, q.depth));
        }
    }
}

// Every pair of the report's graph, with the longest padding the tests use.
TEST(EveryForm, AgreesWithTheDefectOnEveryPairOfThePaddedGraph) {
    for (Padding padding : PADDINGS) {
        SCOPED_TRACE(scaling::padding_name(padding));
        const std::vector<int> disabled = scaling::padded_disabled(961, padding);
        scaling::EveryForm forms(scaling::REGIONS, disabled);
        DefectRouter defect(scaling::REGIONS, disabled);
        for (int i = 1; i <= scaling::REGIONS; ++i) {
            // Starts at i because hops only lead forward, so a pair with j below i has no route.
            // For 30 regions this makes 465 pairs per padding.
            for (int j = i; j <= scaling::REGIONS; ++j) {
                SCOPED_TRACE(testing::Message() << "findRoute(" << i << ", " << j << ", 0)");
                expect_every_form(forms.findRoute(i, j, 0), defect.findRoute(i, j, 0));
            }
        }
    }
}

// fuzz/inputs is what quibrel-0002-write-inputs makes of the paddings: the
// values after the report's own, as little-endian int32.
TEST(FuzzInputs, HoldTheStudysPaddingsInTheCostTargetsFormat) {
    for (int size : {960, 15360}) {
        for (Padding padding : PADDINGS) {
            const std::string name =
                std::string(scaling::padding_name(padding)) + "-" + std::to_string(size) + ".bin";
            SCOPED_TRACE(name);
            std::ifstream file(std::string(QUIBREL_INPUTS_DIR) + "/" + name, std::ios::binary);
            ASSERT_TRUE(file) << "expected the input file";
            const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
            const std::vector<int> disabled = scaling::padded_disabled(size, padding);
            const size_t reportCount = scaling::report_disabled().size();
            // For D=960 this is 945 values, or 3780 bytes. It is asserted before decoding so that
            // the indexing below stays inside the decoded values.
            ASSERT_EQ(bytes.size(), 4 * (disabled.size() - reportCount))
                << "expected D - 15 values of 4 bytes";
            const std::vector<int> values =
                int32_codec::decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
            // The file leaves out the report's regions, so value 0 in it corresponds to index 15
            // of the list.
            for (size_t i = reportCount; i < disabled.size(); ++i) {
                ASSERT_EQ(values[i - reportCount], disabled[i]) << "value " << i - reportCount;
            }
        }
    }
}

// The one byte format of the targets, the input writer and these tests.
TEST(Int32Codec, ReadsFourBytesLittleEndianAndIgnoresAShortTail) {
    struct Case {
        std::vector<uint8_t> bytes;
        std::vector<int> values;
    };
    // The five-byte case puts 0x78 lowest, giving 0x12345678, and drops the trailing 0xFF. The
    // eight-byte case checks that two groups are read in order and that the top bit makes a value
    // negative.
    const Case cases[] = {
        {{}, {}},
        {{0x01, 0x00, 0x00}, {}},
        {{0x01, 0x00, 0x00, 0x00}, {1}},
        {{0x78, 0x56, 0x34, 0x12, 0xFF}, {0x12345678}},
        {{0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x80}, {-1, INT_MIN}},
        {{0xFF, 0xFF, 0xFF, 0x7F}, {INT_MAX}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bytes.size() << " bytes");
        EXPECT_EQ(int32_codec::decode(c.bytes.data(), c.bytes.size()), c.values);
        const std::string encoded = int32_codec::encode(c.values);
        // Dividing by 4 and multiplying back rounds down to whole groups: 5 bytes leave 4 and 3
        // leave none, so the tail that decode ignored is not expected back.
        EXPECT_EQ(encoded, std::string(c.bytes.begin(), c.bytes.begin() + 4 * (c.bytes.size() / 4)))
            << "expected encoding to give back the whole groups";
    }
    // Unlike decode, load fills a short group with zeros: 0x02 is the low byte and 0x01 the next,
    // which gives 0x0102, or 258.
    const uint8_t tail[] = {0x02, 0x01};
    EXPECT_EQ(int32_codec::load(tail, 2), 0x0102) << "expected missing bytes to read as 0";
}

} // namespace
