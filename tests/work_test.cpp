// The cost of each form as a fact: callgrind counts the instructions of one
// route query exactly, whatever the machine's load, so the shape of each
// form's cost in D can be tested where a timing could only be estimated.
//
// The work curve comes from study/measure-work, the command that writes the
// committed work.csv, run on this build's work program (or on the program
// named by QUIBREL_WORK_PROGRAM, so that a faulty copy can be put to the same
// test). The counts of calls and tests come from a build of the same program
// without optimization, where every call the source makes is a call.

#include "callgrind_profile.h"
#include "run_program.h"
#include "test_environment.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Enough values of D for three slopes, and up to 960, where a flooded hash
// set is already several times its cost at 15.
const int SIZES[] = {15, 60, 240, 960};
const char* const PADDINGS[] = {"benign", "adversarial"};

std::string name_of(const std::string& form, const std::string& padding, int d) {
    return form + "/" + padding + "/" + std::to_string(d);
}

std::string program_under_test() {
    const char* program = std::getenv("QUIBREL_WORK_PROGRAM");
    return program != nullptr && *program != '\0' ? program : QUIBREL_WORK_PROGRAM;
}

std::vector<std::string> forms() {
    std::vector<std::string> forms = {"defect", "fixed", "hardened"};
    if (QUIBREL_HAVE_SEEDED) {
        forms.push_back("seeded");
    }
    return forms;
}

// Instructions per query by "<form>/<padding>/<D>", read from the CSV that
// study/measure-work prints.
using Curve = std::map<std::string, double>;

Curve read_curve(const std::string& csv) {
    Curve curve;
    std::istringstream lines(csv);
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(line, "form,padding,D,instructions_per_query") << "expected the CSV header";
    while (std::getline(lines, line)) {
        std::vector<std::string> fields;
        std::istringstream cells(line);
        for (std::string cell; std::getline(cells, cell, ',');) {
            fields.push_back(cell);
        }
        EXPECT_EQ(fields.size(), 4u) << "expected four fields in: " << line;
        if (fields.size() == 4) {
            curve[fields[0] + "/" + fields[1] + "/" + fields[2]] = std::stod(fields[3]);
        }
    }
    return curve;
}

class WorkCurve : public testing::Test {
protected:
    void SetUp() override {
        if (QUIBREL_SANITIZED) {
            GTEST_SKIP() << "valgrind can't run a sanitized program";
        }
        QUIBREL_REQUIRE_TOOL(QUIBREL_VALGRIND, "valgrind", "valgrind");
    }

    // Measured once for all the tests, on every form, padding and D.
    static const Curve& curve() {
        static const Curve measured = [] {
            std::vector<std::string> argv = {"/usr/bin/env", std::string("VALGRIND=") + QUIBREL_VALGRIND,
                                             "bash", QUIBREL_MEASURE_WORK, program_under_test()};
            for (const std::string& form : forms()) {
                for (const char* padding : PADDINGS) {
                    for (int d : SIZES) {
                        argv.push_back(name_of(form, padding, d));
                    }
                }
            }
            ProgramRun run = run_program(argv);
            EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0)
                << "expected study/measure-work to succeed:\n"
                << run.err;
            return read_curve(run.out);
        }();
        return measured;
    }

    static double work(const std::string& form, const std::string& padding, int d) {
        auto found = curve().find(name_of(form, padding, d));
        EXPECT_NE(found, curve().end()) << "expected a measurement of " << name_of(form, padding, d);
        return found == curve().end() ? 0 : found->second;
    }

    // The largest over the smallest work of a form under a padding.
    static double spread(const std::string& form, const std::string& padding) {
        std::vector<double> values;
        for (int d : SIZES) {
            values.push_back(work(form, padding, d));
        }
        return *std::max_element(values.begin(), values.end()) /
               *std::min_element(values.begin(), values.end());
    }
};

// Every membership test of an enabled successor walks the whole list, and
// the values never match, so each added value costs the same whatever it is.
TEST_F(WorkCurve, GrowsByTheSameAmountPerValueForTheListScanWhateverTheValues) {
    for (const char* padding : PADDINGS) {
        SCOPED_TRACE(padding);
        const double slope =
            (work("defect", padding, SIZES[1]) - work("defect", padding, SIZES[0])) / (SIZES[1] - SIZES[0]);
        // 14 of the 43 tests per query walk the whole list: at least one
        // instruction per element in each.
        EXPECT_GE(slope, 14.0) << "expected each value to cost every full scan at least one instruction";
        for (size_t i = 0; i < std::size(SIZES); ++i) {
            for (size_t j = i + 1; j < std::size(SIZES); ++j) {
                const double between =
                    (work("defect", padding, SIZES[j]) - work("defect", padding, SIZES[i])) /
                    (SIZES[j] - SIZES[i]);
                EXPECT_NEAR(between, slope, 0.005 * slope)
                    << "expected the same slope from D=" << SIZES[i] << " to D=" << SIZES[j];
            }
        }
    }
    for (int d : SIZES) {
        EXPECT_EQ(work("defect", "benign", d), work("defect", "adversarial", d))
            << "expected the same work under both paddings at D=" << d;
    }
}

// Neither grows with D. libc++'s hash set reduces a hash by a division only
// while its table has fewer buckets than the hash's value, so its lookups
// cost about a tenth less once D passes 15: a drop, not a growth.
TEST_F(WorkCurve, DoesNotGrowForTheHashSetUnderOrdinaryValuesNorForTheTableUnderAny) {
    const std::pair<const char*, const char*> flat[] = {
        {"fixed", "benign"}, {"hardened", "benign"}, {"hardened", "adversarial"}};
    for (const auto& [form, padding] : flat) {
        for (int d : SIZES) {
            SCOPED_TRACE(std::string(form) + "/" + padding + "/" + std::to_string(d));
            EXPECT_LE(work(form, padding, d), 1.01 * work(form, padding, SIZES[0]))
                << "expected no more work than at D=" << SIZES[0] << ", within 1 %";
        }
    }
}

// Crafted values share the buckets of the successors the search tests, so
// each step up in D costs more: the 14 lookups of absent successors walk
// every value added to their buckets, and each bucket gets a 29th of them,
// so each value costs at least 14/29 of an instruction. At D=960 they cost
// several times what as many ordinary values do, but where libstdc++'s debug
// containers check every iterator, which adds some thousand instructions to
// each lookup whatever the values.
TEST_F(WorkCurve, GrowsForTheHashSetUnderCraftedValues) {
    for (size_t i = 1; i < std::size(SIZES); ++i) {
        EXPECT_GT(work("fixed", "adversarial", SIZES[i]), work("fixed", "adversarial", SIZES[i - 1]))
            << "expected more work at D=" << SIZES[i] << " than at D=" << SIZES[i - 1];
    }
    EXPECT_GE((work("fixed", "adversarial", 960) - work("fixed", "adversarial", 15)) / (960 - 15), 14.0 / 29)
        << "expected each crafted value to cost the absent successors' lookups at least an instruction";
    if (!QUIBREL_CHECKED_CONTAINERS) {
        EXPECT_GE(work("fixed", "adversarial", 960) / work("fixed", "benign", 960), 5.0)
            << "expected crafted values to cost at least 5 times what ordinary ones do at D=960";
    }
}

// Abseil's seeded hash scatters values chosen against the identity hash, so
// neither padding floods it: its work moves by a few percent with where the
// values land, but does not grow with D.
TEST_F(WorkCurve, StaysNearlyFlatForTheSeededSetUnderBothPaddings) {
    if (QUIBREL_ABSEIL_MISSING) {
        QUIBREL_REQUIRE_TOOL("", "Abseil", "libabsl-dev");
    }
    if (!QUIBREL_HAVE_SEEDED) {
        GTEST_SKIP() << "Abseil is built for libstdc++ and its ordinary containers, not this build's";
    }
    for (const char* padding : PADDINGS) {
        SCOPED_TRACE(padding);
        EXPECT_LE(spread("seeded", padding), 1.25) << "expected no growth in D beyond 25 %";
    }
}

// study/work's own command, every form, padding and D in the default order,
// against the committed work.csv. The seeded form's counts depend on the
// addresses its table gets (Abseil mixes the table's address into each
// hash), and so on what the process allocated before it: measured alone, a
// seeded row costs another few instructions than in the full run. The full
// run gives the same counts every time on one machine, and on another the
// same counts shifted by one constant (26 instructions per query between the
// machine that committed them and the one this test was written on), so its
// rows must differ from the committed ones by one offset, within 2 %.
TEST_F(WorkCurve, MatchesTheCommittedCurveInTheBuildItWasMeasuredIn) {
    if (!QUIBREL_REFERENCE_BUILD) {
        GTEST_SKIP() << "study/results/work.csv was measured in the default build with GCC 12; this build's "
                        "instructions differ";
    }
    std::ifstream file(QUIBREL_COMMITTED_WORK);
    ASSERT_TRUE(file) << "expected " << QUIBREL_COMMITTED_WORK;
    std::stringstream text;
    text << file.rdbuf();
    const Curve committed = read_curve(text.str());
    EXPECT_EQ(committed.size(), 8u * 6u) << "expected one row per form, padding and D";
    ProgramRun run = run_program({"/usr/bin/env", std::string("VALGRIND=") + QUIBREL_VALGRIND, "bash",
                                  QUIBREL_MEASURE_WORK, program_under_test()});
    ASSERT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.err;
    const Curve measured = read_curve(run.out);
    EXPECT_EQ(measured.size(), committed.size()) << "expected study/work's command to measure every row";
    std::vector<double> seededOffsets;
    for (const auto& [name, instructions] : measured) {
        SCOPED_TRACE(name);
        auto found = committed.find(name);
        ASSERT_NE(found, committed.end()) << "expected a committed row";
        if (name.rfind("seeded/", 0) == 0) {
            seededOffsets.push_back(instructions - found->second);
            EXPECT_NEAR(found->second, instructions, 0.02 * instructions)
                << "expected the committed instructions per query, within 2 %";
        } else {
            EXPECT_EQ(found->second, instructions) << "expected the committed instructions per query";
        }
    }
    for (double offset : seededOffsets) {
        EXPECT_EQ(offset, seededOffsets.front()) << "expected every seeded row shifted by the same amount";
    }
}

// The report's own graph, D = 15, counted in a build without optimization,
// where no call is inlined away: every form makes the same 15 calls of its
// search and the same 43 membership tests per query, and the list's 43 scans
// compare 449 elements in all.
TEST(ReportQuery, MakesTheSameCallsAndTestsInEveryFormAndComparesTheListsElements) {
    if (QUIBREL_SANITIZED) {
        GTEST_SKIP() << "valgrind can't run a sanitized program";
    }
    QUIBREL_REQUIRE_TOOL(QUIBREL_VALGRIND, "valgrind", "valgrind");
    struct Form {
        const char* name;
        const char* search;            // the router's findRoute
        std::vector<std::string> test; // what its membership test calls
    };
    std::vector<Form> table = {
        {"defect", "DefectRouter::findRoute", {"list_contains"}},
        {"fixed", "FixedRouter::findRoute", {"unordered_set<", "::find("}},
        {"hardened", "StudyRouter<scaling::RegionTable>::findRoute", {"RegionTable::contains"}},
    };
    if (QUIBREL_HAVE_SEEDED) {
        table.push_back({"seeded", "StudyRouter<scaling::SeededSet>::findRoute", {"SeededSet::contains"}});
    }

    const TemporaryDirectory directory("quibrel-counting");
    const std::string out = directory.path() + "/callgrind.out";
    std::vector<std::string> argv = {QUIBREL_VALGRIND,
                                     "--tool=callgrind",
                                     "--compress-strings=no",
                                     "--collect-atstart=no",
                                     "--toggle-collect=*measured_loop*",
                                     "--dump-after=*::measured_loop*",
                                     "--callgrind-out-file=" + out,
                                     QUIBREL_COUNTING_PROGRAM};
    for (const Form& form : table) {
        argv.push_back(name_of(form.name, "benign", 15));
    }
    ProgramRun run = run_program(argv);
    ASSERT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0)
        << "expected the counting build to run under callgrind:\n"
        << run.err;
    // Two loops per form, named in the order of the dumps.
    const std::vector<std::string> loops = split_lines(run.out);
    ASSERT_EQ(loops.size(), 2 * table.size()) << run.out;

    for (size_t i = 0; i < table.size(); ++i) {
        const Form& form = table[i];
        SCOPED_TRACE(form.name);
        const Profile shorter = read_profile(out + "." + std::to_string(2 * i + 1));
        const Profile longer = read_profile(out + "." + std::to_string(2 * i + 2));
        const long long queries = std::stoll(loops[2 * i + 1].substr(loops[2 * i + 1].find(' ') + 1)) -
                                  std::stoll(loops[2 * i].substr(loops[2 * i].find(' ') + 1));
        auto per_query = [&](const std::string& caller, const std::vector<std::string>& callee) {
            return (longer.calls_matching(caller, callee) - shorter.calls_matching(caller, callee)) / queries;
        };
        EXPECT_EQ(per_query("", {form.search}), 15) << "expected 15 calls of the search per query";
        EXPECT_EQ(per_query(form.search, form.test), 43) << "expected 43 membership tests per query";
        if (std::string(form.name) == "defect") {
            EXPECT_EQ(per_query("list_contains", {"operator*"}), 449)
                << "expected 449 list elements read, and so compared, per query";
        }
    }
}

// The cost target's committed inputs, each run once on every form, costed
// by fuzz/measure-inputs: the command that wrote fuzz/input-costs.csv.
TEST(CostInputs, CostEachFormWhatTheirPaddingMakesItCost) {
    if (QUIBREL_SANITIZED) {
        GTEST_SKIP() << "valgrind can't run a sanitized program";
    }
    QUIBREL_REQUIRE_TOOL(QUIBREL_VALGRIND, "valgrind", "valgrind");
    const char* const inputs[] = {"benign-960.bin",        "adversarial-960.bin",   "benign-15360.bin",
                                  "adversarial-15360.bin", "worst-fixed-flood.bin", "fit/empty.bin"};
    std::vector<std::string> argv = {"/usr/bin/env", std::string("VALGRIND=") + QUIBREL_VALGRIND, "bash",
                                     QUIBREL_MEASURE_INPUTS, QUIBREL_COST_PROGRAM};
    for (const char* input : inputs) {
        argv.push_back(std::string(QUIBREL_INPUTS_DIR) + "/" + input);
    }
    ProgramRun run = run_program(argv);
    ASSERT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0)
        << "expected fuzz/measure-inputs to succeed:\n"
        << run.err;
    // "<input>/<form>" -> instructions of the form's one query.
    std::map<std::string, double> cost;
    const std::vector<std::string> lines = split_lines(run.out);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "input,form,instructions");
    for (size_t i = 1; i < lines.size(); ++i) {
        const size_t first = lines[i].find(',');
        const size_t second = lines[i].find(',', first + 1);
        cost[lines[i].substr(0, first) + "/" + lines[i].substr(first + 1, second - first - 1)] =
            std::stod(lines[i].substr(second + 1));
    }
    for (const char* size : {"960", "15360"}) {
        SCOPED_TRACE(std::string("D=") + size);
        const std::string benign = std::string("benign-") + size + ".bin/";
        const std::string adversarial = std::string("adversarial-") + size + ".bin/";
        EXPECT_NEAR(cost[adversarial + "defect"], cost[benign + "defect"], 0.01 * cost[benign + "defect"])
            << "expected the list to cost the same under both inputs";
        EXPECT_NEAR(cost[adversarial + "hardened"], cost[benign + "hardened"],
                    0.01 * cost[benign + "hardened"])
            << "expected the table to cost the same under both inputs";
    }
    // The crafted values were chosen against libstdc++'s bucket counts; libc++
    // sizes its tables otherwise, and they land nowhere in particular there.
    if (QUIBREL_LIBCXX) {
        return;
    }
    EXPECT_GE(cost["adversarial-15360.bin/fixed"] - cost["benign-15360.bin/fixed"], 15345 * 14.0 / 29)
        << "expected each crafted value to cost the absent successors' lookups at least an instruction";
    // libstdc++'s debug containers add some thousand instructions to every
    // lookup, whatever the values, which the ratio would measure instead.
    if (!QUIBREL_CHECKED_CONTAINERS) {
        EXPECT_GE(cost["adversarial-15360.bin/fixed"], 100 * cost["benign-15360.bin/fixed"])
            << "expected the crafted input to make the hash set's query at least 100 times costlier";
    }

    if (!QUIBREL_REFERENCE_BUILD) {
        return; // the committed costs were counted in the default build with GCC 12
    }
    std::ifstream file(QUIBREL_COMMITTED_INPUT_COSTS);
    ASSERT_TRUE(file) << "expected " << QUIBREL_COMMITTED_INPUT_COSTS;
    std::stringstream committed;
    committed << file.rdbuf();
    // The same rows, in any order, but for the seeded form's, whose hash
    // depends on where valgrind loads Abseil's library on this machine (see
    // the work curve's test).
    auto rows = [](const std::vector<std::string>& all) {
        std::vector<std::string> kept;
        std::copy_if(all.begin(), all.end(), std::back_inserter(kept),
                     [](const std::string& line) { return line.find(",seeded,") == std::string::npos; });
        std::sort(kept.begin(), kept.end());
        return kept;
    };
    const std::vector<std::string> measuredText = rows(lines);
    const std::vector<std::string> committedText = rows(split_lines(committed.str()));
    EXPECT_EQ(measuredText, committedText) << "expected the committed costs of the inputs";
}

// The canaries' measure (fuzz/work_measure.h, with the fitted model of
// fuzz/work-model.csv) predicts callgrind's instructions per query exactly,
// over the committed inputs, the fitting inputs and the fuzzers' witnesses,
// so that a rung in instructions means the same to a canary as to
// expected.sarif.
TEST(WorkModel, PredictsCallgrindsInstructionsPerQueryWithNoResidual) {
    if (QUIBREL_SANITIZED) {
        GTEST_SKIP() << "valgrind can't run a sanitized program";
    }
    QUIBREL_REQUIRE_TOOL(QUIBREL_VALGRIND, "valgrind", "valgrind");
    if (!QUIBREL_REFERENCE_BUILD) {
        GTEST_SKIP() << "fuzz/work-model.csv was fitted in the default build with GCC 12; this build's "
                        "instructions differ";
    }
    std::vector<std::string> inputs;
    for (const char* dir : {"", "/fit"}) {
        for (const auto& entry : std::filesystem::directory_iterator(std::string(QUIBREL_INPUTS_DIR) + dir)) {
            if (entry.is_regular_file()) {
                inputs.push_back(entry.path());
            }
        }
    }
    std::vector<std::string> witnesses;
    if (std::filesystem::is_directory(QUIBREL_WITNESSES_DIR)) {
        for (const auto& entry : std::filesystem::directory_iterator(QUIBREL_WITNESSES_DIR)) {
            witnesses.push_back(entry.path());
        }
    }
    // Every witness takes three runs under callgrind. CI has two cores for
    // the whole matrix, and measures every fourth, in the order of their
    // names (hashes of their content); elsewhere every one is measured.
    std::sort(witnesses.begin(), witnesses.end());
    for (size_t i = 0; i < witnesses.size(); ++i) {
        if (!running_in_ci() || i % 4 == 0) {
            inputs.push_back(witnesses[i]);
        }
    }
    std::sort(inputs.begin(), inputs.end());
    std::vector<std::string> measure = {"/usr/bin/env", std::string("VALGRIND=") + QUIBREL_VALGRIND, "bash",
                                        QUIBREL_MEASURE_INPUTS, QUIBREL_COST_PROGRAM};
    std::vector<std::string> count = {QUIBREL_WORK_COUNTS_PROGRAM};
    measure.insert(measure.end(), inputs.begin(), inputs.end());
    count.insert(count.end(), inputs.begin(), inputs.end());
    const ProgramRun measured = run_program(measure);
    ASSERT_TRUE(WIFEXITED(measured.status) && WEXITSTATUS(measured.status) == 0) << measured.err;
    const ProgramRun counted = run_program(count);
    ASSERT_TRUE(WIFEXITED(counted.status) && WEXITSTATUS(counted.status) == 0) << counted.err;
    // "<input>/<form>" -> instructions, from either program's CSV: the input
    // and form lead each row, the instructions are the third field of the
    // one and the tenth of the other.
    auto read = [](const std::string& csv, size_t field) {
        std::map<std::string, std::string> values;
        const std::vector<std::string> lines = split_lines(csv);
        for (size_t i = 1; i < lines.size(); ++i) {
            std::vector<std::string> fields;
            std::istringstream cells(lines[i]);
            for (std::string cell; std::getline(cells, cell, ',');) {
                fields.push_back(cell);
            }
            if (fields.size() > field) {
                values[fields[0] + "/" + fields[1]] = fields[field];
            }
        }
        return values;
    };
    const auto instructions = read(measured.out, 2);
    const auto predicted = read(counted.out, 9);
    size_t compared = 0;
    for (const auto& [key, value] : predicted) {
        SCOPED_TRACE(key);
        auto found = instructions.find(key);
        ASSERT_NE(found, instructions.end()) << "expected callgrind's count";
        EXPECT_EQ(value, found->second) << "expected the measure to predict callgrind's instructions exactly";
        ++compared;
    }
    EXPECT_EQ(compared, 3 * inputs.size()) << "expected a prediction for each form of each input";
}

} // namespace
