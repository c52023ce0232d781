// How the cost of one route query grows with the number of disabled regions,
// for each way of holding them, under ordinary and under crafted values.
//
// Every benchmark times findRoute(1, 30, 0) on the report's graph (30 regions,
// every even one disabled) with the disabled list padded to D values. Names
// read <form>/<padding>/<D>.

#include "scaling.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

namespace {

using scaling::Padding;

// Padding a long list takes a while, so each is made once and shared by the
// forms.
const std::vector<int>& disabled_list(int size, Padding padding) {
    static std::map<std::pair<int, Padding>, std::vector<int>> lists;
    auto found = lists.find({size, padding});
    if (found == lists.end()) {
        found = lists.emplace(std::make_pair(size, padding), scaling::padded_disabled(size, padding)).first;
    }
    return found->second;
}

template <typename Router> void route_query(benchmark::State& state, Padding padding) {
    const int size = static_cast<int>(state.range(0));
    Router router(scaling::REGIONS, disabled_list(size, padding));
    if (router.findRoute(scaling::FROM, scaling::TO, 0) != scaling::NO_ROUTE) {
        state.SkipWithError("the padding changed the answer");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(router.findRoute(scaling::FROM, scaling::TO, 0));
    }
    state.counters["D"] = size;
}

// A family is one form under one padding, run at every D. No complexity
// class is fitted here: the work curve (study/work) gives each form's cost
// exactly, and study/summary.gp fits the slope of these times.
void study_family(benchmark::internal::Benchmark* family) {
    for (int size : scaling::DISABLED_COUNTS) {
        family->Arg(size);
    }
    family->Unit(benchmark::kMicrosecond);
}

// The list scan of the program's defective form.
void defect(benchmark::State& state, Padding padding) {
    route_query<DefectRouter>(state, padding);
}
// The program's fixed form: a hash set, O(1) on average, O(D) when flooded.
void fixed(benchmark::State& state, Padding padding) {
    route_query<FixedRouter>(state, padding);
}
// A table indexed by region: O(1) for any values.
void hardened(benchmark::State& state, Padding padding) {
    route_query<scaling::HardenedRouter>(state, padding);
}
#if QUIBREL_HAVE_SEEDED
// Abseil's flat_hash_set, whose hash is seeded per process.
void seeded(benchmark::State& state, Padding padding) {
    route_query<scaling::SeededRouter>(state, padding);
}
#endif

BENCHMARK_CAPTURE(defect, benign, Padding::Benign)->Apply(study_family);
BENCHMARK_CAPTURE(defect, adversarial, Padding::Adversarial)->Apply(study_family);
BENCHMARK_CAPTURE(fixed, benign, Padding::Benign)->Apply(study_family);
BENCHMARK_CAPTURE(fixed, adversarial, Padding::Adversarial)->Apply(study_family);
BENCHMARK_CAPTURE(hardened, benign, Padding::Benign)->Apply(study_family);
BENCHMARK_CAPTURE(hardened, adversarial, Padding::Adversarial)->Apply(study_family);
#if QUIBREL_HAVE_SEEDED
BENCHMARK_CAPTURE(seeded, benign, Padding::Benign)->Apply(study_family);
BENCHMARK_CAPTURE(seeded, adversarial, Padding::Adversarial)->Apply(study_family);
#endif

const char* const USAGE = "usage: quibrel-0002-scaling [--benchmark_filter=REGEX] [BENCHMARK FLAGS...]";

} // namespace

// Google Benchmark's own main, but for its answers: --help begins with a
// usage line, and an argument it doesn't know is a usage error, status 2.
int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::puts(USAGE);
            benchmark::PrintDefaultHelp();
            return 0;
        }
    }
    benchmark::Initialize(&argc, argv);
    if (argc > 1) {
        std::fprintf(stderr, "quibrel-0002-scaling: not a benchmark flag: %s\n%s\n", argv[1], USAGE);
        return 2;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
