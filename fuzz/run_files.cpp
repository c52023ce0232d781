// The entry point of a fuzz target outside libFuzzer: runs the target once
// on each file named on the command line, and on each file in each directory
// named, as libFuzzer's own binaries do with their file arguments. This is
// what AFL-style tools (a file argument, @@) and a plain shell run.
//   quibrel-0002-fuzz-agree FILE|DIR...
//   quibrel-0002-fuzz-canary-QUESTION --cost-pipe
// --cost-pipe is the interface of the engines that search by cost alone
// (cost_report.h): it reads frames from stdin, each a byte count (uint32,
// little-endian) and that many bytes, runs the target on each, and answers
// each with one line on stdout, the cost the target reported for it, or
// "none" where it reported none. A target that aborts after its answer
// ends the stream, which is the engine's find.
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
    std::fprintf(to, "usage: %s FILE|DIR... | --cost-pipe\n", program);
}

bool piping = false;
bool reported = false;

// No input of the targets comes near this; a larger count is a broken stream.
const uint32_t MOST_FRAME_BYTES = 1U << 26;

int cost_pipe(const char* program) {
    piping = true;
    std::vector<uint8_t> bytes;
    for (;;) {
        uint8_t header[4];
        const size_t got = std::fread(header, 1, sizeof header, stdin);
        if (got == 0 && std::feof(stdin)) {
            return 0;
        }
        if (got != sizeof header) {
            std::fprintf(stderr, "%s: the stream ended inside a frame's byte count\n", program);
            return 1;
        }
        const uint32_t size = static_cast<uint32_t>(header[0]) | static_cast<uint32_t>(header[1]) << 8 |
                              static_cast<uint32_t>(header[2]) << 16 | static_cast<uint32_t>(header[3]) << 24;
        if (size > MOST_FRAME_BYTES) {
            std::fprintf(stderr, "%s: a frame of %u bytes, more than the %u a frame may hold\n", program,
                         size, MOST_FRAME_BYTES);
            return 1;
        }
        bytes.resize(size);
        if (std::fread(bytes.data(), 1, size, stdin) != size) {
            std::fprintf(stderr, "%s: the stream ended inside a frame\n", program);
            return 1;
        }
        reported = false;
        LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
        if (!reported) {
            std::printf("none\n");
            std::fflush(stdout);
        }
    }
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

// The definition of cost_report.h's interface: in --cost-pipe mode, each
// reported cost is answered at once, before the target can abort.
extern "C" void quibrel_cost_report(long long instructions) {
    if (piping && !reported) {
        std::printf("%lld\n", instructions);
        std::fflush(stdout);
        reported = true;
    }
}

int main(int argc, char** argv) {
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        usage(stdout, argv[0]);
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "--cost-pipe") == 0) {
        return cost_pipe(argv[0]);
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
