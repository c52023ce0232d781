// How the cost of one route query grows with the number of disabled regions,
// for each way of holding them, under ordinary and under crafted values.
//
// Every benchmark times findRoute(1, 30, 0) on the report's graph (30 regions,
// every even one disabled) with the disabled list padded to D values. Names
// read <form>/<padding>/<D>; each family also reports its fitted complexity.

#include "scaling.h"

#include <benchmark/benchmark.h>

#include <map>
#include <utility>
#include <vector>

namespace {

using scaling::Padding;

// From the report's own D = 15 up by factors of 4, far enough for a linear
// cost to stand out from a flat one by three orders of magnitude.
const std::vector<int> DISABLED_COUNTS = {15, 60, 240, 960, 3840, 15360};

// Padding a long list takes a while, so each is made once and shared by the
// three forms.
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
    state.SetComplexityN(size);
    state.counters["D"] = size;
}

// A family is one form under one padding, run at every D, with its
// complexity fitted over them.
void study_family(benchmark::internal::Benchmark* family) {
    for (int size : DISABLED_COUNTS) {
        family->Arg(size);
    }
    family->Unit(benchmark::kMicrosecond)->Complexity();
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

BENCHMARK_CAPTURE(defect, benign, Padding::Benign)->Apply(study_family);
BENCHMARK_CAPTURE(defect, adversarial, Padding::Adversarial)->Apply(study_family);
BENCHMARK_CAPTURE(fixed, benign, Padding::Benign)->Apply(study_family);
BENCHMARK_CAPTURE(fixed, adversarial, Padding::Adversarial)->Apply(study_family);
BENCHMARK_CAPTURE(hardened, benign, Padding::Benign)->Apply(study_family);
BENCHMARK_CAPTURE(hardened, adversarial, Padding::Adversarial)->Apply(study_family);

} // namespace

BENCHMARK_MAIN();
