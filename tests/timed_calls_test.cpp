// Proves that each timed loop really makes every route-find call and holds
// nothing else, whatever the optimizer did to the build under test.
//
// callgrind counts instructions and calls exactly, however loaded the
// machine is. It dumps a profile on each clock reading, so the second and
// fourth dumps cover exactly the defect and the fixed loop. The program is
// compared with a copy whose loops make twice the calls: a dropped, hoisted
// or merged call shows as a call count off the loop count, or as work that
// does not double.

#include "run_program.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <utility>

namespace {

// What one dump says: total instructions, and calls per (caller, callee).
struct Profile {
    long long instructions = 0;
    std::map<std::pair<std::string, std::string>, long long> calls;

    long long calls_from(const std::string& caller, const std::string& calleePrefix) const {
        long long total = 0;
        for (const auto& [edge, count] : calls) {
            if (edge.first == caller && edge.second.rfind(calleePrefix, 0) == 0) {
                total += count;
            }
        }
        return total;
    }

    long long calls_to(const std::string& calleePrefix) const {
        long long total = 0;
        for (const auto& [edge, count] : calls) {
            if (edge.second.rfind(calleePrefix, 0) == 0) {
                total += count;
            }
        }
        return total;
    }
};

// Reads a callgrind dump written with --compress-strings=no, so that every
// fn= and cfn= line holds a name in full.
Profile read_profile(const std::string& path) {
    std::ifstream file(path);
    EXPECT_TRUE(file) << "expected the dump " << path;
    Profile profile;
    std::string line;
    std::string caller;
    std::string callee;
    while (std::getline(file, line)) {
        if (line.rfind("fn=", 0) == 0) {
            caller = line.substr(3);
        } else if (line.rfind("cfn=", 0) == 0) {
            callee = line.substr(4);
        } else if (line.rfind("calls=", 0) == 0) {
            profile.calls[{caller, callee}] += std::stoll(line.substr(6));
        } else if (line.rfind("summary:", 0) == 0) {
            profile.instructions = std::stoll(line.substr(8));
        }
    }
    return profile;
}

struct TimedWindows {
    Profile defect;
    Profile fixed;
};

TimedWindows profile_timed_windows(const std::string& program) {
    char directory[] = "/tmp/quibrel-callgrind-XXXXXX";
    EXPECT_NE(mkdtemp(directory), nullptr);
    const std::string out = std::string(directory) + "/callgrind.out";
    ProgramRun run =
        run_program({QUIBREL_VALGRIND, "--tool=callgrind", "--dump-before=*system_clock::now*",
                     "--compress-strings=no", "--compress-pos=no", "--callgrind-out-file=" + out, program});
    EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0)
        << "expected the program to run to the end under callgrind:\n"
        << run.err;
    TimedWindows windows{read_profile(out + ".2"), read_profile(out + ".4")};
    // Four clock readings make four dumps and no more: nothing else reads the clock.
    EXPECT_FALSE(std::ifstream(out + ".5")) << "expected exactly four clock readings";
    std::filesystem::remove_all(directory);
    return windows;
}

struct Window {
    const char* name;
    const Profile TimedWindows::*profile;
    const char* router;
    const char* otherRouter;
};

TEST(TimedLoops, MakeEveryCallAndNothingElse) {
    ASSERT_STRNE(QUIBREL_VALGRIND, "") << "expected valgrind to be installed";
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
