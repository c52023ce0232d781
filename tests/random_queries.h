// random_queries.h -*- C++ -*-

// Random graphs, disabled lists and queries for checking routers against each
// other, from a fixed seed so that a failure repeats, and a way to name a query
// in a failure message.

#pragma once

#include <random>
#include <string>
#include <vector>

// A query as a trace line: the graph, its disabled list and the call.
inline std::string describe_query(int n, const std::vector<int>& disabled, int from, int to, int depth) {
    std::string text = "N=" + std::to_string(n) + " disabled={";
    for (size_t i = 0; i < disabled.size(); ++i) {
        text += (i ? "," : "") + std::to_string(disabled[i]);
    }
    return text + "} findRoute(" + std::to_string(from) + ", " + std::to_string(to) + ", " +
           std::to_string(depth) + ")";
}

struct RandomQuery {
    int from;
    int to;
    int depth;
};

struct RandomGraph {
    int n;
    std::vector<int> disabled; // duplicates and values outside the graph included
    std::vector<RandomQuery> queries;

    std::string describe(const RandomQuery& q) const {
        return describe_query(n, disabled, q.from, q.to, q.depth);
    }
};

// Up to 16 regions, so that the exhaustive search stays quick; targets one
// step outside the graph; and start depths around the bound of 40, so that it
// cuts some routes short.
inline std::vector<RandomGraph> random_graphs(unsigned seed) {
    std::mt19937 random(seed);
    auto uniform = [&random](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    std::vector<RandomGraph> graphs(60);
    for (RandomGraph& graph : graphs) {
        graph.n = uniform(0, 16);
        graph.disabled.resize(static_cast<size_t>(uniform(0, 8)));
        for (int& value : graph.disabled) {
            value = uniform(-2, graph.n + 2);
        }
        graph.queries.resize(20);
        for (RandomQuery& query : graph.queries) {
            query = {uniform(0, graph.n), uniform(-1, graph.n + 1), uniform(28, 42)};
        }
    }
    return graphs;
}
