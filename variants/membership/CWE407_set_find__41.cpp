// Bad: std::find over a std::set passed by reference to a helper in the same
// file: the set can find a value in O(log D), but std::find walks it in order.
// Good: std::set::count, in the same helper.

#include "variant.h"

#include <algorithm>
#include <set>
#include <vector>

namespace CWE407_set_find__41 {
namespace bad {

static bool set_contains(const std::set<int>& values, int value) {
    // O(D) per test: std::find walks the tree in order, and an absent region meets every element.
    return std::find(values.begin(), values.end(), value) != values.end();
}

class Set {
public:
    Set(int, const std::vector<int>& disabled) : _values(disabled.begin(), disabled.end()) {}
    bool contains(int region) const { return set_contains(_values, region); }

private:
    std::set<int> _values;
};

using Router = scaling::StudyRouter<Set>;

} // namespace bad

namespace good {

static bool set_contains(const std::set<int>& values, int value) {
    // O(log D) per test: one descent of the tree.
    return values.count(value) != 0;
}

class Set {
public:
    Set(int, const std::vector<int>& disabled) : _values(disabled.begin(), disabled.end()) {}
    bool contains(int region) const { return set_contains(_values, region); }

private:
    std::set<int> _values;
};

using Router = scaling::StudyRouter<Set>;

} // namespace good
} // namespace CWE407_set_find__41

QUIBREL_VARIANT(CWE407_set_find__41, "std::find over a std::set reference parameter",
                "a helper in the same file", "std::set::count");
