// The work of every variant of the suite, for callgrind to count, as
// study/work.cpp counts the study's forms:
//   - the membership family: the instructions of the report's query
//     findRoute(1, N, 0) on the program's graph of N regions, every even one
//     disabled and the list padded to D ordinary values (values far above
//     the graph, which never match a region); N is the report's 30, or
//     another, since the query makes N/2 - 1 tests that find nothing;
//   - every other family: the instructions of one run of the form's
//     workload on its family's input of size n.
//
//   quibrel-0002-variants-work [NAME...]   (all of them by default), where NAME is
//     <id>/<bad|good>/<D>        a membership form on the report's graph
//     <id>/<bad|good>/<D>/<N>    a membership form on a graph of N regions
//     <id>/<bad|good>/<n>        a form of another family
//   quibrel-0002-variants-work --list      family, id, how, where, and the twin, a line each
//   quibrel-0002-variants-work --names     every NAME it measures by default, a line each
//   quibrel-0002-variants-work --families  each family's slug, name and the growth its
//                                          workload needs (the exponent of its size)
//
// Each measurement runs in two loops of measured_loop, of a short and a long
// count of runs, after one run outside them; variants/count-work turns the
// two dumps into the work of one run.

#include "family.h"
#include "routers.h"
#include "scaling.h"
#include "variant.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

const char* const USAGE = "usage: quibrel-0002-variants-work [--list | --names | --families | "
                          "<id>/<bad|good>/<size>[/<regions>]...]";

// The D values of each membership curve: from the report's own 15 up by
// doublings, far enough for one instruction per value and test to stand out
// from a logarithm.
const int DISABLED_COUNTS[] = {15, 30, 60, 120, 240, 480, 960, 1920, 3840, 7680};

// The second graph of the membership curves: twice the report's regions, so
// 29 tests find nothing instead of 14. Its D starts at its own 30 evens.
const int MORE_REGIONS = 60;

// A run of a quadratic workload at its largest size costs tens of millions
// of instructions, so the family loops are short; their difference is still
// exactly one run.
const int MEMBERSHIP_LOOPS[] = {2, 6};
const int FAMILY_LOOPS[] = {1, 2};

// The program's own pair, the suite's baseline, measured as every variant
// is; its file is the program, so it registers here rather than in a file of
// the suite.
const variants::Registration baseline_registration(variants::Variant{
    "CWE407_list_loop__01", "a hand loop over a std::list", "a helper in the same file",
    "std::unordered_set::find", &variants::make_route<DefectRouter>, &variants::make_route<FixedRouter>});

// Kept out of line so that callgrind can collect each alone; each result is
// consumed, as in the program's timed loops, so that no run is dropped.
[[gnu::noinline]] int measured_loop(variants::Route& route, int regions, int queries) {
    int answer = 0;
    for (int query = 0; query < queries; ++query) {
        answer = route.findRoute(scaling::FROM, regions, 0);
        consume(answer);
    }
    return answer;
}

[[gnu::noinline]] void measured_loop(variants::Workload& workload, int runs) {
    for (int run = 0; run < runs; ++run) {
        workload.run();
    }
}

bool parse_size(const std::string& text, long least, long& value) {
    char* end = nullptr;
    value = std::strtol(text.c_str(), &end, 10);
    return !text.empty() && *end == '\0' && value >= least && value <= 1 << 20;
}

void measure_membership(const variants::Variant& variant, const std::string& name, const std::string& role,
                        int d, int regions) {
    const auto make = role == "bad" ? variant.bad : variant.good;
    const auto route = make(regions, scaling::padded_disabled(d, scaling::Padding::Benign, regions));
    // A first query outside the loops: the dynamic linker binds a library
    // function on its first call, and that work belongs to no query.
    consume(route->findRoute(scaling::FROM, regions, 0));
    for (int queries : MEMBERSHIP_LOOPS) {
        if (measured_loop(*route, regions, queries) != scaling::NO_ROUTE) {
            throw std::runtime_error("the padding changed the answer");
        }
        std::printf("%s %d\n", name.c_str(), queries);
    }
}

void measure_family(const variants::FamilyVariant& variant, const std::string& name, const std::string& role,
                    int n) {
    const auto workload = (role == "bad" ? variant.bad : variant.good)(n);
    workload->run();
    for (int runs : FAMILY_LOOPS) {
        measured_loop(*workload, runs);
        std::printf("%s %d\n", name.c_str(), runs);
    }
}

// Measures one NAME; false if it names nothing.
bool measure_named(const std::string& name) {
    const size_t first = name.find('/');
    const size_t second = first == std::string::npos ? first : name.find('/', first + 1);
    if (second == std::string::npos) {
        return false;
    }
    const std::string id = name.substr(0, first);
    const std::string role = name.substr(first + 1, second - first - 1);
    std::string size = name.substr(second + 1);
    std::string regions;
    const size_t third = size.find('/');
    if (third != std::string::npos) {
        regions = size.substr(third + 1);
        size.resize(third);
    }
    if (role != "bad" && role != "good") {
        return false;
    }
    long value = 0;
    long graph = scaling::REGIONS;
    for (const variants::Variant& variant : variants::all()) {
        if (variant.id == id) {
            // The graph's even regions are all disabled, so D holds them.
            if (!(regions.empty() || parse_size(regions, 2, graph)) || graph % 2 != 0 ||
                graph / 2 - 1 > search::DEPTH_BOUND || !parse_size(size, graph / 2, value)) {
                return false;
            }
            measure_membership(variant, name, role, static_cast<int>(value), static_cast<int>(graph));
            return true;
        }
    }
    for (const variants::FamilyVariant& variant : variants::families()) {
        if (variant.id == id) {
            if (!regions.empty() || !parse_size(size, 1, value)) {
                return false;
            }
            measure_family(variant, name, role, static_cast<int>(value));
            return true;
        }
    }
    return false;
}

std::vector<std::string> every_name() {
    std::vector<std::string> names;
    for (const variants::Variant& variant : variants::all()) {
        for (const char* role : {"bad", "good"}) {
            for (int regions : {scaling::REGIONS, MORE_REGIONS}) {
                for (int d : DISABLED_COUNTS) {
                    if (d >= regions / 2) {
                        names.push_back(variant.id + "/" + role + "/" + std::to_string(d) + "/" +
                                        std::to_string(regions));
                    }
                }
            }
        }
    }
    for (const variants::FamilyVariant& variant : variants::families()) {
        for (const char* role : {"bad", "good"}) {
            for (int n : variant.sizes) {
                names.push_back(variant.id + "/" + role + "/" + std::to_string(n));
            }
        }
    }
    return names;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> names(argv + 1, argv + argc);
    if (names.size() == 1 && (names[0] == "--help" || names[0] == "-h")) {
        std::puts(USAGE);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    if (names.size() == 1 && names[0] == "--list") {
        for (const variants::Variant& variant : variants::all()) {
            std::printf("membership\t%s\t%s\t%s\t%s\n", variant.id.c_str(), variant.scan.c_str(),
                        variant.site.c_str(), variant.twin.c_str());
        }
        for (const variants::FamilyVariant& variant : variants::families()) {
            std::printf("%s\t%s\t%s\t%s\t%s\n", variant.family.c_str(), variant.id.c_str(),
                        variant.how.c_str(), variant.site.c_str(), variant.twin.c_str());
        }
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    if (names.size() == 1 && names[0] == "--families") {
        // The membership family's measure is the cost of one test, which
        // needs no growth with D at all.
        std::printf("membership\tthe membership test\t0\n");
        std::string last;
        for (const variants::FamilyVariant& variant : variants::families()) {
            if (variant.family != last) {
                std::printf("%s\t%s\t%g\n", variant.family.c_str(), variant.familyName.c_str(),
                            variant.needs);
                last = variant.family;
            }
        }
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    if (names.size() == 1 && names[0] == "--names") {
        for (const std::string& name : every_name()) {
            std::puts(name.c_str());
        }
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    if (names.empty()) {
        names = every_name();
    }
    for (const std::string& name : names) {
        try {
            if (!measure_named(name)) {
                std::fprintf(stderr, "quibrel-0002-variants-work: no such measurement: %s\n%s\n",
                             name.c_str(), USAGE);
                return 2;
            }
        } catch (const std::exception& error) {
            std::fprintf(stderr, "quibrel-0002-variants-work: %s: %s\n", name.c_str(), error.what());
            return 1;
        }
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}
