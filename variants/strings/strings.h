// strings.h -*- C++ -*-

// The string-building family: the planner describes a route of n regions as
// text, one piece per region ("R12,R40,R7"), for a log line or a reply. The
// text grows to O(n) characters, so building it costs O(n) when each piece
// is appended in place, and O(n^2) when each step copies the text built so
// far.

#pragma once

#include "family.h"

#include <sstream>
#include <string>
#include <vector>

namespace strings {

struct Family {
    static constexpr const char* SLUG = "strings";
    static constexpr const char* NAME = "string building";
    static constexpr double NEEDS = 1; // one piece of bounded length per region
    using Input = std::vector<int>;    // the regions of the route, in order
    using Answer = std::string;

    // Up to 4,096 regions: by then the copies of a quadratic form outweigh
    // its allocations a hundredfold.
    static std::vector<int> sizes() { return {32, 64, 128, 256, 512, 1024, 2048, 4096}; }

    static Input input(int n, unsigned seed) {
        std::vector<int> route;
        unsigned state = 2654435761U * (seed + 1);
        for (int i = 0; i < n; ++i) {
            state = state * 1664525U + 1013904223U;
            route.push_back(1 + static_cast<int>(state >> 16) % 30000);
        }
        return route;
    }

    static Answer reference(const Input& route) {
        std::ostringstream text;
        for (size_t i = 0; i < route.size(); ++i) {
            text << (i == 0 ? "" : ",") << 'R' << route[i];
        }
        return text.str();
    }

    static std::string show(const Answer& text) { return '"' + text + '"'; }
};

} // namespace strings
