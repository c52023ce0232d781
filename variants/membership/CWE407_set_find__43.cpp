// Bad: std::find over a std::set that the policy class holds as a member: the
// set can find a value in O(log D), but std::find walks it in order.
// Good: std::set::count on the same member.

#include "variant.h"

#include <algorithm>
#include <set>
#include <vector>

namespace CWE407_set_find__43 {
namespace bad {

class Set {
public:
    Set(int, const std::vector<int>& disabled) : _values(disabled.begin(), disabled.end()) {}
    bool contains(int region) const {
        // O(D) per test: std::find walks the tree in order, and an absent region meets every element.
        return std::find(_values.begin(), _values.end(), region) != _values.end();
    }

private:
    std::set<int> _values;
};

using Router = scaling::StudyRouter<Set>;

} // namespace bad

namespace good {

class Set {
public:
    Set(int, const std::vector<int>& disabled) : _values(disabled.begin(), disabled.end()) {}
    bool contains(int region) const {
        // O(log D) per test: one descent of the tree.
        return _values.count(region) != 0;
    }

private:
    std::set<int> _values;
};

using Router = scaling::StudyRouter<Set>;

} // namespace good
} // namespace CWE407_set_find__43

QUIBREL_VARIANT(CWE407_set_find__43, "std::find over a std::set member",
                "in a policy class passed as a template parameter", "std::set::count");
