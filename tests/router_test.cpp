// Route semantics of the two routers: every case is checked on both, and both
// are checked against an independent breadth-first search.

#include "random_queries.h"
#include "routers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

const int NO_ROUTE = 32000;

std::vector<int> every_kth_region(int first, int n, int k) {
    std::vector<int> regions;
    for (int region = first; region <= n; region += k) {
        regions.push_back(region);
    }
    return regions;
}

// The answer the routers must give, worked out another way: a breadth-first
// search for the fewest hops through enabled regions, then the depth bound.
int reference_route(int n, const std::vector<int>& disabled, int from, int to, int depth) {
    if (depth > REGION_LIST_SIZE) {
        return NO_ROUTE;
    }
    if (from == to) {
        return 0;
    }
    std::vector<int> hops(n + 1, -1);
    std::deque<int> frontier{from};
    hops[from] = 0;
    while (!frontier.empty()) {
        int region = frontier.front();
        frontier.pop_front();
        // Region 0 exists but has no successors.
        for (int next = region + 1; region > 0 && next <= std::min(region + 3, n); ++next) {
            bool enabled = std::find(disabled.begin(), disabled.end(), next) == disabled.end();
            if (enabled && hops[next] < 0) {
                hops[next] = hops[region] + 1;
                frontier.push_back(next);
            }
        }
    }
    bool reachable = to >= 0 && to <= n && hops[to] >= 0;
    return reachable && depth + hops[to] <= REGION_LIST_SIZE ? hops[to] : NO_ROUTE;
}

struct RouteCase {
    int n;
    std::vector<int> disabled;
    int from;
    int to;
    int depth;
    int expected;
};

void expect_both_routers_answer(const RouteCase& c) {
    SCOPED_TRACE(describe_query(c.n, c.disabled, c.from, c.to, c.depth));
    DefectRouter defect(c.n, c.disabled);
    FixedRouter fixed(c.n, c.disabled);
    EXPECT_EQ(defect.findRoute(c.from, c.to, c.depth), c.expected) << "DefectRouter";
    EXPECT_EQ(fixed.findRoute(c.from, c.to, c.depth), c.expected) << "FixedRouter";
}

TEST(Routers, AnswerTheKnownCases) {
    const std::vector<int> none;
    const std::vector<RouteCase> cases = {
        // The depth bound comes before the target test.
        {5, none, 5, 5, 40, 0},
        {5, none, 5, 5, 41, NO_ROUTE},
        {10, none, 1, 2, 39, 1},
        {10, none, 1, 2, 40, NO_ROUTE},
        // Hops of up to three regions, and only forward.
        {10, none, 1, 10, 0, 3},
        {10, none, 5, 3, 0, NO_ROUTE},
        // A disabled target is never entered, but a disabled start is searched from.
        {10, {10}, 1, 10, 0, NO_ROUTE},
        {10, {10}, 10, 10, 0, 0},
        {20, every_kth_region(3, 20, 3), 1, 20, 0, 7},
        {20, every_kth_region(3, 20, 3), 2, 20, 0, 6},
        {20, every_kth_region(3, 20, 3), 1, 3, 0, NO_ROUTE},
        {20, every_kth_region(3, 20, 3), 3, 5, 0, 1},
        // The benchmark's graph: region 30 is disabled, so no timed query finds a route.
        {30, every_kth_region(2, 30, 2), 1, 30, 0, NO_ROUTE},
        {30, every_kth_region(2, 30, 2), 1, 29, 0, 14},
        // Duplicates are stored by the list, collapsed by the set, and change nothing.
        {10, {4, 4, 4}, 1, 10, 0, 4},
        // Values that are no successor of any region never match.
        {10, {-7, 0, 1, 11, 1000}, 1, 10, 0, 3},
        // The empty graph: only region 0, with no successors.
        {0, none, 0, 0, 0, 0},
        {0, none, 0, 5, 0, NO_ROUTE},
        // Targets outside the graph are never reached.
        {10, none, 1, 11, 0, NO_ROUTE},
        {10, none, 1, -1, 0, NO_ROUTE},
    };
    for (const RouteCase& c : cases) {
        expect_both_routers_answer(c);
    }
}

TEST(Routers, ReachEveryRegionFromItselfInNoHops) {
    const int n = 12;
    const std::vector<int> disabled = every_kth_region(2, n, 5);
    for (int region = 0; region <= n; ++region) {
        expect_both_routers_answer({n, disabled, region, region, 0, 0});
    }
}

TEST(Routers, LinkEachRegionToTheNextThreeOnly) {
    const int n = 5;
    const std::vector<std::pair<int, int>> edges = {{1, 2}, {1, 3}, {1, 4}, {2, 3}, {2, 4},
                                                    {2, 5}, {3, 4}, {3, 5}, {4, 5}};
    DefectRouter defect(n, {});
    FixedRouter fixed(n, {});
    for (int from = 0; from <= n; ++from) {
        for (int to = 0; to <= n; ++to) {
            SCOPED_TRACE(describe_query(n, {}, from, to, 0));
            bool edge = std::find(edges.begin(), edges.end(), std::make_pair(from, to)) != edges.end();
            EXPECT_EQ(defect.findRoute(from, to, 0) == 1, edge)
                << "expected a one-hop route exactly along an edge";
            EXPECT_EQ(fixed.findRoute(from, to, 0) == 1, edge)
                << "expected a one-hop route exactly along an edge";
        }
    }
}

TEST(Routers, KeepTheirOwnCopyOfTheDisabledRegions) {
    std::vector<int> disabled = {10};
    DefectRouter defect(10, disabled);
    FixedRouter fixed(10, disabled);
    disabled.clear();
    disabled.shrink_to_fit();
    EXPECT_EQ(defect.findRoute(1, 10, 0), NO_ROUTE) << "expected region 10 to stay disabled";
    EXPECT_EQ(fixed.findRoute(1, 10, 0), NO_ROUTE) << "expected region 10 to stay disabled";
}

TEST(Routers, MatchABreadthFirstSearchOnRandomGraphs) {
    for (const RandomGraph& graph : random_graphs(20261222)) {
        DefectRouter defect(graph.n, graph.disabled);
        FixedRouter fixed(graph.n, graph.disabled);
        for (const RandomQuery& q : graph.queries) {
            SCOPED_TRACE(graph.describe(q));
            int expected = reference_route(graph.n, graph.disabled, q.from, q.to, q.depth);
            ASSERT_EQ(defect.findRoute(q.from, q.to, q.depth), expected) << "DefectRouter";
            ASSERT_EQ(fixed.findRoute(q.from, q.to, q.depth), expected) << "FixedRouter";
        }
    }
}

// The sweep that the program runs before timing: 210 pairs over 20 regions
// with every third region disabled.
TEST(CorrectnessSweep, GivesTheKnownDistributionOfAnswers) {
    const int n = 20;
    const std::vector<int> disabled = every_kth_region(3, n, 3);
    DefectRouter defect(n, disabled);
    FixedRouter fixed(n, disabled);
    std::map<int, int> pairsByAnswer;
    for (int i = 1; i <= n; ++i) {
        for (int j = i; j <= n; ++j) {
            SCOPED_TRACE(describe_query(n, disabled, i, j, 0));
            int answer = defect.findRoute(i, j, 0);
            ASSERT_EQ(fixed.findRoute(i, j, 0), answer) << "expected both routers to agree";
            ASSERT_EQ(answer, reference_route(n, disabled, i, j, 0));
            ++pairsByAnswer[answer];
        }
    }
    const std::map<int, int> expected = {{0, 20}, {1, 37}, {2, 31}, {3, 25},       {4, 19},
                                         {5, 13}, {6, 7},  {7, 1},  {NO_ROUTE, 57}};
    EXPECT_EQ(pairsByAnswer, expected);
}

} // namespace
