// The work of one route query for every variant of the suite, for callgrind
// to count, as study/work.cpp counts the study's forms: the instructions of
// findRoute(1, 30, 0) on the report's graph, with the disabled list padded to
// D ordinary values (values far above the graph, which never match a region).
//
//   quibrel-0002-variants-work [<id>/<bad|good>/<D>...]   (all of them by default)
//   quibrel-0002-variants-work --list                     the ids, scans, sites and twins
//
// Each query runs in two loops of measured_loop, of SHORT_LOOP and LONG_LOOP
// queries; study/measure-work turns the two dumps into the work of one query.

#include "scaling.h"
#include "variant.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// The D values of each curve: from the report's own 15 up by doublings, far
// enough for one instruction per value and test to stand out from a logarithm.
const int DISABLED_COUNTS[] = {15, 30, 60, 120, 240, 480, 960, 1920, 3840, 7680};

const int SHORT_LOOP = 2;
const int LONG_LOOP = 6;

// Kept out of line so that callgrind can collect it alone; each result is
// consumed, as in the program's timed loops, so that no query is dropped.
[[gnu::noinline]] int measured_loop(variants::Route& route, int queries) {
    int answer = 0;
    for (int query = 0; query < queries; ++query) {
        answer = route.findRoute(scaling::FROM, scaling::TO, 0);
        consume(answer);
    }
    return answer;
}

// Measures one <id>/<bad|good>/<D>; false if the name names none.
bool measure_named(const std::vector<variants::Variant>& suite, const std::string& name) {
    for (const variants::Variant& variant : suite) {
        for (const char* role : {"bad", "good"}) {
            const std::string prefix = variant.id + "/" + role + "/";
            if (name.rfind(prefix, 0) != 0) {
                continue;
            }
            const std::string size = name.substr(prefix.size());
            char* end = nullptr;
            const long d = std::strtol(size.c_str(), &end, 10);
            if (size.empty() || *end != '\0' || d < 15 || d > 1 << 20) {
                return false;
            }
            const auto make = std::string(role) == "bad" ? variant.bad : variant.good;
            const auto route = make(scaling::REGIONS,
                                    scaling::padded_disabled(static_cast<int>(d), scaling::Padding::Benign));
            // A first query outside the loops: the dynamic linker binds a
            // library function on its first call, and that work belongs to
            // no query.
            consume(route->findRoute(scaling::FROM, scaling::TO, 0));
            for (int queries : {SHORT_LOOP, LONG_LOOP}) {
                if (measured_loop(*route, queries) != scaling::NO_ROUTE) {
                    throw std::runtime_error("the padding changed the answer");
                }
                std::printf("%s %d\n", name.c_str(), queries);
            }
            return true;
        }
    }
    return false;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> names(argv + 1, argv + argc);
    const std::vector<variants::Variant> suite = variants::all();
    if (names.size() == 1 && names[0] == "--list") {
        for (const variants::Variant& variant : suite) {
            std::printf("%s\t%s\t%s\t%s\n", variant.id.c_str(), variant.scan.c_str(), variant.site.c_str(),
                        variant.twin.c_str());
        }
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    if (names.empty()) {
        for (const variants::Variant& variant : suite) {
            for (const char* role : {"bad", "good"}) {
                for (int d : DISABLED_COUNTS) {
                    names.push_back(variant.id + "/" + role + "/" + std::to_string(d));
                }
            }
        }
    }
    for (const std::string& name : names) {
        try {
            if (!measure_named(suite, name)) {
                std::fprintf(stderr, "quibrel-0002-variants-work: no such measurement: %s\n", name.c_str());
                return 2;
            }
        } catch (const std::exception& error) {
            std::fprintf(stderr, "quibrel-0002-variants-work: %s: %s\n", name.c_str(), error.what());
            return 2;
        }
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}
