// The most a query of the fixed form can cost within the fixed-flood
// question's 61,380 bytes (fuzz/worst-case.md): the committed input meets
// the committed bound exactly, in nodes in every build of libstdc++ and in
// callgrind's instructions in the build the model was fitted in, and no
// other input walks more nodes than the bound, however near the worst case.

#include "canary_model.h"
#include "run_program.h"
#include "test_environment.h"
#include "worst_case.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

std::string read_file(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    EXPECT_TRUE(file) << "expected " << path;
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::vector<int> values_of(const std::string& bytes) {
    return int32_codec::decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

// fuzz/results/maximum.csv: quantity -> value.
std::map<std::string, long long> maximum() {
    std::map<std::string, long long> figures;
    std::istringstream lines(read_file(QUIBREL_MAXIMUM));
    std::string line;
    std::getline(lines, line);
    while (std::getline(lines, line)) {
        const size_t comma = line.find(',');
        // The ratios are figures of the text, checked with the docs.
        if (line.find("ratio") == std::string::npos) {
            figures[line.substr(0, comma)] = std::stoll(line.substr(comma + 1));
        }
    }
    return figures;
}

std::vector<int> with_report(const std::vector<int>& values) {
    std::vector<int> disabled = scaling::report_disabled();
    disabled.insert(disabled.end(), values.begin(), values.end());
    return disabled;
}

work_measure::Counts fixed_counts(const std::vector<int>& values) {
    return work_measure::count_query<work_measure::CountingHashSet>(with_report(values));
}

const std::string WORST = std::string(QUIBREL_INPUTS_DIR) + "/worst-fixed-flood.bin";

TEST(WorstCase, IsTheInputTheGeneratorWritesAndFillsTheQuestionsByteLimit) {
    const std::string bytes = read_file(WORST);
    const std::vector<int> committed = values_of(bytes);
    const std::vector<int> written = worst_case::flood();
    const auto differ = std::mismatch(committed.begin(), committed.end(), written.begin(), written.end());
    EXPECT_TRUE(committed == written) << "expected the committed input to be what worst_case.h writes "
                                         "(quibrel-0002-write-inputs); they part at value "
                                      << (differ.first - committed.begin()) << " of " << committed.size();
    EXPECT_EQ(static_cast<long long>(bytes.size()), maximum()["bytes"])
        << "expected the question's 61,380 bytes";
}

// The generator's input: each of regions 4 ... 30 is the last node of its
// bucket, which holds a share of the values; region 2 is alone in its bucket
// and the odd regions' buckets are empty. So the query walks every node
// twice but region 2's.
TEST(WorstCase, WalksExactlyTheBoundedNumberOfNodes) {
    const std::vector<int> values = worst_case::flood();
    std::map<std::string, long long> figures = maximum();
    const work_measure::Counts counts = fixed_counts(values);
    EXPECT_EQ(counts.calls, 15) << "expected the whole chain 1, 3, ..., 29";
    EXPECT_EQ(counts.nodes, figures["nodes_bound"])
        << "expected the input to walk as many nodes as the bound";
    EXPECT_EQ(counts.nodes, figures["input_nodes"]);
    EXPECT_EQ(counts.empty, 14) << "expected every odd region's bucket empty";
    EXPECT_EQ(counts.ends, 0) << "expected every walk to end at its region";
    EXPECT_EQ(canary::instructions(canary::FIXED, counts), figures["instructions_bound"])
        << "expected the model to make the bound's instructions of the input's counts";

    std::unordered_set<int> set;
    for (int value : with_report(values)) {
        set.insert(set.end(), value);
    }
    EXPECT_EQ(static_cast<long long>(set.size()), figures["elements"]) << "expected every value distinct";
    EXPECT_EQ(static_cast<long long>(set.bucket_count()), figures["buckets"]);
    for (int region = 2; region <= scaling::REGIONS; region += 2) {
        SCOPED_TRACE("region " + std::to_string(region));
        const size_t bucket = set.bucket(region);
        int back = 0;
        for (auto node = set.begin(bucket); node != set.end(bucket); ++node) {
            back = *node;
        }
        EXPECT_EQ(back, region) << "expected the region last in its bucket";
    }
}

// Callgrind's count of the cost target's query on the input, by the command
// that wrote fuzz/input-costs.csv, is the bound's: the model holds at the
// maximum too.
TEST(WorstCase, CostsWhatTheBoundSaysInCallgrindsInstructionsInTheReferenceBuild) {
    if (QUIBREL_SANITIZED) {
        GTEST_SKIP() << "valgrind can't run a sanitized program";
    }
    QUIBREL_REQUIRE_TOOL(QUIBREL_VALGRIND, "valgrind", "valgrind");
    if (!QUIBREL_REFERENCE_BUILD) {
        GTEST_SKIP() << "the bound's instructions are those of the default build with GCC 12; this build's "
                        "differ, and its nodes are checked above";
    }
    const ProgramRun run = run_program({"/usr/bin/env", std::string("VALGRIND=") + QUIBREL_VALGRIND, "bash",
                                        QUIBREL_MEASURE_INPUTS, QUIBREL_COST_PROGRAM, WORST});
    ASSERT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.err;
    const std::vector<std::string> lines = split_lines(run.out);
    const std::string expected =
        "worst-fixed-flood.bin,fixed," + std::to_string(maximum()["instructions_bound"]);
    EXPECT_TRUE(std::find(lines.begin(), lines.end(), expected) != lines.end())
        << "expected callgrind to count " << expected << ", got\n"
        << run.out;
}

TEST(WorstCase, ResultsFileIsWhatTheProgramWorksOut) {
    const ProgramRun run = run_program({QUIBREL_WORST_CASE_PROGRAM, WORST});
    ASSERT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.err;
    EXPECT_EQ(run.out, read_file(QUIBREL_MAXIMUM))
        << "expected fuzz/results/maximum.csv to be quibrel-0002-worst-case's output";
}

// The bound against every input at hand and many made for it: random lists
// at the size limit, the crafted flood, the fuzzers' witnesses, and the worst
// case with values moved, swapped, repeated, replaced or cut short.
TEST(WorstCase, NoInputWalksMoreNodesThanTheBound) {
    const long long bound = maximum()["nodes_bound"];
    const std::vector<int> worst = values_of(read_file(WORST));
    std::vector<std::pair<std::string, std::vector<int>>> inputs = {
        {"adversarial-15360.bin",
         values_of(read_file(std::string(QUIBREL_INPUTS_DIR) + "/adversarial-15360.bin"))},
        {"worst", worst},
    };
    if (std::filesystem::is_directory(QUIBREL_WITNESSES_DIR)) {
        for (const auto& entry : std::filesystem::directory_iterator(QUIBREL_WITNESSES_DIR)) {
            inputs.emplace_back(entry.path().filename(), values_of(read_file(entry.path())));
        }
    }
    std::mt19937 random(20753);
    const auto size = static_cast<int>(worst.size());
    auto any = [&](int below) { return std::uniform_int_distribution<int>(0, below - 1)(random); };
    for (int i = 0; i < 8; ++i) {
        std::vector<int> values(worst.size());
        // Small values crowd the tested buckets more than any others do.
        for (int& value : values) {
            value = i % 2 == 0 ? std::uniform_int_distribution<int>()(random) : any(1 << (8 + i));
        }
        inputs.emplace_back("random " + std::to_string(i), values);
    }
    for (int i = 0; i < 12; ++i) {
        std::vector<int> swapped = worst;
        std::swap(swapped[static_cast<size_t>(any(size))], swapped[static_cast<size_t>(any(size))]);
        inputs.emplace_back("two values swapped " + std::to_string(i), swapped);

        std::vector<int> moved = worst;
        const int from = any(size);
        const int value = moved[static_cast<size_t>(from)];
        moved.erase(moved.begin() + from);
        moved.insert(moved.begin() + any(size), value);
        inputs.emplace_back("a value moved " + std::to_string(i), moved);

        std::vector<int> replaced = worst;
        replaced[static_cast<size_t>(any(size))] =
            worst[static_cast<size_t>(any(size))] + 20753 * (1 + any(8));
        inputs.emplace_back("a value replaced in its bucket " + std::to_string(i), replaced);
    }
    std::vector<int> reversed(worst.rbegin(), worst.rend());
    inputs.emplace_back("reversed", reversed);
    std::vector<int> repeated = worst;
    repeated.back() = repeated.front();
    inputs.emplace_back("the last value a repeat", repeated);
    for (int odd : {3, 15, 29}) {
        std::vector<int> cut = worst;
        cut.back() = odd;
        inputs.emplace_back("the last value region " + std::to_string(odd), cut);
    }
    std::vector<int> odds = worst;
    odds.back() = 29 + 20753;
    inputs.emplace_back("a value in the bucket of region 29", odds);

    for (const auto& [name, values] : inputs) {
        SCOPED_TRACE(name);
        EXPECT_LE(values.size(), worst.size()) << "expected no more values than the byte limit holds";
        EXPECT_LE(fixed_counts(values).nodes, bound) << "expected no more nodes than the bound";
    }
}

} // namespace
