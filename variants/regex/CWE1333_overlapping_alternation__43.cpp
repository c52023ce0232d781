// Bad: the checker a template over its grammar, a policy class whose name
// pattern is a repeated choice of a letter or digit or a digit,
// ([A-Za-z0-9]|[0-9])+: the two branches overlap on every digit, so
// std::regex tries both for each digit of a number that fails at its end,
// 2^n ways.
// Good: the same checker over a policy whose pattern has one way to match
// each name, the names joined by the hyphens that end them.

#include "regex.h"

#include <regex>
#include <string>

namespace CWE1333_overlapping_alternation__43 {

template <typename Grammar> regex::Family::Answer check_routes(const regex::Family::Input& texts) {
    const std::regex route(Grammar::PATTERN);
    regex::Family::Answer routes;
    for (const std::string& text : texts) {
        // What a match costs is the grammar's: its pattern decides how far the matcher backtracks.
        routes.push_back(Grammar::match(text, route));
    }
    return routes;
}

namespace bad {

struct NamesOrNumbers {
    static constexpr const char* PATTERN = "^([A-Za-z0-9]|[0-9])+(-([A-Za-z0-9]|[0-9])+)*$";
    static bool match(const std::string& text, const std::regex& route) {
        // O(2^n): each digit matches both branches, and all 2^n choices are tried before the match fails.
        return std::regex_match(text, route);
    }
};

regex::Family::Answer solve(const regex::Family::Input& texts) {
    return check_routes<NamesOrNumbers>(texts);
}

} // namespace bad

namespace good {

struct HyphenatedNames {
    static constexpr const char* PATTERN = "^([A-Za-z0-9]+-)*[A-Za-z0-9]+$";
    static bool match(const std::string& text, const std::regex& route) {
        // O(n): a name's characters match one class, and each name but the last ends at its hyphen.
        return std::regex_match(text, route);
    }
};

regex::Family::Answer solve(const regex::Family::Input& texts) {
    return check_routes<HyphenatedNames>(texts);
}

} // namespace good
} // namespace CWE1333_overlapping_alternation__43

QUIBREL_FAMILY_VARIANT_AT(regex::Family, CWE1333_overlapping_alternation__43,
                          "([A-Za-z0-9]|[0-9])+ matched by std::regex",
                          "a policy class passed as a template parameter",
                          "a policy whose pattern has one way to match each name", 4, 6, 8, 10, 12, 14);
