// Every variant of the suite, bad form and good twin, answers as the program
// does: on the sweep's 210 pairs, on the report's query under padding, and on
// random graphs. That agreement is what makes the two forms a pair of twins.

#include "random_queries.h"
#include "scaling.h"
#include "variant.h"

#include <gtest/gtest.h>

#include <dirent.h>

#include <set>
#include <string>
#include <vector>

namespace {

struct Form {
    std::string name;
    variants::MakeRoute make;
};

std::vector<Form> every_form() {
    std::vector<Form> forms;
    for (const variants::Variant& variant : variants::all()) {
        forms.push_back({variant.id + "/bad", variant.bad});
        forms.push_back({variant.id + "/good", variant.good});
    }
    return forms;
}

TEST(Variants, AreEveryFileOfTheFolderEachRegisteredOnce) {
    std::set<std::string> ids;
    for (const variants::Variant& variant : variants::all()) {
        EXPECT_TRUE(ids.insert(variant.id).second) << "expected " << variant.id << " registered once";
        EXPECT_FALSE(variant.scan.empty() || variant.site.empty() || variant.twin.empty()) << variant.id;
    }
    // A variant's files are ID.cpp, or IDa.cpp, IDb.cpp... when it spans
    // translation units; each must be linked in and registered.
    DIR* dir = opendir(QUIBREL_VARIANTS_DIR);
    ASSERT_NE(dir, nullptr);
    std::set<std::string> files;
    while (const dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (name.rfind("CWE407_", 0) == 0 && name.size() > 4 && name.substr(name.size() - 4) == ".cpp") {
            std::string id = name.substr(0, name.size() - 4);
            if (ids.count(id) == 0 && ids.count(id.substr(0, id.size() - 1)) != 0) {
                id.pop_back();
            }
            files.insert(id);
        }
    }
    closedir(dir);
    EXPECT_EQ(files, ids) << "expected one registered variant for each file of " << QUIBREL_VARIANTS_DIR;
    EXPECT_GE(ids.size(), 16U);
}

TEST(Variants, AgreeWithTheProgramOnEveryPairOfTheSweep) {
    std::vector<int> disabled;
    for (int region = 3; region <= 20; region += 3) {
        disabled.push_back(region);
    }
    DefectRouter program(20, disabled);
    for (const Form& form : every_form()) {
        SCOPED_TRACE(form.name);
        const auto route = form.make(20, disabled);
        int disagreements = 0;
        for (int i = 1; i <= 20; ++i) {
            for (int j = i; j <= 20; ++j) {
                const int expected = program.findRoute(i, j, 0);
                const int got = route->findRoute(i, j, 0);
                if (got != expected && ++disagreements <= 3) {
                    ADD_FAILURE() << "findRoute(" << i << ", " << j << ", 0): expected " << expected
                                  << ", got " << got;
                }
            }
        }
        EXPECT_EQ(disagreements, 0);
    }
}

TEST(Variants, FindNoRouteForTheReportsQueryWhateverTheOrdinaryPadding) {
    for (int d : {15, 60, 480}) {
        const std::vector<int> disabled = scaling::padded_disabled(d, scaling::Padding::Benign);
        for (const Form& form : every_form()) {
            SCOPED_TRACE(form.name + " at D = " + std::to_string(d));
            EXPECT_EQ(form.make(scaling::REGIONS, disabled)->findRoute(scaling::FROM, scaling::TO, 0),
                      scaling::NO_ROUTE);
        }
    }
}

TEST(Variants, AgreeWithTheProgramOnRandomGraphs) {
    for (const RandomGraph& graph : random_graphs(20261224)) {
        DefectRouter program(graph.n, graph.disabled);
        for (const Form& form : every_form()) {
            const auto route = form.make(graph.n, graph.disabled);
            for (const RandomQuery& q : graph.queries) {
                const int expected = program.findRoute(q.from, q.to, q.depth);
                ASSERT_EQ(route->findRoute(q.from, q.to, q.depth), expected)
                    << form.name << " on " << graph.describe(q) << ": expected the program's " << expected;
            }
        }
    }
}

} // namespace
