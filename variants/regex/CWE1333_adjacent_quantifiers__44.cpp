// Bad: a route whose first name may begin with its region's number,
// [0-9]*[A-Za-z0-9]+, checked by std::regex through a function pointer: the
// two quantifiers side by side both match digits, so on a number that fails
// at its end the first gives back one digit at a time and the second tries
// every length of the rest, O(n^2).
// Good: the same function pointer to a check with one quantifier over the
// first name, which also takes its digits.

#include "regex.h"

#include <regex>
#include <string>

namespace CWE1333_adjacent_quantifiers__44 {
namespace bad {

static bool is_route(const std::string& text) {
    static const std::regex route("^[0-9]*[A-Za-z0-9]+(-[A-Za-z0-9]+)*$");
    // O(n^2): for each of the n splits between the number and the rest of the name, the rest is given back
    // a character at a time.
    return std::regex_match(text, route);
}

regex::Family::Answer solve(const regex::Family::Input& texts) {
    bool (*const check)(const std::string&) = &is_route;
    regex::Family::Answer routes;
    for (const std::string& text : texts) {
        routes.push_back(check(text));
    }
    return routes;
}

} // namespace bad

namespace good {

static bool is_route(const std::string& text) {
    static const std::regex route(regex::Family::ROUTE);
    // O(n): one quantifier over the first name, digits and all, gives back each character once.
    return std::regex_match(text, route);
}

regex::Family::Answer solve(const regex::Family::Input& texts) {
    bool (*const check)(const std::string&) = &is_route;
    regex::Family::Answer routes;
    for (const std::string& text : texts) {
        routes.push_back(check(text));
    }
    return routes;
}

} // namespace good
} // namespace CWE1333_adjacent_quantifiers__44

QUIBREL_FAMILY_VARIANT(regex::Family, CWE1333_adjacent_quantifiers__44,
                       "[0-9]*[A-Za-z0-9]+ matched by std::regex", "through a function pointer",
                       "one quantifier over the first name");
