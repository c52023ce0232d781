// Writes the cost target's inputs, in its format (int32, little-endian):
//   DIR/<padding>-<D>.bin  for D = 960 and 15360, the study's benign and
//                          adversarial paddings of the report's disabled
//                          list: the D - 15 values after the report's own
//   DIR/worst-fixed-flood.bin  the values that make the fixed form's query
//                          walk the most nodes any 61,380 bytes can make it
//                          walk (worst_case.h, fuzz/worst-case.md)
//   DIR/fit/*.bin          small inputs that vary what a query's work
//                          depends on (the calls an odd disabled region cuts
//                          off, repeated and colliding values), for fitting
//                          the canaries' measure of work (fuzz/fit-work-model)
// The adversarial and colliding values are worked out from this standard
// library's hash set, as the study's are.

#include "int32_codec.h"
#include "scaling.h"
#include "worst_case.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

void usage(std::FILE* to, const char* program) {
    std::fprintf(to, "usage: %s DIR    (fuzz/inputs in the repository)\n", program);
}

bool write(const char* program, const std::string& path, const std::vector<int>& values) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!(file << int32_codec::encode(values)) || !file.flush()) {
        std::fprintf(stderr, "%s: cannot write %s\n", program, path.c_str());
        return false;
    }
    std::printf("wrote %s: %zu values\n", path.c_str(), values.size());
    return true;
}

// `count` values above the graph that share the bucket of `region` in a set
// of 15 + count values.
std::vector<int> colliding(int region, int count) {
    const std::unordered_set<int> set = scaling::set_of_size(15 + count);
    std::vector<int> values;
    for (int value = scaling::REGIONS + 1; static_cast<int>(values.size()) < count; ++value) {
        if (set.bucket(value) == set.bucket(region)) {
            values.push_back(value);
        }
    }
    return values;
}

std::vector<std::pair<std::string, std::vector<int>>> fit_inputs() {
    std::vector<int> mixed = scaling::padded_disabled(240, scaling::Padding::Adversarial);
    mixed.erase(mixed.begin(), mixed.begin() + 15);
    mixed.resize(100);
    for (int value = 1 << 24; mixed.size() < 200; value += 7) {
        mixed.push_back(value);
    }
    std::vector<std::pair<std::string, std::vector<int>>> inputs = {
        {"empty", {}},
        {"region-1-and-repeats", {1, 4, 4, 4, 30, 0, -1}},
        {"collide-3", colliding(3, 8)},
        {"collide-29", colliding(29, 20)},
        {"mixed-200", mixed},
    };
    // Disabling an odd region cuts the query's chain of calls 1, 3, 5, ...
    // short: one input for each length of the chain.
    for (int region = 3; region < scaling::REGIONS; region += 2) {
        inputs.push_back({"cut-" + std::to_string(region), {region}});
    }
    return inputs;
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
    const std::string dir = argv[1];
    std::error_code error;
    std::filesystem::create_directories(dir + "/fit", error);
    const size_t reportCount = scaling::report_disabled().size();
    for (int d : {960, 15360}) {
        for (scaling::Padding padding : {scaling::Padding::Benign, scaling::Padding::Adversarial}) {
            std::vector<int> values = scaling::padded_disabled(d, padding);
            values.erase(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(reportCount));
            if (!write(argv[0], dir + "/" + scaling::padding_name(padding) + "-" + std::to_string(d) + ".bin",
                       values)) {
                return 1;
            }
        }
    }
    if (!write(argv[0], dir + "/worst-fixed-flood.bin", worst_case::flood())) {
        return 1;
    }
    for (const auto& [name, values] : fit_inputs()) {
        std::string path = dir;
        path.append("/fit/").append(name).append(".bin");
        if (!write(argv[0], path, values)) {
            return 1;
        }
    }
    return 0;
}
