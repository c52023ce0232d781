// The built program, run as a user runs it: its report, its exit status, and
// how it fails.

#include "run_program.h"
#include "test_environment.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

namespace {

const std::string BANNER = "quibrel-0002: Kelpo _disabledRegions O(D) linear scan in pathfinding (CWE-407)";

struct Figures {
    long long defectUs = 0;
    long long fixedUs = 0;
};

std::string base_name(const std::string& path) {
    return path.substr(path.find_last_of('/') + 1);
}

// Reads the one number of a line that matches pattern in full.
bool read_figure(const std::string& line, const char* pattern, long long* figure) {
    std::smatch match;
    if (!std::regex_match(line, match, std::regex(pattern))) {
        return false;
    }
    *figure = std::stoll(match[1]);
    return true;
}

// Checks that stdout is the whole report, line by line, with only the two
// figures and the ratio free, and returns the figures.
Figures expect_report(const std::string& out) {
    Figures figures;
    EXPECT_TRUE(!out.empty() && out.back() == '\n') << "expected the report to end with a newline";
    std::vector<std::string> lines = split_lines(out);
    if (lines.size() != 9 && lines.size() != 10) {
        ADD_FAILURE() << "expected 9 or 10 lines, got " << lines.size() << ":\n" << out;
        return figures;
    }
    const bool hasRatio = lines.size() == 10;
    EXPECT_EQ(lines[0], BANNER);
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[2], "PASS correctness: defect and fixed agree on all region pairs");
    EXPECT_EQ(lines[3], "");
    EXPECT_EQ(lines[4], "Benchmark: N=30 regions, D=15 disabled, 5000 route-find calls");

    EXPECT_TRUE(
        read_figure(lines[5], R"(  Defect \(O\(D\*R\^depth\) per call\): (-?[0-9]+) us)", &figures.defectUs))
        << "expected the defect line, got: " << lines[5];
    EXPECT_TRUE(
        read_figure(lines[6], R"(  Fixed  \(O\(R\^depth\)   per call\): (-?[0-9]+) us)", &figures.fixedUs))
        << "expected the fixed line, got: " << lines[6];

    const bool bothPositive = figures.defectUs > 0 && figures.fixedUs > 0;
    EXPECT_EQ(hasRatio, bothPositive) << "expected a ratio line exactly when both figures are positive:\n"
                                      << out;
    if (hasRatio && bothPositive) {
        char ratio[64];
        std::snprintf(ratio, sizeof ratio, "%.1f",
                      static_cast<double>(figures.defectUs) / static_cast<double>(figures.fixedUs));
        EXPECT_EQ(lines[7], std::string("  Speedup ratio: ") + ratio + "x")
            << "expected defect/fixed to one decimal";
    }
    EXPECT_EQ(lines[lines.size() - 2], "");
    EXPECT_EQ(lines[lines.size() - 1], "PASS");
    return figures;
}

TEST(Program, WritesTheReportWhateverItsArguments) {
    const std::vector<std::vector<std::string>> argumentLists = {
        {},
        {"--help"},
        {"-n", "1", "extra"},
        {""},
    };
    for (const std::vector<std::string>& arguments : argumentLists) {
        std::vector<std::string> argv = {QUIBREL_PROGRAM};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        SCOPED_TRACE(testing::Message() << arguments.size() << " arguments");
        ProgramRun run = run_program(argv);
        expect_report(run.out);
        EXPECT_EQ(run.err, "") << "expected nothing on stderr";
        EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << "expected exit status 0";
    }
}

// faketime holds the wall clock at a date in 2020, for the whole run or from
// or until a given clock reading of the program's four, so that a figure
// comes out 0, or negative as after the clock is set back. Whenever a figure
// is not positive, the report keeps both time lines, drops the ratio line and
// still succeeds.
TEST(Program, LeavesOutTheRatioWhenAFigureIsNotPositive) {
    if (QUIBREL_SANITIZED) {
        GTEST_SKIP() << "faketime and AddressSanitizer both intercept clock_gettime and deadlock at start-up";
    }
    QUIBREL_REQUIRE_TOOL(QUIBREL_FAKETIME, "faketime", "faketime");
    enum Sign { Negative = -1, Zero = 0, Positive = 1 };
    struct Case {
        const char* name;
        const char* setting; // which readings faketime holds
        Sign defect;
        Sign fixed;
    };
    const Case cases[] = {
        {"clock held throughout", "FAKETIME_START_AFTER_NUMCALLS=0", Zero, Zero},
        {"clock held for the fixed loop", "FAKETIME_START_AFTER_NUMCALLS=3", Positive, Zero},
        {"clock held for the defect loop", "FAKETIME_STOP_AFTER_NUMCALLS=3", Zero, Positive},
        {"clock set back in the defect loop", "FAKETIME_START_AFTER_NUMCALLS=2", Negative, Zero},
        {"clock set back in the fixed loop", "FAKETIME_START_AFTER_NUMCALLS=4", Positive, Negative},
    };
    auto sign = [](long long figure) { return figure < 0 ? Negative : figure == 0 ? Zero : Positive; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the wall clock is faked; the monotonic one, which the program
        // doesn't read, keeps running for whatever else needs it.
        ProgramRun run = run_program({"/usr/bin/env", "FAKETIME_DONT_FAKE_MONOTONIC=1", c.setting,
                                      QUIBREL_FAKETIME, "-f", "2020-01-01 00:00:00", QUIBREL_PROGRAM});
        Figures figures = expect_report(run.out);
        EXPECT_EQ(sign(figures.defectUs), c.defect) << "defect figure " << figures.defectUs;
        EXPECT_EQ(sign(figures.fixedUs), c.fixed) << "fixed figure " << figures.fixedUs;
        EXPECT_EQ(split_lines(run.out).size(), 9u) << "expected no ratio line";
        EXPECT_EQ(run.err, "");
        EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << "expected exit status 0";
    }
}

// faketime's increment mode moves the wall clock on by the same step at
// every reading: 12345.6789 us. Each figure must be the difference of its own
// loop's two readings (the first and second, the third and fourth), truncated
// to whole microseconds. A figure in milliseconds or nanoseconds, one rounded
// instead of truncated, or one taken across another pair of readings, would
// each come out another number.
TEST(Program, ReportsTheWholeMicrosecondsBetweenTheTwoReadingsOfEachLoop) {
    if (QUIBREL_SANITIZED) {
        GTEST_SKIP() << "faketime and AddressSanitizer both intercept clock_gettime and deadlock at start-up";
    }
    QUIBREL_REQUIRE_TOOL(QUIBREL_FAKETIME, "faketime", "faketime");
    // Reading k (from 0) is k steps after the start, as the program's clock
    // sees it: libstdc++'s system_clock ticks in nanoseconds, libc++'s in
    // microseconds, so that each reading is truncated to its tick.
    constexpr long long stepNs = 12345678; // and 0.9 ns, which no tick keeps
    auto reading_ns = [](int k) {
        const long long ns = k * stepNs + k * 9 / 10;
        return ns / QUIBREL_CLOCK_TICK_NS * QUIBREL_CLOCK_TICK_NS;
    };
    const long long defectUs = (reading_ns(1) - reading_ns(0)) / 1000;
    const long long fixedUs = (reading_ns(3) - reading_ns(2)) / 1000;

    ProgramRun run = run_program({"/usr/bin/env", "FAKETIME_DONT_FAKE_MONOTONIC=1", QUIBREL_FAKETIME, "-f",
                                  "@2020-01-01 00:00:00 i0.0123456789", QUIBREL_PROGRAM});
    Figures figures = expect_report(run.out);
    EXPECT_EQ(figures.defectUs, defectUs)
        << "expected the first two readings' difference in whole microseconds";
    EXPECT_EQ(figures.fixedUs, fixedUs) << "expected the last two readings' difference in whole microseconds";
    EXPECT_EQ(run.err, "");
    EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << "expected exit status 0";
}

TEST(Program, FailsWhenTheReportCannotBeWritten) {
    struct Case {
        const char* name;
        Stdout out;
        const char* error;
    };
    const Case cases[] = {
        {"stdout on a full device", Stdout::DevFull, "No space left on device"},
        {"stdout closed", Stdout::Closed, "Bad file descriptor"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramRun run = run_program({QUIBREL_PROGRAM}, c.out);
        EXPECT_EQ(run.err, std::string("quibrel-0002-test: cannot write the report: ") + c.error + "\n")
            << "expected one line naming the program and the error";
        EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 1) << "expected exit status 1";
    }
}

// Builds whose routers are made to disagree, one with NDEBUG defined and one
// without: the check must hold in both.
TEST(FailedSweep, AbortsWithADiagnosticAfterTheBannerOnly) {
    const char* const programs[] = {QUIBREL_DISAGREE_PROGRAM, QUIBREL_DISAGREE_NDEBUG_PROGRAM};
    for (const char* program : programs) {
        SCOPED_TRACE(program);
        ProgramRun run = run_program({program});
        EXPECT_TRUE(WIFSIGNALED(run.status) && WTERMSIG(run.status) == SIGABRT)
            << "expected death by SIGABRT";
        EXPECT_EQ(run.out, BANNER + "\n\n")
            << "expected the banner and its empty line, flushed before the sweep";
        const std::regex diagnostic(
            base_name(program) +
            R"(: quibrel-0002-test:[0-9]+: void test_correctness\(\): Assertion .rd == rf. failed\.\n)");
        EXPECT_TRUE(std::regex_match(run.err, diagnostic))
            << "expected the diagnostic to name the program, the file, the function and the expression, "
               "got:\n"
            << run.err;
    }
}

TEST(Executable, HoldsNoPathOfTheBuildingMachine) {
    if (QUIBREL_SANITIZED) {
        GTEST_SKIP() << "AddressSanitizer records each module's source path for its reports";
    }
    std::ifstream file(QUIBREL_PROGRAM, std::ios::binary);
    ASSERT_TRUE(file) << "expected to read " << QUIBREL_PROGRAM;
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    for (const std::string path : {QUIBREL_SOURCE_DIR, QUIBREL_BINARY_DIR}) {
        EXPECT_EQ(bytes.find(path), std::string::npos) << "expected no trace of " << path;
    }
}

} // namespace
