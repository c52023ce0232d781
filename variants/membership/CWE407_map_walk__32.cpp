// Bad: a walk over the entries of a std::map that the test reaches through
// the members of a struct, to find a key that map::find would find in
// O(log D). The map keeps how often each value was given.
// Good: std::map::count, through the same struct.

#include "variant.h"

#include <map>
#include <vector>

namespace CWE407_map_walk__32 {

struct Settings {
    struct {
        std::map<int, int> timesGiven;
    } disabled;
};

namespace bad {

class Set {
public:
    Set(int, const std::vector<int>& disabled) {
        for (int value : disabled) {
            ++_settings.disabled.timesGiven[value];
        }
    }
    bool contains(int region) const {
        // O(D) per test: the entries are walked in order, and an absent region meets every key.
        for (auto it = _settings.disabled.timesGiven.begin(); it != _settings.disabled.timesGiven.end();
             ++it) {
            if (it->first == region) {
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

class Set {
public:
    Set(int, const std::vector<int>& disabled) {
        for (int value : disabled) {
            ++_settings.disabled.timesGiven[value];
        }
    }
    bool contains(int region) const {
        // O(log D) per test: one descent of the tree.
        return _settings.disabled.timesGiven.count(region) != 0;
    }

private:
    Settings _settings;
};

using Router = scaling::StudyRouter<Set>;

} // namespace good
} // namespace CWE407_map_walk__32

QUIBREL_VARIANT(CWE407_map_walk__32, "a walk over a std::map's entries",
                "a container reached through a struct", "std::map::count");
