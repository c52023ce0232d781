// front_removal.h -*- C++ -*-

// The front-removal family: the planner visits n regions breadth first from
// region 0. Each region leads to the next by number, so that few regions are
// cut off, and to two others anywhere; some regions are disabled and never
// entered. Every pending visit carries the region's name, for the log line
// the planner writes, and the answer is each region reached, by name with its
// hop count from region 0, in the order visited. The queue of pending visits
// grows to a fair share of n, so taking its first entry costs O(1) from a
// deque or a head index that moves forward, and O(n) when every entry behind
// it is moved up by one.

#pragma once

#include "family.h"

#include <array>
#include <deque>
#include <queue>
#include <string>
#include <vector>

namespace front_removal {

constexpr int SUCCESSORS = 3;

struct Region {
    std::string name;
    bool disabled = false;
    std::array<int, SUCCESSORS> next{};
};

// A pending visit, and a visit made: the region, its hops from region 0, and
// its name.
struct Visit {
    int region = 0;
    int hops = 0;
    std::string name;
};

struct Family {
    static constexpr const char* SLUG = "front_removal";
    static constexpr const char* NAME = "front removal";
    static constexpr double NEEDS = 1; // each region queued and taken once
    using Input = std::vector<Region>; // region i is element i; the search starts at region 0
    using Answer = std::vector<Visit>; // the regions reached, in the order visited

    // Up to 2,048 regions: by then the moves of a queue shifted on every
    // visit outweigh the visits' own work many times over.
    static std::vector<int> sizes() { return {16, 32, 64, 128, 256, 512, 1024, 2048}; }

    static Input input(int n, unsigned seed) {
        Input regions(static_cast<size_t>(n));
        unsigned state = 2654435761U * (seed + 1);
        const auto draw = [&state](int bound) {
            state = state * 1664525U + 1013904223U;
            return static_cast<int>((state >> 8) % static_cast<unsigned>(bound));
        };
        for (int i = 0; i < n; ++i) {
            Region& region = regions[static_cast<size_t>(i)];
            region.name = "R" + std::to_string(i);
            region.disabled = i != 0 && draw(8) == 0;
            region.next = {i + 1 < n ? i + 1 : 0, draw(n), draw(n)};
        }
        return regions;
    }

    static Answer reference(const Input& regions) {
        Answer visited;
        if (regions.empty()) {
            return visited;
        }
        std::queue<Visit> pending;
        std::vector<bool> seen(regions.size(), false);
        pending.push({0, 0, regions[0].name});
        seen[0] = true;
        while (!pending.empty()) {
            Visit visit = pending.front();
            pending.pop();
            for (int next : regions[static_cast<size_t>(visit.region)].next) {
                const Region& successor = regions[static_cast<size_t>(next)];
                if (!seen[static_cast<size_t>(next)] && !successor.disabled) {
                    seen[static_cast<size_t>(next)] = true;
                    pending.push({next, visit.hops + 1, successor.name});
                }
            }
            visited.push_back(visit);
        }
        return visited;
    }

    static std::string show(const Answer& visited) {
        std::string text = "[";
        for (size_t i = 0; i < visited.size(); ++i) {
            text += (i == 0 ? "" : ",") + visited[i].name + ":" + std::to_string(visited[i].hops);
        }
        return text + "]";
    }
};

} // namespace front_removal
