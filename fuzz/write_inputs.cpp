// Writes the cost target's inputs: for D = 960 and 15360, the study's benign
// and adversarial paddings of the report's disabled list, D - 15 values
// after the report's own 15, in the cost target's format (int32,
// little-endian). The adversarial values are worked out from this standard
// library's hash set, as the study's are.
//   quibrel-0002-write-inputs DIR    (fuzz/inputs in the repository)

#include "scaling.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
        return 2;
    }
    const size_t reportCount = scaling::report_disabled().size();
    for (int d : {960, 15360}) {
        for (scaling::Padding padding : {scaling::Padding::Benign, scaling::Padding::Adversarial}) {
            const std::string path = std::string(argv[1]) + "/" + scaling::padding_name(padding) + "-" +
                                     std::to_string(d) + ".bin";
            const std::vector<int> disabled = scaling::padded_disabled(d, padding);
            std::string bytes;
            for (size_t i = reportCount; i < disabled.size(); ++i) {
                const auto value = static_cast<unsigned int>(disabled[i]);
                for (int shift = 0; shift < 32; shift += 8) {
                    bytes.push_back(static_cast<char>((value >> shift) & 0xFF));
                }
            }
            std::ofstream file(path, std::ios::binary | std::ios::trunc);
            if (!(file << bytes) || !file.flush()) {
                std::fprintf(stderr, "%s: cannot write %s\n", argv[0], path.c_str());
                return 1;
            }
            std::printf("wrote %s: %zu values\n", path.c_str(), disabled.size() - reportCount);
        }
    }
    return 0;
}
