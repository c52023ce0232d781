// next_pick.h -*- C++ -*-

// The next-pick family: the planner expands a search over n regions best
// first. Each region has a cost and a few successors, and some regions are
// disabled; the open list starts with region 0, each step settles the
// cheapest open region (the lower number first among equal costs) and opens
// its enabled successors not yet seen. The answer is the order in which the
// regions are settled. The open list grows to a fair share of n, so picking
// its cheapest costs O(log n) a step from a heap or an ordered set, and O(n)
// or more a step when the whole list is scanned or sorted again.

#pragma once

#include "family.h"

#include <array>
#include <functional>
#include <queue>
#include <string>
#include <utility>
#include <vector>

namespace next_pick {

// Each region's successors: the next region by number, so that few regions
// are cut off, and three others anywhere.
constexpr int SUCCESSORS = 4;

struct Region {
    int cost = 0;
    bool disabled = false;
    std::array<int, SUCCESSORS> next{};
};

struct Family {
    static constexpr const char* SLUG = "next_pick";
    static constexpr const char* NAME = "picking the next";
    static constexpr double NEEDS = 1; // n regions settled, O(log n) each from a heap
    using Input = std::vector<Region>; // region i is element i; the search starts at region 0
    using Answer = std::vector<int>;   // the regions in the order they are settled

    // From 128 regions up by steps of the square root of two: the open list
    // holds about a sixth of the regions, so from a few hundred up a scan of
    // it on every step outweighs the step's own work, and 1,448 keeps one
    // run of the slowest form's slowest build near sixty million
    // instructions.
    static std::vector<int> sizes() { return {128, 181, 256, 362, 512, 724, 1024, 1448}; }

    static Input input(int n, unsigned seed) {
        Input regions(static_cast<size_t>(n));
        unsigned state = 2654435761U * (seed + 1);
        const auto draw = [&state](int bound) {
            state = state * 1664525U + 1013904223U;
            return static_cast<int>((state >> 8) % static_cast<unsigned>(bound));
        };
        for (int i = 0; i < n; ++i) {
            Region& region = regions[static_cast<size_t>(i)];
            // Few costs, so that many regions tie and the region number decides.
            region.cost = 1 + draw(64);
            region.disabled = i != 0 && draw(8) == 0;
            region.next = {i + 1 < n ? i + 1 : 0, draw(n), draw(n), draw(n)};
        }
        return regions;
    }

    static Answer reference(const Input& regions) {
        Answer settled;
        if (regions.empty()) {
            return settled;
        }
        using Entry = std::pair<int, int>; // cost, region
        std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
        std::vector<char> seen(regions.size(), 0);
        open.emplace(regions[0].cost, 0);
        seen[0] = 1;
        while (!open.empty()) {
            const int region = open.top().second;
            open.pop();
            settled.push_back(region);
            for (int next : regions[static_cast<size_t>(region)].next) {
                const Region& successor = regions[static_cast<size_t>(next)];
                if (!seen[static_cast<size_t>(next)] && !successor.disabled) {
                    seen[static_cast<size_t>(next)] = 1;
                    open.emplace(successor.cost, next);
                }
            }
        }
        return settled;
    }

    static std::string show(const Answer& settled) {
        std::string text = "[";
        for (size_t i = 0; i < settled.size(); ++i) {
            text += (i == 0 ? "" : ",") + std::to_string(settled[i]);
        }
        return text + "]";
    }
};

} // namespace next_pick
