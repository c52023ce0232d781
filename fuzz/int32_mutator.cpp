// A libFuzzer custom mutator that knows the cost target's input format, a
// list of int32 values, and nothing else: not the set, its bucket count or
// any committed input. Besides libFuzzer's own byte mutations, it
//   inserts a random value,
//   repeats a value with an offset, several times (v + k, v + 2k, ...),
//   extrapolates the difference of two values into new ones
//   (a, b -> b + (b - a), b + 2 (b - a), ...),
// which is what a progression of values looks like to a format-aware engine.
// Linked into the ...-cost-fed-int32 canaries of the libFuzzer build.

#include "int32_codec.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned int seed) {
    std::minstd_rand random(seed);
    auto below = [&random](size_t n) { return n == 0 ? 0 : static_cast<size_t>(random() % n); };
    if (below(4) == 0) {
        return LLVMFuzzerMutate(data, size, maxSize);
    }
    std::vector<int> values = int32_codec::decode(data, size);
    const size_t room = maxSize / 4 > values.size() ? maxSize / 4 - values.size() : 0;
    const size_t count = 1 + below(std::min<size_t>(room, 1 + below(256)));
    const auto step = [](int from, long long by) {
        return static_cast<int>(static_cast<uint32_t>(from) + static_cast<uint32_t>(by));
    };
    switch (values.size() < 2 ? 0 : below(3)) {
    case 0:
        values.push_back(static_cast<int>(random()) ^ static_cast<int>(random() << 16));
        break;
    case 1: {
        const int value = values[below(values.size())];
        const long long offset = static_cast<long long>(below(1024)) - 512;
        for (size_t k = 1; k <= count && values.size() < maxSize / 4; ++k) {
            values.push_back(step(value, offset * static_cast<long long>(k)));
        }
        break;
    }
    default: {
        const size_t i = below(values.size());
        const size_t j = below(values.size());
        const long long difference = static_cast<long long>(values[j]) - values[i];
        for (size_t k = 1; k <= count && values.size() < maxSize / 4; ++k) {
            values.push_back(step(values[j], difference * static_cast<long long>(k)));
        }
        break;
    }
    }
    const std::string bytes = int32_codec::encode(values);
    const size_t written = std::min(bytes.size(), maxSize);
    std::copy(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(written), data);
    return written;
}
