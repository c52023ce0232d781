// Bad: an index loop over a std::vector that the test reaches through the
// members of a struct.
// Good: a table indexed by region, reached through the same struct.

#include "variant.h"

#include <vector>

namespace CWE407_index_loop__32 {
namespace bad {

struct Settings {
    struct {
        std::vector<int> regions;
    } disabled;
};

class Set {
public:
    Set(int, const std::vector<int>& disabled) { _settings.disabled.regions = disabled; }
    bool contains(int region) const {
        const std::vector<int>& regions = _settings.disabled.regions;
        // O(D) per test: every index is read until the region turns up, and an absent one never does.
        for (size_t i = 0; i < regions.size(); ++i) {
            if (regions[i] == region) {
                return true;
            }
        }
        return false;
    }

private:
    Settings _settings;
};

using Router = scaling::StudyRouter<Set>;

} // namespace bad

namespace good {

struct Settings {
    struct {
        std::vector<char> byRegion;
    } disabled;
};

class Set {
public:
    Set(int n, const std::vector<int>& disabled) {
        _settings.disabled.byRegion.assign(static_cast<size_t>(n) + 1, 0);
        for (int value : disabled) {
            if (value >= 0 && value <= n) {
                _settings.disabled.byRegion[static_cast<size_t>(value)] = 1;
            }
        }
    }
    bool contains(int region) const {
        // O(1) per test: one indexed load; values outside 0..N can never be a successor and are not kept.
        return _settings.disabled.byRegion[static_cast<size_t>(region)] != 0;
    }

private:
    Settings _settings;
};

using Router = scaling::StudyRouter<Set>;

} // namespace good
} // namespace CWE407_index_loop__32

QUIBREL_VARIANT(CWE407_index_loop__32, "an index loop over a std::vector",
                "a container reached through a struct", "a table indexed by region");
