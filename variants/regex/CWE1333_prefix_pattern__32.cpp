// Bad: a request of routes, each checked through the request's struct by
// std::regex with ([A-Za-z0-9]+-?)*, a pattern that accepts every start of a
// route, and then for a last character that isn't a hyphen: the group's
// optional hyphen lets a text that fails at its end be cut into names in
// 2^n ways.
// Good, a trap for a tool that flags every nested quantifier handed to
// std::regex: the same pattern, matched against the first six characters of
// a route alone, to turn away a garbled text early, so its backtracking is
// bounded whatever n is; the whole text is then checked by the unambiguous
// pattern.

#include "regex.h"

#include <regex>
#include <string>

namespace CWE1333_prefix_pattern__32 {

struct Request {
    regex::Family::Input routes;
};

namespace bad {

regex::Family::Answer solve(const regex::Family::Input& texts) {
    const Request request{texts};
    const std::regex start_of_route("([A-Za-z0-9]+-?)*");
    regex::Family::Answer routes;
    for (const std::string& text : request.routes) {
        // O(2^n) per text: every way of cutting the whole text into names is tried before the match fails.
        const bool started = std::regex_match(text, start_of_route);
        routes.push_back(started && !text.empty() && text.back() != '-');
    }
    return routes;
}

} // namespace bad

namespace good {

// The start of a route is checked on a prefix of at most this many
// characters.
constexpr size_t HEAD = 6;

regex::Family::Answer solve(const regex::Family::Input& texts) {
    const Request request{texts};
    const std::regex start_of_route("([A-Za-z0-9]+-?)*");
    const std::regex route(regex::Family::ROUTE);
    regex::Family::Answer routes;
    for (const std::string& text : request.routes) {
        // O(1) for the head, at most 2^6 cuts of six characters, and O(n) for the unambiguous pattern.
        const bool started = std::regex_match(text.substr(0, HEAD), start_of_route);
        routes.push_back(started && std::regex_match(text, route));
    }
    return routes;
}

} // namespace good
} // namespace CWE1333_prefix_pattern__32

QUIBREL_FAMILY_VARIANT_AT(regex::Family, CWE1333_prefix_pattern__32,
                          "([A-Za-z0-9]+-?)* matched by std::regex", "a container reached through a struct",
                          "the same pattern on a head of six characters; the text by an unambiguous one", 4,
                          6, 8, 10, 12, 14);
