// Bad: std::find over a std::vector, in a helper in the same file.
// Good: a sorted std::vector searched with std::binary_search, in a helper too.

#include "variant.h"

#include <algorithm>
#include <vector>

namespace CWE407_vector_find__41 {
namespace bad {

static bool vector_contains(const std::vector<int>& values, int value) {
    // O(D) per test: a vector has no index by value, so an absent region is compared with every element.
    return std::find(values.begin(), values.end(), value) != values.end();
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

static bool sorted_contains(const std::vector<int>& sorted, int value) {
    // O(log D) per test: a binary search of the sorted values.
    return std::binary_search(sorted.begin(), sorted.end(), value);
}

class Set {
public:
    Set(int, const std::vector<int>& disabled) : _sorted(disabled) {
        std::sort(_sorted.begin(), _sorted.end());
    }
    bool contains(int region) const { return sorted_contains(_sorted, region); }

private:
    std::vector<int> _sorted;
};

using Router = scaling::StudyRouter<Set>;

} // namespace good
} // namespace CWE407_vector_find__41

QUIBREL_VARIANT(CWE407_vector_find__41, "std::find over a std::vector", "a helper in the same file",
                "a sorted std::vector, std::binary_search");
