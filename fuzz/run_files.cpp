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
// ends the stream, which is the engine's find. An answer that can't be
// written ends it too, with a message and status 1: no engine is listening.
// In file mode a directory that can't be walked, or an entry of one that
// can't be read, is named and skipped, and the status at the end is 1.
// A cost-fed target (cost_signal.h) keeps its signal in the section that
// libFuzzer reads; here, with QUIBREL_SHOW_COUNTERS=1 in the environment,
// each input's lit counters are printed after it runs, "FILE: I J ...".

#include <cerrno>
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
// The errno of the first answer that could not be written, or 0.
int writeError = 0;

// Writes one answer at once, since the engine waits for it.
void answer(const char* line) {
    if (writeError == 0 && (std::fputs(line, stdout) == EOF || std::fflush(stdout) == EOF)) {
        writeError = errno != 0 ? errno : EIO;
    }
}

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
            answer("none\n");
        }
        if (writeError != 0) {
            std::fprintf(stderr, "%s: cannot write the answers to standard output: %s\n", program,
                         std::strerror(writeError));
            return 1;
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
    errno = 0;
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        std::fprintf(stderr, "%s: cannot read: %s\n", path.c_str(), std::strerror(errno != 0 ? errno : EIO));
        return false;
    }
    const std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    if (showCounters) {
        show_counters(path);
    }
    return true;
}

// Runs each regular file of a directory; what can't be walked or read is
// named and skipped, and fails the run, as a file that can't be read does.
template <typename Run> void walk(const std::filesystem::path& dir, Run& run, bool& ok) {
    std::error_code error;
    std::filesystem::directory_iterator entry(dir, error);
    const std::filesystem::directory_iterator end;
    for (; !error && entry != end; entry.increment(error)) {
        std::error_code entryError;
        const bool regular = entry->is_regular_file(entryError);
        if (entryError) {
            std::fprintf(stderr, "%s: cannot read: %s\n", entry->path().c_str(),
                         entryError.message().c_str());
            ok = false;
        } else if (regular) {
            run(entry->path());
        }
    }
    if (error) {
        std::fprintf(stderr, "%s: cannot read the directory: %s\n", dir.c_str(), error.message().c_str());
        ok = false;
    }
}

} // namespace

// The definition of cost_report.h's interface: in --cost-pipe mode, each
// reported cost is answered at once, before the target can abort.
extern "C" void quibrel_cost_report(long long instructions) {
    if (piping && !reported) {
        char line[32];
        std::snprintf(line, sizeof line, "%lld\n", instructions);
        answer(line);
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
            walk(argument, run, ok);
        } else {
            run(argument);
        }
    }
    std::printf("ran %zu inputs\n", runs);
    if (std::fflush(stdout) == EOF || std::ferror(stdout) != 0) {
        std::fprintf(stderr, "%s: cannot write to standard output: %s\n", argv[0],
                     std::strerror(errno != 0 ? errno : EIO));
        return 1;
    }
    return ok ? 0 : 1;
}
