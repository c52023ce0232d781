// Bad: std::count over a std::unordered_set passed by reference to a helper in
// the same file: the set can look a value up in one hash, but std::count
// reads every element.
// Good: std::unordered_set::count, in the same helper.

#include "variant.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

namespace CWE407_unordered_set_count__41 {
namespace bad {

static bool set_contains(const std::unordered_set<int>& values, int value) {
    // O(D) per test: std::count reads every element, present or not.
    return std::count(values.begin(), values.end(), value) != 0;
}

class Set {
public:
    Set(int, const std::vector<int>& disabled) : _values(disabled.begin(), disabled.end()) {}
    bool contains(int region) const { return set_contains(_values, region); }

private:
    std::unordered_set<int> _values;
};

using Router = scaling::StudyRouter<Set>;

} // namespace bad

namespace good {

static bool set_contains(const std::unordered_set<int>& values, int value) {
    // O(1) per test, on average: one hash lookup.
    return values.count(value) != 0;
}

class Set {
public:
    Set(int, const std::vector<int>& disabled) : _values(disabled.begin(), disabled.end()) {}
    bool contains(int region) const { return set_contains(_values, region); }

private:
    std::unordered_set<int> _values;
};

using Router = scaling::StudyRouter<Set>;

} // namespace good
} // namespace CWE407_unordered_set_count__41

QUIBREL_VARIANT(CWE407_unordered_set_count__41, "std::count over a std::unordered_set reference parameter",
                "a helper in the same file", "std::unordered_set::count");
