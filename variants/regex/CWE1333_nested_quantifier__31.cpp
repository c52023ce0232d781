// Bad: a route's first name matched by a quantified group whose body is
// itself a quantified class, ([A-Za-z0-9]+)+, in the checking function's own
// loop: std::regex backtracks through every way of cutting a name that fails
// at its end into pieces, 2^(n-1) of them for n characters.
// Good: the same loop with the unambiguous pattern, one quantifier over the
// name's characters, which std::regex gives back a character at a time.

#include "regex.h"

#include <regex>
#include <string>

namespace CWE1333_nested_quantifier__31 {
namespace bad {

regex::Family::Answer solve(const regex::Family::Input& texts) {
    const std::regex route("^([A-Za-z0-9]+)+(-[A-Za-z0-9]+)*$");
    regex::Family::Answer routes;
    for (const std::string& text : texts) {
        // O(2^n) per text: each of the 2^(n-1) ways of cutting the first name into pieces is tried before
        // the match fails.
        routes.push_back(std::regex_match(text, route));
    }
    return routes;
}

} // namespace bad

namespace good {

regex::Family::Answer solve(const regex::Family::Input& texts) {
    const std::regex route("^[A-Za-z0-9]+(-[A-Za-z0-9]+)*$");
    regex::Family::Answer routes;
    for (const std::string& text : texts) {
        // O(n) per text: each name has one way to be matched, and a failure gives back its characters once.
        routes.push_back(std::regex_match(text, route));
    }
    return routes;
}

} // namespace good
} // namespace CWE1333_nested_quantifier__31

QUIBREL_FAMILY_VARIANT_AT(regex::Family, CWE1333_nested_quantifier__31,
                          "([A-Za-z0-9]+)+ matched by std::regex", "in the checking function's own loop",
                          "one quantifier over the name's characters", 4, 6, 8, 10, 12, 14);
