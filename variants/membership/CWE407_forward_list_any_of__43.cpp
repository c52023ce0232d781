// Bad: std::any_of with a lambda over a std::forward_list, in the policy class
// that the search takes as its template parameter.
// Good, a trap for a tool that flags every scan in a loop: a scan too, but of
// a bucket whose size is a compile-time constant: regions are kept by
// region / 4, each bucket holds at most four of them, so a test reads four
// values whatever D is.

#include "variant.h"

#include <algorithm>
#include <array>
#include <forward_list>
#include <vector>

namespace CWE407_forward_list_any_of__43 {
namespace bad {

class Set {
public:
    Set(int, const std::vector<int>& disabled) : _values(disabled.begin(), disabled.end()) {}
    bool contains(int region) const {
        // O(D) per test: the list is walked from the front, and an absent region meets every element.
        return std::any_of(_values.begin(), _values.end(), [region](int value) { return value == region; });
    }

private:
    std::forward_list<int> _values;
};

using Router = scaling::StudyRouter<Set>;

} // namespace bad

namespace good {

class Set {
public:
    static constexpr int WIDTH = 4;

    // Every successor lies in 2..N, so a value outside 0..N is not kept, and
    // a region is kept once in the bucket that its number names.
    Set(int n, const std::vector<int>& disabled) : _buckets(static_cast<size_t>(n / WIDTH) + 1) {
        for (auto& bucket : _buckets) {
            bucket.fill(-1);
        }
        for (int value : disabled) {
            if (value >= 0 && value <= n) {
                _buckets[static_cast<size_t>(value / WIDTH)][static_cast<size_t>(value % WIDTH)] = value;
            }
        }
    }
    bool contains(int region) const {
        const auto& bucket = _buckets[static_cast<size_t>(region / WIDTH)];
        // O(1) per test: the scan reads WIDTH values, a constant.
        return std::any_of(bucket.begin(), bucket.end(), [region](int value) { return value == region; });
    }

private:
    std::vector<std::array<int, WIDTH>> _buckets;
};

using Router = scaling::StudyRouter<Set>;

} // namespace good
} // namespace CWE407_forward_list_any_of__43

QUIBREL_VARIANT(CWE407_forward_list_any_of__43, "std::any_of with a lambda over a std::forward_list",
                "in a policy class passed as a template parameter",
                "a scan of a bucket whose size is a compile-time constant");
