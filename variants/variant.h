// variant.h -*- C++ -*-

// The suite's variants of the defect: each file in this folder writes the
// membership test of the route search one more way, as a bad form that costs
// O(D) per test and a good twin that doesn't, and registers the pair under a
// stable id. Both forms of a variant answer every query as the program does.
//
// A file defines namespace ID { namespace bad { ... } namespace good { ... } }
// and, in each, a type Router with a constructor from (n, disabled) and
// findRoute(from, to, depth): most use the program's own search over a
// membership test of their own (scaling::StudyRouter<Set>); those whose scan
// sits in the search itself write the search out. Then, at file scope:
//
//   QUIBREL_VARIANT(ID, "how the bad test scans", "where the scan sits",
//                   "how the good twin tests");

#pragma once

#include "search.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace variants {

// One router of a variant, whatever its type, for code that runs them all.
// The virtual call is made once per query, not once per test, so it adds the
// same few instructions to every query of every form.
class Route {
public:
    Route() = default;
    Route(const Route&) = delete;
    Route& operator=(const Route&) = delete;
    virtual ~Route() = default;
    virtual int findRoute(int from, int to, int depth) = 0;
};

template <typename Router> class RouteOf final : public Route {
public:
    RouteOf(int n, const std::vector<int>& disabled) : _router(n, disabled) {}
    int findRoute(int from, int to, int depth) override { return _router.findRoute(from, to, depth); }

private:
    Router _router;
};

using MakeRoute = std::unique_ptr<Route> (*)(int n, const std::vector<int>& disabled);

template <typename Router> std::unique_ptr<Route> make_route(int n, const std::vector<int>& disabled) {
    return std::make_unique<RouteOf<Router>>(n, disabled);
}

struct Variant {
    std::string id;
    std::string scan; // how the bad form's membership test is written
    std::string site; // where that test sits, relative to the search
    std::string twin; // how the good twin tests instead
    MakeRoute bad;
    MakeRoute good;
};

inline std::vector<Variant>& registered() {
    static std::vector<Variant> variants;
    return variants;
}

struct Registration {
    explicit Registration(Variant variant) { registered().push_back(std::move(variant)); }
};

// Every variant linked in, by id: the order of static initialisation across
// files is unspecified, so it is never the order of the list.
inline std::vector<Variant> all() {
    std::vector<Variant> variants = registered();
    std::sort(variants.begin(), variants.end(),
              [](const Variant& a, const Variant& b) { return a.id < b.id; });
    return variants;
}

} // namespace variants

#define QUIBREL_VARIANT(ID, SCAN, SITE, TWIN)                                                                \
    static const variants::Registration ID##_registration(                                                   \
        variants::Variant{#ID, SCAN, SITE, TWIN, &variants::make_route<ID::bad::Router>,                     \
                          &variants::make_route<ID::good::Router>})
