// pairwise.h -*- C++ -*-

// The pairwise family: the planner merges the lists of disabled regions that
// several sources send (the operators, a closures feed, the weather service)
// into one list, each region once, in the order first named, and leaves out
// the reserved regions, which are never disabled. There are n values in all
// and the merged list grows to a fair share of n, so checking each value
// against what is already merged costs O(1) from a hash set or a table by
// region, O(log n) from an ordered set, and O(n) when the value is compared
// with every one kept so far.

#pragma once

#include "family.h"

#include <algorithm>
#include <array>
#include <set>
#include <string>
#include <vector>

namespace pairwise {

// The depot and the regions the planner itself routes through: a source
// that names one is ignored. Eight, whatever n is.
constexpr std::array<int, 8> RESERVED = {1, 2, 3, 5, 8, 13, 21, 34};

inline bool reserved(int region) {
    return std::find(RESERVED.begin(), RESERVED.end(), region) != RESERVED.end();
}

struct Family {
    static constexpr const char* SLUG = "pairwise";
    static constexpr const char* NAME = "pairwise comparison";
    static constexpr double NEEDS = 1;           // each value checked once against what is merged
    using Input = std::vector<std::vector<int>>; // each source's disabled regions, in its order
    using Answer = std::vector<int>;             // the merged list

    // Up to 2,048 values: by then comparing each with every region kept so
    // far outweighs the rest of the merge many times over.
    static std::vector<int> sizes() { return {16, 32, 64, 128, 256, 512, 1024, 2048}; }

    // Four sources, of about half, a quarter, an eighth and the rest of the
    // n values, each drawn from regions 1 to n + 40, so that about a third
    // of them repeat a value named before.
    static Input input(int n, unsigned seed) {
        unsigned state = 2654435761U * (seed + 1);
        const auto draw = [&state](int bound) {
            state = state * 1664525U + 1013904223U;
            return static_cast<int>((state >> 8) % static_cast<unsigned>(bound));
        };
        Input sources(4);
        const int lengths[] = {n / 2, n / 4, n / 8, n - n / 2 - n / 4 - n / 8};
        for (size_t source = 0; source < sources.size(); ++source) {
            for (int i = 0; i < lengths[source]; ++i) {
                sources[source].push_back(1 + draw(n + 40));
            }
        }
        return sources;
    }

    static Answer reference(const Input& sources) {
        Answer merged;
        std::set<int> seen;
        for (const std::vector<int>& source : sources) {
            for (int region : source) {
                if (!reserved(region) && seen.insert(region).second) {
                    merged.push_back(region);
                }
            }
        }
        return merged;
    }

    static std::string show(const Answer& merged) {
        std::string text = "[";
        for (size_t i = 0; i < merged.size(); ++i) {
            text += (i == 0 ? "" : ",") + std::to_string(merged[i]);
        }
        return text + "]";
    }
};

} // namespace pairwise
