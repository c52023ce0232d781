// Cost fuzz target: the input is disabled values added to the report's own,
// and the cost to maximise is that of the report's query on each form.
//
// Input format: the whole input is a sequence of int32 values, little-endian,
// four bytes each; a last group of fewer than four bytes is ignored. The
// values are appended to the report's 15 disabled regions (2, 4, ..., 30) on
// its 30-region graph. Each form is built over that list and answers
// findRoute(1, 30, 0) once, in a call of its own (measured_query), so that
// a profiler can cost each form apart. Region 30 stays disabled whatever
// the input, so every form must answer 32000 ("no route"); any other answer
// aborts.
//
// fuzz/inputs/ holds ordinary and crafted inputs in this format.
//
// With QUIBREL_COST_FED, as quibrel-0002-fuzz-cost-fed, it also feeds the
// cost signal (cost_signal.h) with each form's work.

#include "cost_signal.h"
#include "work_measure.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// Out of line, so that callgrind's --toggle-collect can count one form's
// query alone.
template <typename Router> [[gnu::noinline]] int measured_query(Router& router) {
    return router.findRoute(scaling::FROM, scaling::TO, 0);
}

template <typename Router> void query(const char* form, const std::vector<int>& disabled) {
    Router router(scaling::REGIONS, disabled);
    const int answer = measured_query(router);
    if (answer != scaling::NO_ROUTE) {
        std::fprintf(stderr, "quibrel-0002-fuzz-cost: %s answered %d, not %d, with %zu disabled values\n",
                     form, answer, scaling::NO_ROUTE, disabled.size());
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<int> disabled = work_measure::disabled_for(data, size);
    query<DefectRouter>("defect", disabled);
    query<FixedRouter>("fixed", disabled);
    query<scaling::HardenedRouter>("hardened", disabled);
    if (QUIBREL_COST_FED) {
        cost_signal::record(cost_signal::Defect,
                            canary::query_instructions<work_measure::CountingList>(canary::DEFECT, disabled));
        cost_signal::record(cost_signal::Fixed, canary::query_instructions<work_measure::CountingHashSet>(
                                                    canary::FIXED, disabled));
        cost_signal::record(cost_signal::Hardened, canary::query_instructions<work_measure::CountingTable>(
                                                       canary::HARDENED, disabled));
    }
#if QUIBREL_HAVE_SEEDED
    query<scaling::SeededRouter>("seeded", disabled);
#endif
    return 0;
}
