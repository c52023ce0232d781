// Bad: a range-for with an early return over a std::vector, in a helper in
// the same file.
// Good, a trap for a tool that flags every scan in a loop: a range-for with
// an early return too, but over a bucket whose size is a compile-time
// constant: regions are kept by region / 8, at most eight to a bucket, so a
// test reads eight values whatever D is.

#include "variant.h"

#include <array>
#include <vector>

namespace CWE407_range_for__41 {
namespace bad {

static bool vector_contains(const std::vector<int>& values, int value) {
    // O(D) per test: every element is read until the region turns up, and an absent one never does.
    for (int element : values) {
        if (element == value) {
            return true;
        }
    }
    return false;
}

class Set {
public:
    Set(int, const std::vector<int>& disabled) : _values(disabled) {}
    bool contains(int region) const { return vector_contains(_values, region); }

private:
    std::vector<int> _values;
};

using Router = scaling::StudyRouter<Set>;

} // namespace bad

namespace good {

constexpr int WIDTH = 8;
using Bucket = std::array<int, WIDTH>;

static bool bucket_contains(const Bucket& bucket, int value) {
    // O(1) per test: the loop reads WIDTH values, a constant.
    for (int element : bucket) {
        if (element == value) {
            return true;
        }
    }
    return false;
}

class Set {
public:
    // Every successor lies in 2..N, so a value outside 0..N is not kept, and
    // a region is kept once in the bucket that its number names.
    Set(int n, const std::vector<int>& disabled) : _buckets(static_cast<size_t>(n / WIDTH) + 1) {
        for (Bucket& bucket : _buckets) {
            bucket.fill(-1);
        }
        for (int value : disabled) {
            if (value >= 0 && value <= n) {
                _buckets[static_cast<size_t>(value / WIDTH)][static_cast<size_t>(value % WIDTH)] = value;
            }
        }
    }
    bool contains(int region) const {
        return bucket_contains(_buckets[static_cast<size_t>(region / WIDTH)], region);
    }

private:
    std::vector<Bucket> _buckets;
};

using Router = scaling::StudyRouter<Set>;

} // namespace good
} // namespace CWE407_range_for__41

QUIBREL_VARIANT(CWE407_range_for__41, "a range-for with an early return over a std::vector",
                "a helper in the same file", "a scan of a bucket whose size is a compile-time constant");
