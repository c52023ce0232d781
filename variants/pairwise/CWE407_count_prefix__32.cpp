// Bad: the sources' values gathered into one list of a struct, and a value
// kept only where std::count finds it nowhere before it: the count reads the
// whole list ahead of every value.
// Good: the same struct, with the regions kept so far in a std::set.

#include "pairwise.h"

#include <algorithm>
#include <cstddef>
#include <set>
#include <vector>

namespace CWE407_count_prefix__32 {
namespace bad {

struct Gathered {
    std::vector<int> values; // every source's values, one source after another
};

std::vector<int> solve(const pairwise::Family::Input& sources) {
    Gathered gathered;
    for (const std::vector<int>& source : sources) {
        gathered.values.insert(gathered.values.end(), source.begin(), source.end());
    }
    std::vector<int> merged;
    for (size_t i = 0; i < gathered.values.size(); ++i) {
        const int region = gathered.values[i];
        const auto before = gathered.values.begin() + static_cast<std::ptrdiff_t>(i);
        // O(n) per value: std::count reads every value gathered before this one.
        if (!pairwise::reserved(region) && std::count(gathered.values.begin(), before, region) == 0) {
            merged.push_back(region);
        }
    }
    return merged;
}

} // namespace bad

namespace good {

struct Gathered {
    std::vector<int> values; // every source's values, one source after another
    std::set<int> kept;
};

std::vector<int> solve(const pairwise::Family::Input& sources) {
    Gathered gathered;
    for (const std::vector<int>& source : sources) {
        gathered.values.insert(gathered.values.end(), source.begin(), source.end());
    }
    std::vector<int> merged;
    for (int region : gathered.values) {
        // O(log n) per value: the ordered set finds or places the region down one path of its tree.
        if (!pairwise::reserved(region) && gathered.kept.insert(region).second) {
            merged.push_back(region);
        }
    }
    return merged;
}

} // namespace good
} // namespace CWE407_count_prefix__32

QUIBREL_FAMILY_VARIANT_AT(pairwise::Family, CWE407_count_prefix__32,
                          "std::count over every value gathered before each one",
                          "a container reached through a struct", "a std::set of the regions kept", 8, 16, 32,
                          64, 128, 256, 512, 1024);
