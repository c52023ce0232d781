// Proves that each timed loop really makes every route-find call and holds
// nothing else, whatever the optimizer did to the build under test.
//
// callgrind counts instructions and calls exactly, however loaded the
// machine is. It dumps a profile on each clock reading, so the second and
// fourth dumps cover exactly the defect and the fixed loop. The program is
// compared with a copy whose loops make twice the calls: a dropped, hoisted
// or merged call shows as a call count off the loop count, or as work that
// does not double.

#include "callgrind_profile.h"
#include "run_program.h"
#include "test_environment.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <fstream>
#include <string>

namespace {

struct TimedWindows {
    Profile defect;
    Profile fixed;
};

TimedWindows profile_timed_windows(const std::string& program) {
    const TemporaryDirectory directory("quibrel-callgrind");
    const std::string out = directory.path() + "/callgrind.out";
    ProgramRun run =
        run_program({QUIBREL_VALGRIND, "--tool=callgrind", "--dump-before=*system_clock::now*",
                     "--compress-strings=no", "--compress-pos=no", "--callgrind-out-file=" + out, program});
    EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0)
        << "expected the program to run to the end under callgrind:\n"
        << run.err;
    TimedWindows windows{read_profile(out + ".2"), read_profile(out + ".4")};
    // Four clock readings make four dumps and no more: nothing else reads the clock.
    EXPECT_FALSE(std::ifstream(out + ".5")) << "expected exactly four clock readings";
    return windows;
}

struct Window {
    const char* name;
    const Profile TimedWindows::*profile;
    const char* router;
    const char* otherRouter;
};

TEST(TimedLoops, MakeEveryCallAndNothingElse) {
    if (QUIBREL_SANITIZED) {
        GTEST_SKIP() << "valgrind can't run a sanitized program";
    }
    QUIBREL_REQUIRE_TOOL(QUIBREL_VALGRIND, "valgrind", "valgrind");
    const long long CALLS = 5000;
    const TimedWindows program = profile_timed_windows(QUIBREL_PROGRAM);
    const TimedWindows doubled = profile_timed_windows(QUIBREL_DOUBLED_PROGRAM);

    const Window windows[] = {
        {"defect loop", &TimedWindows::defect, "DefectRouter::findRoute", "FixedRouter::"},
        {"fixed loop", &TimedWindows::fixed, "FixedRouter::findRoute", "DefectRouter::"},
    };
    for (const Window& w : windows) {
        SCOPED_TRACE(w.name);
        const Profile& once = program.*w.profile;
        const Profile& twice = doubled.*w.profile;

        // Every region on the timed route but the last has a single enabled
        // successor, so however many levels of the recursion the compiler
        // inlines into the loop (never the route's 15), each query leaves it
        // through exactly one call.
        EXPECT_EQ(once.calls_from("main", w.router), CALLS) << "expected one router call per query";
        EXPECT_EQ(twice.calls_from("main", w.router), 2 * CALLS) << "expected one router call per query";

        const double growth =
            static_cast<double>(twice.instructions) / static_cast<double>(once.instructions);
        EXPECT_NEAR(growth, 2.0, 0.01) << "expected twice the calls to take twice the instructions";

        // Inside the window nothing allocates and nothing writes: the loop
        // holds the router calls and no work of the driver's.
        for (const char* forbidden : {"malloc", "calloc", "realloc", "free", "operator new",
                                      "operator delete", "printf", "puts", "fwrite", "fflush", "write"}) {
            EXPECT_EQ(once.calls_to(forbidden), 0)
                << "expected no call to " << forbidden << " in the timed loop";
        }
        EXPECT_EQ(once.calls_to(w.otherRouter), 0) << "expected the other router to stay out of the window";
    }
}

} // namespace
