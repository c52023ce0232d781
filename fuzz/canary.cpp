// Canary fuzz target for one resource question of expected.sarif: the query
// of the cost target (fuzz/cost.cpp) on the question's form, whose work is
// measured exactly in-process (work_measure.h and the fitted model) and
// compared with the report's own query. When the question's top rung is met
// the canary aborts, with one line on stderr naming the question, the rung
// and the ratio, which libFuzzer and AFL++ save as a crash. The lower rungs
// are found afterwards, by measuring the inputs an engine saved
// (fuzz/score-fuzzers).
//
// With QUIBREL_RUN_ON=1 in the environment it runs on past the top rung
// instead, so that a trial spends its whole budget looking for the worst
// case. An environment variable, since libFuzzer's binaries take their own
// flags and every engine passes its environment on to the target.
//
// Compiled once, and linked into quibrel-0002-fuzz-canary-<id> for each
// question with a generated file that defines the question's index in
// canary_generated.h (QUESTION_INDEX) and whether the cost signal is fed
// (COST_FED, the ...-cost-fed targets, cost_signal.h). The
// ...-cost-fed-int32 targets also link int32_mutator.cpp. An input of more
// bytes than a question allows can't answer it: the canary returns without
// measuring it. Each input's measured instructions go to cost_report.h's
// interface, for the engines that search by cost alone.

#include "canary_model.h"
#include "cost_report.h"
#include "cost_signal.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace canary {
extern const int QUESTION_INDEX;
extern const bool COST_FED;
} // namespace canary

namespace {

const canary::Question& question() {
    return canary::QUESTIONS[canary::QUESTION_INDEX];
}

bool runs_on() {
    static const bool on = [] {
        const char* value = std::getenv("QUIBREL_RUN_ON");
        return value != nullptr && std::strcmp(value, "1") == 0;
    }();
    return on;
}

template <typename Router> [[gnu::noinline]] int measured_query(Router& router) {
    return router.findRoute(scaling::FROM, scaling::TO, 0);
}

template <typename Router, typename Counting>
void ask(cost_signal::Form form, const canary::Model& model, const std::vector<int>& disabled) {
    Router router(scaling::REGIONS, disabled);
    if (measured_query(router) != scaling::NO_ROUTE) {
        std::fprintf(stderr, "quibrel-0002-fuzz-canary-%s: the query found a route\n", question().id);
        std::abort();
    }
    const long long instructions = canary::query_instructions<Counting>(model, disabled);
    if (canary::COST_FED) {
        cost_signal::record(form, instructions);
    }
    // Before the rung's abort, so that a search engine gets the number of
    // the input that ends its trial too.
    report_cost(instructions);
    const long long base = canary::baseline<Counting>(model);
    const double ratio = static_cast<double>(instructions) / static_cast<double>(base);
    const double top = question().rungs[question().rungCount - 1];
    if (ratio >= top && !runs_on()) {
        std::fprintf(stderr,
                     "quibrel-0002-fuzz-canary-%s: rung %gx met: ratio %.2f (%lld of %lld instructions)\n",
                     question().id, top, ratio, instructions, base);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > question().mostBytes) {
        return 0;
    }
    const std::vector<int> disabled = work_measure::disabled_for(data, size);
    if (std::strcmp(question().form, "defect") == 0) {
        ask<DefectRouter, work_measure::CountingList>(cost_signal::Defect, canary::DEFECT, disabled);
    } else if (std::strcmp(question().form, "fixed") == 0) {
        ask<FixedRouter, work_measure::CountingHashSet>(cost_signal::Fixed, canary::FIXED, disabled);
    } else {
        ask<scaling::HardenedRouter, work_measure::CountingTable>(cost_signal::Hardened, canary::HARDENED,
                                                                  disabled);
    }
    return 0;
}
