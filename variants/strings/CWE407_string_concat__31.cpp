// Bad: the text rebuilt as text + piece + "," on every region, in the loop of
// the describing function itself: each step copies all the text so far.
// Good: the same loop appending in place with +=, after one reserve.

#include "strings.h"

#include <string>

namespace CWE407_string_concat__31 {
namespace bad {

std::string solve(const strings::Family::Input& route) {
    std::string text;
    for (size_t i = 0; i < route.size(); ++i) {
        // O(n) per region: operator+ makes a new string holding a copy of all the text so far.
        text = text + (i == 0 ? "" : ",") + "R" + std::to_string(route[i]);
    }
    return text;
}

} // namespace bad

namespace good {

std::string solve(const strings::Family::Input& route) {
    std::string text;
    text.reserve(route.size() * 7);
    for (size_t i = 0; i < route.size(); ++i) {
        // O(1) amortized per region: += appends in place, and the text is copied only when it outgrows its
        // buffer.
        text += i == 0 ? "R" : ",R";
        text += std::to_string(route[i]);
    }
    return text;
}

} // namespace good
} // namespace CWE407_string_concat__31

QUIBREL_FAMILY_VARIANT(strings::Family, CWE407_string_concat__31, "text = text + piece on every region",
                       "in the describing function's own loop", "+= after one reserve");
