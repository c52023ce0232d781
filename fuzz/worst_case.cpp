// Prints, as CSV (quantity,value), the most bucket nodes and instructions
// one query of the fixed form can cost with at most 61,380 bytes of input,
// worked out for this library's hash set and the fitted model of
// fuzz/work-model.csv, and what the query costs on INPUT, the input that is
// to meet it (fuzz/inputs/worst-fixed-flood.bin). fuzz/worst-case.md
// derives the bound; fuzz/results/maximum.csv is this program's output:
//   quibrel-0002-worst-case fuzz/inputs/worst-fixed-flood.bin > fuzz/results/maximum.csv

#include "worst_case.h"
#include "canary_model.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

void usage(std::FILE* to, const char* program) {
    std::fprintf(to, "usage: %s INPUT    (fuzz/inputs/worst-fixed-flood.bin in the repository)\n", program);
}

struct Bound {
    long long nodes = 0;
    long long instructions = 0;
};

// The most one query can cost when the chain of calls has `calls` links and
// the set holds `elements` distinct values whose table gives every region
// of the graph a bucket of its own. The disabled regions sit in their own
// buckets, each walked as often as the query tests it; every other value
// is walked at most as often as the bucket it lands in is tested, so at
// most as often as the most tested region is. The bucket of a tested region
// that is not disabled either stays empty, for the model's (negative) cost
// of an empty lookup, or takes values that a most tested bucket would have
// walked as often or more. A walk that runs off the end of the table costs
// less than one that doesn't, so none does.
Bound bound(const canary::Model& model, int calls, long long elements) {
    std::vector<int> disabled = scaling::report_disabled();
    if (calls < 15) {
        disabled.push_back(2 * calls + 1);
    }
    const worst_case::Tests tests = worst_case::tests_of(disabled);
    const long long most = *std::max_element(tests.times.begin(), tests.times.end());
    Bound b;
    long long placed = 0;
    for (int region = 0; region <= scaling::REGIONS; ++region) {
        const long long times = tests.times[static_cast<size_t>(region)];
        if (tests.present[static_cast<size_t>(region)]) {
            b.nodes += times;
            ++placed;
        } else if (times > 0) {
            b.instructions += std::max(model.empty * times, model.nodes * (times - most));
        }
    }
    b.nodes += most * (elements - placed);
    b.instructions += model.byCalls[calls] + model.nodes * b.nodes;
    return b;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        usage(stdout, argv[0]);
        return 0;
    }
    if (argc != 2 || argv[1][0] == '-') {
        usage(stderr, argv[0]);
        return 2;
    }
    std::ifstream file(argv[1], std::ios::binary);
    if (!file) {
        std::fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[1]);
        return 1;
    }
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const canary::Model& model = canary::FIXED;
    if (model.ends > 0 || model.empty > 0 || model.nodes <= 0) {
        std::fprintf(stderr,
                     "%s: the bound assumes a cost per node and none for an empty lookup or a walk "
                     "off the table's end\n",
                     argv[0]);
        return 1;
    }

    // Below some size the table is too small to give each region a bucket
    // of its own; there a query walks at most its tests times the elements.
    const long long elements =
        static_cast<long long>(scaling::report_disabled().size()) + worst_case::MOST_VALUES;
    const std::vector<size_t> counts = worst_case::bucket_counts(static_cast<int>(elements));
    long long separate = 1;
    for (long long size = 1; size <= elements; ++size) {
        const std::unordered_set<int> set = scaling::set_of_size(static_cast<int>(size));
        std::vector<size_t> buckets;
        for (int region = 2; region <= scaling::REGIONS; ++region) {
            buckets.push_back(set.bucket(region));
        }
        std::sort(buckets.begin(), buckets.end());
        const bool shared = std::adjacent_find(buckets.begin(), buckets.end()) != buckets.end();
        // The table changes size only at a rehash: the same up to the next.
        while (size < elements &&
               counts[static_cast<size_t>(size) + 1] == counts[static_cast<size_t>(size)]) {
            ++size;
        }
        if (shared) {
            separate = size + 1;
        }
    }
    const work_measure::Counts report =
        work_measure::count_query<work_measure::CountingHashSet>(scaling::report_disabled());
    Bound full = bound(model, 15, elements);
    Bound cut;
    for (int calls = 1; calls < 15; ++calls) {
        const Bound b = bound(model, calls, elements);
        cut.nodes = std::max(cut.nodes, b.nodes);
        cut.instructions = std::max(cut.instructions, b.instructions);
    }
    const long long small = report.tests * (separate - 1);
    const long long smallInstructions =
        *std::max_element(std::begin(model.byCalls), std::end(model.byCalls)) + model.nodes * small;

    const std::vector<int> disabled =
        work_measure::disabled_for(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    const work_measure::Counts worst = work_measure::count_query<work_measure::CountingHashSet>(disabled);
    const long long worstInstructions = canary::instructions(model, worst);
    const long long base = canary::baseline<work_measure::CountingHashSet>(model);
    const long long most = std::max({full.instructions, cut.instructions, smallInstructions});

    std::printf("quantity,value\n");
    std::printf("bytes,%d\n", 4 * worst_case::MOST_VALUES);
    std::printf("elements,%lld\n", elements);
    std::printf("buckets,%zu\n", counts.back());
    std::printf("separate_buckets_from,%lld\n", separate);
    std::printf("tests,%lld\n", report.tests);
    std::printf("nodes_bound,%lld\n", std::max({full.nodes, cut.nodes, small}));
    std::printf("nodes_bound_cut_chain,%lld\n", cut.nodes);
    std::printf("instructions_per_node,%lld\n", model.nodes);
    std::printf("instructions_per_empty_lookup,%lld\n", model.empty);
    std::printf("instructions_calls_15,%lld\n", model.byCalls[15]);
    std::printf("instructions_bound,%lld\n", most);
    std::printf("instructions_bound_cut_chain,%lld\n", cut.instructions);
    std::printf("baseline_instructions,%lld\n", base);
    std::printf("ratio_bound,%.2f\n", static_cast<double>(most) / static_cast<double>(base));
    std::printf("input_bytes,%zu\n", bytes.size());
    std::printf("input_nodes,%lld\n", worst.nodes);
    std::printf("input_empty_lookups,%lld\n", worst.empty);
    std::printf("input_walks_off_the_end,%lld\n", worst.ends);
    std::printf("input_instructions,%lld\n", worstInstructions);
    std::printf("input_ratio,%.2f\n", static_cast<double>(worstInstructions) / static_cast<double>(base));
    return std::fflush(stdout) == 0 ? 0 : 1;
}
