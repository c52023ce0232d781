// Bad: the check handed to the route reader as a std::function, a lambda
// over [A-Za-z0-9]+(-?[A-Za-z0-9]+)*, which lets a route leave out the
// hyphen between two names: without it a run of letters and digits can be
// one name or many, and std::regex tries each of the 2^n ways to cut a text
// that fails at its end.
// Good: the same std::function, a lambda over RE2 and the pattern with the
// hyphen required, matched in one pass.

#include "regex.h"

#include <re2/re2.h>

#include <functional>
#include <regex>
#include <string>

namespace CWE1333_optional_hyphen__45 {

static regex::Family::Answer read_routes(const regex::Family::Input& texts,
                                         const std::function<bool(const std::string&)>& is_route) {
    regex::Family::Answer routes;
    for (const std::string& text : texts) {
        routes.push_back(is_route(text));
    }
    return routes;
}

namespace bad {

regex::Family::Answer solve(const regex::Family::Input& texts) {
    const std::regex route("[A-Za-z0-9]+(-?[A-Za-z0-9]+)*");
    return read_routes(texts, [&route](const std::string& text) {
        // O(2^n): with each hyphen optional, every way of cutting a run of characters into names is tried.
        return std::regex_match(text, route);
    });
}

} // namespace bad

namespace good {

regex::Family::Answer solve(const regex::Family::Input& texts) {
    const RE2 route(regex::Family::ROUTE);
    return read_routes(texts, [&route](const std::string& text) {
        // O(n): RE2 reads each character once, in a state of its automaton.
        return RE2::FullMatch(text, route);
    });
}

} // namespace good
} // namespace CWE1333_optional_hyphen__45

QUIBREL_FAMILY_VARIANT_AT(regex::Family, CWE1333_optional_hyphen__45,
                          "[A-Za-z0-9]+(-?[A-Za-z0-9]+)* matched by std::regex", "through a std::function",
                          "RE2 with the hyphen required", 4, 6, 8, 10, 12, 14);
