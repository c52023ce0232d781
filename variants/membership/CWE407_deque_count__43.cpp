// Bad: std::count over a std::deque, in the policy class that the search
// takes as its template parameter.
// Good: std::unordered_set::count, in the same policy class.

#include "variant.h"

#include <algorithm>
#include <deque>
#include <unordered_set>
#include <vector>

namespace CWE407_deque_count__43 {
namespace bad {

class Set {
public:
    Set(int, const std::vector<int>& disabled) : _values(disabled.begin(), disabled.end()) {}
    bool contains(int region) const {
        // O(D) per test: std::count reads every element, present or not.
        return std::count(_values.begin(), _values.end(), region) != 0;
    }

private:
    std::deque<int> _values;
};

using Router = scaling::StudyRouter<Set>;

} // namespace bad

namespace good {

class Set {
public:
    Set(int, const std::vector<int>& disabled) : _values(disabled.begin(), disabled.end()) {}
    bool contains(int region) const {
        // O(1) per test, on average: one hash lookup.
        return _values.count(region) != 0;
    }

private:
    std::unordered_set<int> _values;
};

using Router = scaling::StudyRouter<Set>;

} // namespace good
} // namespace CWE407_deque_count__43

QUIBREL_VARIANT(CWE407_deque_count__43, "std::count over a std::deque",
                "in a policy class passed as a template parameter", "std::unordered_set::count");
