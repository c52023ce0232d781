// Bad: a range-for with an early return over a std::vector, behind a virtual
// call.
// Good: std::set::count, behind the same virtual call.

#include "variant.h"

#include <memory>
#include <set>
#include <vector>

namespace CWE407_range_for__81 {

// What the search knows of the disabled regions: a test, and nothing of how
// it is made.
class DisabledRegions {
public:
    DisabledRegions() = default;
    DisabledRegions(const DisabledRegions&) = delete;
    DisabledRegions& operator=(const DisabledRegions&) = delete;
    virtual ~DisabledRegions() = default;
    virtual bool contains(int region) const = 0;
};

namespace bad {

class VectorRegions final : public DisabledRegions {
public:
    explicit VectorRegions(const std::vector<int>& disabled) : _values(disabled) {}
    bool contains(int region) const override {
        // O(D) per test: every element is read until the region turns up, and an absent one never does.
        for (int value : _values) {
            if (value == region) {
                return true;
            }
        }
        return false;
    }

private:
    std::vector<int> _values;
};

class Set {
public:
    Set(int, const std::vector<int>& disabled) : _regions(std::make_unique<VectorRegions>(disabled)) {}
    bool contains(int region) const { return _regions->contains(region); }

private:
    std::unique_ptr<const DisabledRegions> _regions;
};

using Router = scaling::StudyRouter<Set>;

} // namespace bad

namespace good {

class TreeRegions final : public DisabledRegions {
public:
    explicit TreeRegions(const std::vector<int>& disabled) : _values(disabled.begin(), disabled.end()) {}
    bool contains(int region) const override {
        // O(log D) per test: one descent of the tree.
        return _values.count(region) != 0;
    }

private:
    std::set<int> _values;
};

class Set {
public:
    Set(int, const std::vector<int>& disabled) : _regions(std::make_unique<TreeRegions>(disabled)) {}
    bool contains(int region) const { return _regions->contains(region); }

private:
    std::unique_ptr<const DisabledRegions> _regions;
};

using Router = scaling::StudyRouter<Set>;

} // namespace good
} // namespace CWE407_range_for__81

QUIBREL_VARIANT(CWE407_range_for__81, "a range-for with an early return over a std::vector",
                "behind a virtual call", "std::set::count");
