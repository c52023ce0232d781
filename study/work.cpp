// The work of one route query, for callgrind to count: the instructions of
// findRoute(1, 30, 0) on the report's graph with the disabled list padded to
// D values, for each form and padding of the study.
//
//   quibrel-0002-work [<form>/<padding>/<D>...]     (all of them by default)
//
// For each one it builds the router, then runs the query SHORT_LOOP times and
// then LONG_LOOP times, each loop in its own call of measured_loop. Run under
//   valgrind --tool=callgrind --collect-atstart=no
//            --toggle-collect='*measured_loop*' --dump-after='*measured_loop*'
// callgrind counts each loop alone and dumps it. The difference of the two
// dumps, divided by LONG_LOOP - SHORT_LOOP, is the work of one query: the
// construction, the set-up and the loop's own entry and exit cancel out.
// study/measure-work does this and prints the CSV.
//
// Stdout gets one line per loop, "<form>/<padding>/<D> <queries>", in the
// order of the dumps. Outside valgrind it just runs the loops.

#include "scaling.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using scaling::Padding;

// Two loop lengths whose difference is what is counted; a few queries are
// enough, since callgrind's counts are exact.
const int SHORT_LOOP = 2;
const int LONG_LOOP = 6;

// Kept out of line so that callgrind can collect it alone. Each result is
// consumed as in the program's timed loops, so that no query is dropped, and
// the last is returned for checking: callgrind records calls even where it
// collects no instructions, so no query may run outside these loops.
template <typename Router> [[gnu::noinline]] int measured_loop(Router& router, int queries) {
    int answer = 0;
    for (int query = 0; query < queries; ++query) {
        answer = router.findRoute(scaling::FROM, scaling::TO, 0);
        consume(answer);
    }
    return answer;
}

template <typename Router> void measure(const std::string& name, const std::vector<int>& disabled) {
    Router router(scaling::REGIONS, disabled);
    for (int queries : {SHORT_LOOP, LONG_LOOP}) {
        if (measured_loop(router, queries) != scaling::NO_ROUTE) {
            throw std::runtime_error("the padding changed the answer");
        }
        std::printf("%s %d\n", name.c_str(), queries);
    }
}

struct Form {
    const char* name;
    void (*measure)(const std::string& name, const std::vector<int>& disabled);
};

const Form FORMS[] = {
    {"defect", measure<DefectRouter>},
    {"fixed", measure<FixedRouter>},
    {"hardened", measure<scaling::HardenedRouter>},
#if QUIBREL_HAVE_SEEDED
    {"seeded", measure<scaling::SeededRouter>},
#endif
};

const Padding PADDINGS[] = {Padding::Benign, Padding::Adversarial};

// Measures one <form>/<padding>/<D>; false if the name names none.
bool measure_named(const std::string& name) {
    for (const Form& form : FORMS) {
        for (Padding padding : PADDINGS) {
            const std::string prefix = std::string(form.name) + "/" + scaling::padding_name(padding) + "/";
            if (name.rfind(prefix, 0) != 0) {
                continue;
            }
            const std::string size = name.substr(prefix.size());
            char* end = nullptr;
            const long d = std::strtol(size.c_str(), &end, 10);
            if (size.empty() || *end != '\0' || d < 15 || d > 1 << 20) {
                return false;
            }
            form.measure(name, scaling::padded_disabled(static_cast<int>(d), padding));
            return true;
        }
    }
    return false;
}

} // namespace

int main(int argc, char** argv) {
    const char* const usage = "usage: quibrel-0002-work [<form>/<padding>/<D>...]";
    std::vector<std::string> names(argv + 1, argv + argc);
    for (const std::string& name : names) {
        if (name == "--help" || name == "-h") {
            std::puts(usage);
            return 0;
        }
        if (name.rfind('-', 0) == 0) {
            std::fprintf(stderr, "%s\n", usage);
            return 2;
        }
    }
    if (names.empty()) {
        for (const Form& form : FORMS) {
            for (Padding padding : PADDINGS) {
                for (int d : scaling::DISABLED_COUNTS) {
                    names.push_back(std::string(form.name) + "/" + scaling::padding_name(padding) + "/" +
                                    std::to_string(d));
                }
            }
        }
    }
    for (const std::string& name : names) {
        try {
            if (!measure_named(name)) {
                std::fprintf(stderr, "quibrel-0002-work: no such measurement: %s\n%s\n", name.c_str(), usage);
                return 2;
            }
        } catch (const std::exception& error) {
            std::fprintf(stderr, "quibrel-0002-work: %s: %s\n", name.c_str(), error.what());
            return 2;
        }
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}
