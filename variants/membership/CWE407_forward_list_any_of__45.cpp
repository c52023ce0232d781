// Bad: std::any_of with a lambda over a std::forward_list, through a
// std::function.
// Good: a sorted std::vector searched with std::binary_search, through the
// same std::function.

#include "variant.h"

#include <algorithm>
#include <forward_list>
#include <functional>
#include <memory>
#include <vector>

namespace CWE407_forward_list_any_of__45 {
namespace bad {

class Set {
public:
    Set(int, const std::vector<int>& disabled)
        : _values(std::make_shared<const std::forward_list<int>>(disabled.begin(), disabled.end())) {
        _test = [values = _values](int region) {
            // O(D) per test: the list is walked from the front, and an absent region meets every element.
            return std::any_of(values->begin(), values->end(),
                               [region](int value) { return value == region; });
        };
    }
    bool contains(int region) const { return _test(region); }

private:
    std::shared_ptr<const std::forward_list<int>> _values;
    std::function<bool(int)> _test;
};

using Router = scaling::StudyRouter<Set>;

} // namespace bad

namespace good {

static std::vector<int> sorted(std::vector<int> values) {
    std::sort(values.begin(), values.end());
    return values;
}

class Set {
public:
    Set(int, const std::vector<int>& disabled)
        : _sorted(std::make_shared<const std::vector<int>>(sorted(disabled))) {
        _test = [values = _sorted](int region) {
            // O(log D) per test: a binary search of the sorted values.
            return std::binary_search(values->begin(), values->end(), region);
        };
    }
    bool contains(int region) const { return _test(region); }

private:
    std::shared_ptr<const std::vector<int>> _sorted;
    std::function<bool(int)> _test;
};

using Router = scaling::StudyRouter<Set>;

} // namespace good
} // namespace CWE407_forward_list_any_of__45

QUIBREL_VARIANT(CWE407_forward_list_any_of__45, "std::any_of with a lambda over a std::forward_list",
                "through a std::function", "a sorted std::vector, std::binary_search");
