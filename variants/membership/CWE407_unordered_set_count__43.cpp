// Bad: std::count over a std::unordered_set that the policy class holds as a
// member: the set can look a value up in one hash, but std::count reads every
// element.
// Good: std::unordered_set::count on the same member.

#include "variant.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

namespace CWE407_unordered_set_count__43 {
namespace bad {

class Set {
public:
    Set(int, const std::vector<int>& disabled) : _values(disabled.begin(), disabled.end()) {}
    bool contains(int region) const {
        // O(D) per test: std::count reads every element, present or not.
        return std::count(_values.begin(), _values.end(), region) != 0;
    }

private:
    std::unordered_set<int> _values;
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
} // namespace CWE407_unordered_set_count__43

QUIBREL_VARIANT(CWE407_unordered_set_count__43, "std::count over a std::unordered_set member",
                "in a policy class passed as a template parameter", "std::unordered_set::count");
