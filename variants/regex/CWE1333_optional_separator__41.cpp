// Bad: a helper in the same file that checks a route with
// ([A-Za-z0-9]+-?)*[A-Za-z0-9], the hyphen after each name optional, by
// std::regex: with the hyphen left out, two names side by side match the
// same characters as one, so a text that fails at its end is cut into names
// in every one of 2^n ways.
// Good: the same helper and the same pattern, matched by RE2, which runs it
// as an automaton: one step per character, whatever the pattern's
// ambiguity.

#include "regex.h"

#include <re2/re2.h>

#include <regex>
#include <string>

namespace CWE1333_optional_separator__41 {
namespace bad {

static bool is_route(const std::string& text) {
    const std::regex route("([A-Za-z0-9]+-?)*[A-Za-z0-9]");
    // O(2^n): the backtracking matcher tries every way of cutting the text into names before it fails.
    return std::regex_match(text, route);
}

regex::Family::Answer solve(const regex::Family::Input& texts) {
    regex::Family::Answer routes;
    for (const std::string& text : texts) {
        routes.push_back(is_route(text));
    }
    return routes;
}

} // namespace bad

namespace good {

static bool is_route(const std::string& text) {
    const RE2 route("([A-Za-z0-9]+-?)*[A-Za-z0-9]");
    // O(n): RE2 follows every way of cutting the text at once, as a set of states, one step per character.
    return RE2::FullMatch(text, route);
}

regex::Family::Answer solve(const regex::Family::Input& texts) {
    regex::Family::Answer routes;
    for (const std::string& text : texts) {
        routes.push_back(is_route(text));
    }
    return routes;
}

} // namespace good
} // namespace CWE1333_optional_separator__41

QUIBREL_FAMILY_VARIANT_AT(regex::Family, CWE1333_optional_separator__41,
                          "([A-Za-z0-9]+-?)* matched by std::regex", "a helper in the same file",
                          "the same pattern matched by RE2", 4, 6, 8, 10, 12, 14);
