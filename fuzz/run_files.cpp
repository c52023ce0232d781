// The entry point of a fuzz target outside libFuzzer: runs the target once
// on each file named on the command line, and on each file in each directory
// named, as libFuzzer's own binaries do with their file arguments. This is
// what AFL-style tools (a file argument, @@) and a plain shell run.
//   quibrel-0002-fuzz-agree FILE|DIR...
// A cost-fed target (cost_signal.h) keeps its signal in the section that
// libFuzzer reads; here, with QUIBREL_SHOW_COUNTERS=1 in the environment,
// each input's lit counters are printed after it runs, "FILE: I J ...".

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

// The linker's bounds of the counters' section, where a target has one: the
// names are the linker's, reserved as they are.
extern "C" __attribute__((weak))
uint8_t __start___libfuzzer_extra_counters[]; // NOLINT(bugprone-reserved-identifier)
extern "C" __attribute__((weak))
uint8_t __stop___libfuzzer_extra_counters[]; // NOLINT(bugprone-reserved-identifier)

namespace {

void usage(std::FILE* to, const char* program) {
    std::fprintf(to, "usage: %s FILE|DIR...\n", program);
}

void show_counters(const std::filesystem::path& path) {
    uint8_t* begin = __start___libfuzzer_extra_counters;
    // The two bounds are one section's, though the compiler sees two arrays.
    const size_t size = begin == nullptr ? 0
                                         : reinterpret_cast<uintptr_t>(__stop___libfuzzer_extra_counters) -
                                               reinterpret_cast<uintptr_t>(begin);
    std::printf("%s:", path.c_str());
    for (size_t i = 0; i < size; ++i) {
        if (begin[i] != 0) {
            std::printf(" %zu", i);
            begin[i] = 0;
        }
    }
    std::printf("\n");
}

bool run_file(const std::filesystem::path& path, bool showCounters) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        std::fprintf(stderr, "%s: cannot read\n", path.c_str());
        return false;
    }
    const std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    if (showCounters) {
        show_counters(path);
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        usage(stdout, argv[0]);
        return 0;
    }
    if (argc < 2 || (argv[1][0] == '-' && argv[1][1] != '\0')) {
        usage(stderr, argv[0]);
        return 2;
    }
    const char* show = std::getenv("QUIBREL_SHOW_COUNTERS");
    const bool showCounters = show != nullptr && std::strcmp(show, "1") == 0;
    bool ok = true;
    size_t runs = 0;
    auto run = [&](const std::filesystem::path& path) {
        if (run_file(path, showCounters)) {
            ++runs;
        } else {
            ok = false;
        }
    };
    for (int i = 1; i < argc; ++i) {
        const std::filesystem::path argument(argv[i]);
        std::error_code error;
        if (std::filesystem::is_directory(argument, error)) {
            for (const auto& entry : std::filesystem::directory_iterator(argument)) {
                if (entry.is_regular_file()) {
                    run(entry.path());
                }
            }
        } else {
            run(argument);
        }
    }
    std::printf("ran %zu inputs\n", runs);
    return ok ? 0 : 1;
}
