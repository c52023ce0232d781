// Targets the pattern search has never seen, for its test: each holds the
// input's distinct int32 values in a container of its own and looks up the
// keys 1 to 8, key k k times, and costs 1000 plus 10 for each value a lookup
// compares with, reported through cost_report.h. TOY_SET names the
// container:
//   multiply  chained buckets, hash the value times 0x9E3779B97F4A7C15 (mod
//             2^64), bucket the hash modulo the smallest prime at least the
//             count of values;
//   mask      chained buckets, the value's own bits, bucket the low bits of
//             the smallest power of two at least the count;
//   bytes     chained buckets, FNV-1a of the value's four bytes, bucket as
//             multiply's;
//   tree      std::set, whose lookups compare with a value per level.
// In each set of buckets a flood exists: every value in key 8's bucket.
//   TOY_SET=multiply|mask|bytes|tree quibrel-0002-toy-sets --cost-pipe

#include "cost_report.h"
#include "int32_codec.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <vector>

namespace {

enum class Kind { Multiply, Mask, Bytes, Tree };

Kind kind() {
    static const Kind chosen = [] {
        const char* name = std::getenv("TOY_SET");
        const struct {
            const char* name;
            Kind kind;
        } kinds[] = {
            {"multiply", Kind::Multiply}, {"mask", Kind::Mask}, {"bytes", Kind::Bytes}, {"tree", Kind::Tree}};
        for (const auto& k : kinds) {
            if (name != nullptr && std::strcmp(name, k.name) == 0) {
                return k.kind;
            }
        }
        std::fprintf(stderr, "quibrel-0002-toy-sets: TOY_SET must be multiply, mask, bytes or tree\n");
        std::exit(2);
    }();
    return chosen;
}

uint64_t hash(int32_t value) {
    const auto bits = static_cast<uint32_t>(value);
    switch (kind()) {
    case Kind::Multiply:
        return bits * 0x9E3779B97F4A7C15ULL;
    case Kind::Bytes: {
        uint32_t h = 2166136261U;
        for (int i = 0; i < 4; ++i) {
            h = (h ^ ((bits >> (8 * i)) & 0xFFU)) * 16777619U;
        }
        return h;
    }
    default:
        return bits;
    }
}

bool prime(size_t k) {
    for (size_t d = 2; d * d <= k; ++d) {
        if (k % d == 0) {
            return false;
        }
    }
    return k >= 2;
}

size_t bucket_count(size_t values) {
    size_t count = values < 2 ? 2 : values;
    if (kind() == Kind::Mask) {
        size_t power = 1;
        while (power < count) {
            power *= 2;
        }
        return power;
    }
    while (!prime(count)) {
        ++count;
    }
    return count;
}

const int KEYS = 8;

long long chained_cost(const std::set<int32_t>& distinct) {
    const size_t buckets = bucket_count(distinct.size());
    std::vector<std::vector<int32_t>> table(buckets);
    for (int32_t value : distinct) {
        table[hash(value) % buckets].push_back(value);
    }
    long long compared = 0;
    for (int key = 1; key <= KEYS; ++key) {
        for (int time = 0; time < key; ++time) {
            for (int32_t value : table[hash(key) % buckets]) {
                ++compared;
                if (value == key) {
                    break;
                }
            }
        }
    }
    return compared;
}

long long tree_cost(const std::set<int32_t>& distinct) {
    long long compared = 0;
    struct Counting {
        long long* count;
        bool operator()(int32_t a, int32_t b) const {
            ++*count;
            return a < b;
        }
    };
    std::set<int32_t, Counting> tree(distinct.begin(), distinct.end(), Counting{&compared});
    compared = 0;
    for (int key = 1; key <= KEYS; ++key) {
        for (int time = 0; time < key; ++time) {
            (void)tree.find(key);
        }
    }
    return compared;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<int> values = int32_codec::decode(data, size);
    const std::set<int32_t> distinct(values.begin(), values.end());
    const long long compared = kind() == Kind::Tree ? tree_cost(distinct) : chained_cost(distinct);
    report_cost(1000 + 10 * compared);
    return 0;
}
