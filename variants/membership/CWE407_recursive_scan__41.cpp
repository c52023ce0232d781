// Bad: a recursive scan of a std::vector, one element per call, in a helper
// in the same file.
// Good: std::set::count, in a helper in the same file.

#include "variant.h"

#include <set>
#include <vector>

namespace CWE407_recursive_scan__41 {
namespace bad {

static bool contains_from(const std::vector<int>& values, size_t first, int value) {
    // O(D) per test: one call per element until the region turns up, and an absent one never does.
    return first < values.size() && (values[first] == value || contains_from(values, first + 1, value));
}

class Set {
public:
    Set(int, const std::vector<int>& disabled) : _values(disabled) {}
    bool contains(int region) const { return contains_from(_values, 0, region); }

private:
    std::vector<int> _values;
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
} // namespace CWE407_recursive_scan__41

QUIBREL_VARIANT(CWE407_recursive_scan__41, "a recursive scan of a std::vector", "a helper in the same file",
                "std::set::count");
