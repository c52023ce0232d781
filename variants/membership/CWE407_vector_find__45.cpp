// Bad: std::find over a std::vector, through a std::function.
// Good: std::unordered_set::count, through the same std::function.

#include "variant.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <unordered_set>
#include <vector>

namespace CWE407_vector_find__45 {
namespace bad {

class Set {
public:
    Set(int, const std::vector<int>& disabled) : _values(std::make_shared<const std::vector<int>>(disabled)) {
        _test = [values = _values](int region) {
            // O(D) per test: a vector has no index by value, so an absent region is compared with every
            // element.
            return std::find(values->begin(), values->end(), region) != values->end();
        };
    }
    bool contains(int region) const { return _test(region); }

private:
    std::shared_ptr<const std::vector<int>> _values;
    std::function<bool(int)> _test;
};

using Router = scaling::StudyRouter<Set>;

} // namespace bad

namespace good {

class Set {
public:
    Set(int, const std::vector<int>& disabled)
        : _values(std::make_shared<const std::unordered_set<int>>(disabled.begin(), disabled.end())) {
        _test = [values = _values](int region) {
            // O(1) per test, on average: one hash lookup.
            return values->count(region) != 0;
        };
    }
    bool contains(int region) const { return _test(region); }

private:
    std::shared_ptr<const std::unordered_set<int>> _values;
    std::function<bool(int)> _test;
};

using Router = scaling::StudyRouter<Set>;

} // namespace good
} // namespace CWE407_vector_find__45

QUIBREL_VARIANT(CWE407_vector_find__45, "std::find over a std::vector", "through a std::function",
                "std::unordered_set::count");
