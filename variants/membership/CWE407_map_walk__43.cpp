// Bad: a walk over a std::map's entries to find a key, in the policy class
// that the search takes as its template parameter: map::find would find it in
// O(log D). The map keeps how often each value was given.
// Good: std::map::find on the same map.

#include "variant.h"

#include <map>
#include <vector>

namespace CWE407_map_walk__43 {
namespace bad {

class Set {
public:
    Set(int, const std::vector<int>& disabled) {
        for (int value : disabled) {
            ++_timesGiven[value];
        }
    }
    bool contains(int region) const {
        // O(D) per test: the entries are walked in order, and an absent region meets every key.
        for (const auto& entry : _timesGiven) {
            if (entry.first == region) {
                return true;
            }
        }
        return false;
    }

private:
    std::map<int, int> _timesGiven;
};

using Router = scaling::StudyRouter<Set>;

} // namespace bad

namespace good {

class Set {
public:
    Set(int, const std::vector<int>& disabled) {
        for (int value : disabled) {
            ++_timesGiven[value];
        }
    }
    bool contains(int region) const {
        // O(log D) per test: one descent of the tree.
        return _timesGiven.find(region) != _timesGiven.end();
    }

private:
    std::map<int, int> _timesGiven;
};

using Router = scaling::StudyRouter<Set>;

} // namespace good
} // namespace CWE407_map_walk__43

QUIBREL_VARIANT(CWE407_map_walk__43, "a walk over a std::map's entries",
                "in a policy class passed as a template parameter", "std::map::find");
