// Prints, for each input file of the cost target, what each form's one query
// walks (work_measure.h), then the instructions the fitted model makes of it
// and their ratio to the report's own query, as CSV:
//   input,form,calls,tests,matches,elements,nodes,empty,ends,instructions,ratio
// fuzz/fit-work-model fits callgrind's instructions to the counts, and
// fuzz/score-fuzzers measures the inputs engines saved by the ratio.
//   quibrel-0002-work-counts FILE...

#include "canary_model.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

template <typename Counting>
void print(const std::string& input, const char* form, const canary::Model& model,
           const std::vector<int>& disabled) {
    const work_measure::Counts c = work_measure::count_query<Counting>(disabled);
    const long long instructions = canary::instructions(model, c);
    std::printf("%s,%s,%lld,%lld,%lld,%lld,%lld,%lld,%lld,%lld,%.4f\n", input.c_str(), form, c.calls, c.tests,
                c.matches, c.elements, c.nodes, c.empty, c.ends, instructions,
                static_cast<double>(instructions) / static_cast<double>(canary::baseline<Counting>(model)));
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        std::printf("usage: %s FILE...\n", argv[0]);
        return 0;
    }
    if (argc < 2 || argv[1][0] == '-') {
        std::fprintf(stderr, "usage: %s FILE...\n", argv[0]);
        return 2;
    }
    std::printf("input,form,calls,tests,matches,elements,nodes,empty,ends,instructions,ratio\n");
    for (int i = 1; i < argc; ++i) {
        std::ifstream file(argv[i], std::ios::binary);
        if (!file) {
            std::fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[i]);
            return 1;
        }
        const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        const std::vector<int> disabled =
            work_measure::disabled_for(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        const std::string name = std::filesystem::path(argv[i]).filename();
        print<work_measure::CountingList>(name, "defect", canary::DEFECT, disabled);
        print<work_measure::CountingHashSet>(name, "fixed", canary::FIXED, disabled);
        print<work_measure::CountingTable>(name, "hardened", canary::HARDENED, disabled);
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}
