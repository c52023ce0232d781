// Bad: std::count over a std::deque, through a function pointer.
// Good: std::set::count, through the same function pointer.

#include "variant.h"

#include <algorithm>
#include <deque>
#include <set>
#include <vector>

namespace CWE407_deque_count__44 {
namespace bad {

static bool deque_contains(const std::deque<int>& values, int value) {
    // O(D) per test: std::count reads every element, present or not.
    return std::count(values.begin(), values.end(), value) != 0;
}

class Set {
public:
    Set(int, const std::vector<int>& disabled) : _values(disabled.begin(), disabled.end()) {}
    bool contains(int region) const { return _test(_values, region); }

private:
    std::deque<int> _values;
    bool (*_test)(const std::deque<int>&, int) = deque_contains;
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
    bool contains(int region) const { return _test(_values, region); }

private:
    std::set<int> _values;
    bool (*_test)(const std::set<int>&, int) = set_contains;
};

using Router = scaling::StudyRouter<Set>;

} // namespace good
} // namespace CWE407_deque_count__44

QUIBREL_VARIANT(CWE407_deque_count__44, "std::count over a std::deque", "through a function pointer",
                "std::set::count");
