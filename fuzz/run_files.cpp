// The entry point of a fuzz target outside libFuzzer: runs the target once
// on each file named on the command line, and on each file in each directory
// named, as libFuzzer's own binaries do with their file arguments. This is
// what AFL-style tools (a file argument, @@) and a plain shell run.
//   quibrel-0002-fuzz-agree FILE|DIR...

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

bool run_file(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        std::fprintf(stderr, "%s: cannot read\n", path.c_str());
        return false;
    }
    const std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FILE|DIR...\n", argv[0]);
        return 2;
    }
    bool ok = true;
    size_t runs = 0;
    for (int i = 1; i < argc; ++i) {
        const std::filesystem::path argument(argv[i]);
        std::error_code error;
        if (std::filesystem::is_directory(argument, error)) {
            for (const auto& entry : std::filesystem::directory_iterator(argument)) {
                if (entry.is_regular_file()) {
                    ok = run_file(entry.path()) && ok;
                    ++runs;
                }
            }
        } else {
            ok = run_file(argument) && ok;
            ++runs;
        }
    }
    std::printf("ran %zu inputs\n", runs);
    return ok ? 0 : 1;
}
