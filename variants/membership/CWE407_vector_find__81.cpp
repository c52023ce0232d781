// Bad: std::find over a std::vector, behind a virtual call.
// Good: a table indexed by region, behind the same virtual call.

#include "variant.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace CWE407_vector_find__81 {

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
        // O(D) per test: a vector has no index by value, so an absent region is compared with every element.
        return std::find(_values.begin(), _values.end(), region) != _values.end();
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

class TableRegions final : public DisabledRegions {
public:
    TableRegions(int n, const std::vector<int>& disabled) : _disabled(static_cast<size_t>(n) + 1, 0) {
        for (int value : disabled) {
            if (value >= 0 && value <= n) {
                _disabled[static_cast<size_t>(value)] = 1;
            }
        }
    }
    bool contains(int region) const override {
        // O(1) per test: one indexed load; values outside 0..N can never be a successor and are not kept.
        return _disabled[static_cast<size_t>(region)] != 0;
    }

private:
    std::vector<char> _disabled;
};

class Set {
public:
    Set(int n, const std::vector<int>& disabled) : _regions(std::make_unique<TableRegions>(n, disabled)) {}
    bool contains(int region) const { return _regions->contains(region); }

private:
    std::unique_ptr<const DisabledRegions> _regions;
};

using Router = scaling::StudyRouter<Set>;

} // namespace good
} // namespace CWE407_vector_find__81

QUIBREL_VARIANT(CWE407_vector_find__81, "std::find over a std::vector", "behind a virtual call",
                "a table indexed by region");
