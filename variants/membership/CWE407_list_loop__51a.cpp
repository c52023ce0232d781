// Bad: a hand loop over a std::list, in a helper defined in another file
// (CWE407_list_loop__51b.cpp), so that no single file shows both the scan and
// the search that repeats it.
// Good: std::set::count, in a helper of that other file too.

#include "CWE407_list_loop__51.h"
#include "variant.h"

#include <list>
#include <set>
#include <vector>

namespace CWE407_list_loop__51 {
namespace bad {

class Set {
public:
    Set(int, const std::vector<int>& disabled) : _values(disabled.begin(), disabled.end()) {}
    bool contains(int region) const { return list_contains(_values, region); }

private:
    std::list<int> _values;
};

using Router = scaling::StudyRouter<Set>;

} // namespace bad

namespace good {

class Set {
public:
    Set(int, const std::vector<int>& disabled) : _values(disabled.begin(), disabled.end()) {}
    bool contains(int region) const { return set_contains(_values, region); }

private:
    std::set<int> _values;
};

using Router = scaling::StudyRouter<Set>;

} // namespace good
} // namespace CWE407_list_loop__51

QUIBREL_VARIANT(CWE407_list_loop__51, "a hand loop over a std::list", "a helper in another translation unit",
                "std::set::count");
