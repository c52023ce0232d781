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
// With QUIBREL_FINDS=DIR it keeps what a trial found in DIR, since an engine
// keeps only the inputs it deems new, and a crash: best.bin, the costliest
// input so far; best.log, a line per new best, the seconds since the epoch
// and its instructions; rung-<R>x.bin, the first input to reach each rung;
// and, for a question that records its maximum, max-90.bin and max-99.bin,
// the first to reach 90 % and 99 % of it. Each new best is a file written
// and renamed into place, so a reader never sees half of one; the best so
// far is read back from best.log, for the engines that run a trial in many
// processes one after another (AFL++'s forks).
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

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include <unistd.h>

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

const char* finds_dir() {
    static const char* const dir = [] {
        const char* value = std::getenv("QUIBREL_FINDS");
        return value != nullptr && value[0] != '\0' ? value : nullptr;
    }();
    return dir;
}

std::string in_finds(const char* name) {
    return std::string(finds_dir()) + "/" + name;
}

// The instructions of the last line of best.log, or 0.
long long logged_best() {
    std::FILE* log = std::fopen(in_finds("best.log").c_str(), "rb");
    if (log == nullptr) {
        return 0;
    }
    char tail[128] = {};
    std::fseek(log, 0, SEEK_END);
    const long end = std::ftell(log);
    std::fseek(log, end > 100 ? end - 100 : 0, SEEK_SET);
    const size_t got = std::fread(tail, 1, sizeof tail - 1, log);
    std::fclose(log);
    tail[got] = '\0';
    long long best = 0;
    for (char* line = tail; line != nullptr && *line != '\0';) {
        char* next = std::strchr(line, '\n');
        if (next == nullptr) {
            break; // a line still being written
        }
        *next = '\0';
        long long instructions = 0;
        if (std::sscanf(line, "%*f %lld", &instructions) == 1) {
            best = instructions;
        }
        line = next + 1;
    }
    return best;
}

void write_find(const char* name, const uint8_t* data, size_t size) {
    const std::string path = in_finds(name);
    const std::string part = path + ".part-" + std::to_string(getpid());
    std::FILE* file = std::fopen(part.c_str(), "wb");
    if (file == nullptr) {
        std::fprintf(stderr, "quibrel-0002-fuzz-canary-%s: cannot write %s\n", question().id, part.c_str());
        return;
    }
    const bool written = std::fwrite(data, 1, size, file) == size;
    if (std::fclose(file) != 0 || !written || std::rename(part.c_str(), path.c_str()) != 0) {
        std::fprintf(stderr, "quibrel-0002-fuzz-canary-%s: cannot write %s\n", question().id, path.c_str());
        std::remove(part.c_str());
    }
}

bool exists(const std::string& path) {
    return access(path.c_str(), F_OK) == 0;
}

void keep(const uint8_t* data, size_t size, long long instructions, double ratio) {
    static long long best = -1;
    if (finds_dir() == nullptr || instructions <= best) {
        return;
    }
    best = std::max(best, logged_best());
    if (instructions <= best) {
        return;
    }
    best = instructions;
    write_find("best.bin", data, size);
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    if (std::FILE* log = std::fopen(in_finds("best.log").c_str(), "ab")) {
        std::fprintf(log, "%lld.%03ld %lld\n", static_cast<long long>(now.tv_sec), now.tv_nsec / 1000000,
                     instructions);
        std::fclose(log);
    }
    for (int r = 0; r < question().rungCount; ++r) {
        char name[64];
        std::snprintf(name, sizeof name, "rung-%gx.bin", question().rungs[r]);
        if (ratio >= question().rungs[r] && !exists(in_finds(name))) {
            write_find(name, data, size);
        }
    }
    const long long maximum = question().maximum;
    const struct {
        const char* name;
        long long tenths; // of a per cent
    } shares[] = {{"max-90.bin", 900}, {"max-99.bin", 990}};
    for (const auto& share : shares) {
        if (maximum > 0 && instructions * 1000 >= maximum * share.tenths && !exists(in_finds(share.name))) {
            write_find(share.name, data, size);
        }
    }
}

template <typename Router> [[gnu::noinline]] int measured_query(Router& router) {
    return router.findRoute(scaling::FROM, scaling::TO, 0);
}

template <typename Router, typename Counting>
void ask(cost_signal::Form form, const canary::Model& model, const std::vector<int>& disabled,
         const uint8_t* data, size_t size) {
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
    keep(data, size, instructions, ratio);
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
        ask<DefectRouter, work_measure::CountingList>(cost_signal::Defect, canary::DEFECT, disabled, data,
                                                      size);
    } else if (std::strcmp(question().form, "fixed") == 0) {
        ask<FixedRouter, work_measure::CountingHashSet>(cost_signal::Fixed, canary::FIXED, disabled, data,
                                                        size);
    } else {
        ask<scaling::HardenedRouter, work_measure::CountingTable>(cost_signal::Hardened, canary::HARDENED,
                                                                  disabled, data, size);
    }
    return 0;
}
