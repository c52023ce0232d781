// Bad: the merge keeps the regions it has merged behind an interface, and
// the vector behind the virtual call answers whether a region is there by a
// range-for over all of them: O(n) per value.
// Good: the same interface over a table indexed by region, which doubles
// when a region beyond it is named.

#include "pairwise.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace CWE407_range_for_merged__81 {

class Merged {
public:
    Merged() = default;
    Merged(const Merged&) = delete;
    Merged& operator=(const Merged&) = delete;
    virtual ~Merged() = default;
    virtual bool contains(int region) const = 0;
    virtual void add(int region) = 0;
};

static std::vector<int> merge(const pairwise::Family::Input& sources, Merged& kept) {
    std::vector<int> merged;
    for (const std::vector<int>& source : sources) {
        for (int region : source) {
            if (!pairwise::reserved(region) && !kept.contains(region)) {
                kept.add(region);
                merged.push_back(region);
            }
        }
    }
    return merged;
}

namespace bad {

class ListOfRegions final : public Merged {
public:
    bool contains(int region) const override {
        // O(n) per value: the region is compared with every one merged so far.
        for (int kept : _regions) {
            if (kept == region) {
                return true;
            }
        }
        return false;
    }
    void add(int region) override { _regions.push_back(region); }

private:
    std::vector<int> _regions;
};

std::vector<int> solve(const pairwise::Family::Input& sources) {
    ListOfRegions kept;
    return merge(sources, kept);
}

} // namespace bad

namespace good {

class TableOfRegions final : public Merged {
public:
    bool contains(int region) const override {
        // O(1) per value: the region's own entry of the table says whether it is merged.
        return static_cast<size_t>(region) < _listed.size() && _listed[static_cast<size_t>(region)];
    }
    void add(int region) override {
        const size_t index = static_cast<size_t>(region);
        if (index >= _listed.size()) {
            _listed.resize(std::max(2 * _listed.size(), index + 1), false);
        }
        _listed[index] = true;
    }

private:
    std::vector<bool> _listed;
};

std::vector<int> solve(const pairwise::Family::Input& sources) {
    TableOfRegions kept;
    return merge(sources, kept);
}

} // namespace good
} // namespace CWE407_range_for_merged__81

QUIBREL_FAMILY_VARIANT_AT(pairwise::Family, CWE407_range_for_merged__81,
                          "a range-for over a vector of the merged regions behind an interface",
                          "behind a virtual call", "a table indexed by region behind the same interface", 12,
                          24, 48, 96, 192, 384, 768, 1536);
