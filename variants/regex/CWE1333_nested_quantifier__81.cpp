// Bad: a route checker behind a virtual call, whose name pattern is a run of
// characters repeated, ([A-Za-z0-9]*[A-Za-z0-9])+: each name can be cut into
// pieces, each piece a run and its last character, in 2^(n-1) ways, and
// std::regex tries them all on a text that fails at its end.
// Good: the same virtual call to a checker that matches by RE2, in one pass.

#include "regex.h"

#include <re2/re2.h>

#include <memory>
#include <regex>
#include <string>

namespace CWE1333_nested_quantifier__81 {

class RouteChecker {
public:
    RouteChecker() = default;
    RouteChecker(const RouteChecker&) = delete;
    RouteChecker& operator=(const RouteChecker&) = delete;
    virtual ~RouteChecker() = default;
    virtual bool is_route(const std::string& text) const = 0;
};

static regex::Family::Answer check_all(const RouteChecker& checker, const regex::Family::Input& texts) {
    regex::Family::Answer routes;
    for (const std::string& text : texts) {
        routes.push_back(checker.is_route(text));
    }
    return routes;
}

namespace bad {

class BacktrackingChecker final : public RouteChecker {
public:
    bool is_route(const std::string& text) const override {
        // O(2^n): every way of cutting a name into runs is tried before the match fails.
        return std::regex_match(text, _route);
    }

private:
    const std::regex _route{"([A-Za-z0-9]*[A-Za-z0-9])+(-[A-Za-z0-9]+)*"};
};

regex::Family::Answer solve(const regex::Family::Input& texts) {
    const std::unique_ptr<RouteChecker> checker = std::make_unique<BacktrackingChecker>();
    return check_all(*checker, texts);
}

} // namespace bad

namespace good {

class AutomatonChecker final : public RouteChecker {
public:
    bool is_route(const std::string& text) const override {
        // O(n): RE2 reads each character once, in a state of its automaton.
        return RE2::FullMatch(text, _route);
    }

private:
    const RE2 _route{regex::Family::ROUTE};
};

regex::Family::Answer solve(const regex::Family::Input& texts) {
    const std::unique_ptr<RouteChecker> checker = std::make_unique<AutomatonChecker>();
    return check_all(*checker, texts);
}

} // namespace good
} // namespace CWE1333_nested_quantifier__81

QUIBREL_FAMILY_VARIANT_AT(regex::Family, CWE1333_nested_quantifier__81,
                          "([A-Za-z0-9]*[A-Za-z0-9])+ matched by std::regex", "behind a virtual call",
                          "RE2 behind the same call", 4, 6, 8, 10, 12, 14);
