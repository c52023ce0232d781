// The membership tests of CWE407_list_loop__51, apart from the search that
// calls them (CWE407_list_loop__51a.cpp).

#include "CWE407_list_loop__51.h"

#include <list>
#include <set>

namespace CWE407_list_loop__51 {
namespace bad {

bool list_contains(const std::list<int>& values, int value) {
    // O(D) per test: the list is walked from the front, and an absent region meets every element.
    for (int element : values) {
        if (element == value) {
            return true;
        }
    }
    return false;
}

} // namespace bad

namespace good {

bool set_contains(const std::set<int>& values, int value) {
    // O(log D) per test: one descent of the tree.
    return values.count(value) != 0;
}

} // namespace good
} // namespace CWE407_list_loop__51
