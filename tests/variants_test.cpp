// Every variant of the suite, bad form and good twin, answers as its
// family's reference does: a membership variant as the program does, on the
// sweep's 210 pairs, on the report's query under padding, and on random
// graphs; a variant of another family as its family's reference, on inputs
// of many sizes and seeds. That agreement is what makes two forms twins.

#include "family.h"
#include "random_queries.h"
#include "scaling.h"
#include "variant.h"

#include <gtest/gtest.h>

#include <dirent.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// One form of a membership variant under a printable name, so that the three routing tests below
// can run bad forms and good twins through the same loop. Calling make with a region count and the
// disabled regions gives a router to query.
struct Form {
    std::string name;
    variants::MakeRoute make;
};

// Each variant gives two entries, bad before good, named by its id and a suffix. Only
// variants::all() is read: the variants of variants::families() answer through their own answers()
// and have their own test.
std::vector<Form> every_form() {
    std::vector<Form> forms;
    for (const variants::Variant& variant : variants::all()) {
        forms.push_back({variant.id + "/bad", variant.bad});
        forms.push_back({variant.id + "/good", variant.good});
    }
    return forms;
}

// The ids of the variant files of one folder: ID.cpp, or IDa.cpp, IDb.cpp...
// for a variant that spans translation units.
std::set<std::string> ids_of_files(const std::string& folder, const std::set<std::string>& registered) {
    DIR* dir = opendir(folder.c_str());
    std::set<std::string> files;
    // A missing folder is a non-fatal failure with an empty result, so the caller still goes on to
    // the other families.
    if (dir == nullptr) {
        ADD_FAILURE() << "expected a folder " << folder;
        return files;
    }
    while (const dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        // rfind from position 0 can match only at the start, so this is a prefix test. The size
        // check comes before the subtraction, which would wrap around for a name shorter than four
        // characters.
        if (name.rfind("CWE", 0) == 0 && name.size() > 4 && name.substr(name.size() - 4) == ".cpp") {
            std::string id = name.substr(0, name.size() - 4);
            // The last character goes only when the whole name is not registered and the shortened
            // one is. With ID registered, IDa.cpp and IDb.cpp both become ID, and the set keeps
            // one. A file that matches neither way keeps its full name and shows up as a
            // difference in the caller's comparison.
            if (registered.count(id) == 0 && registered.count(id.substr(0, id.size() - 1)) != 0) {
                id.pop_back();
            }
            files.insert(id);
        }
    }
    closedir(dir);
    return files;
}

// The sets must be equal, so a file without a registration fails, and so does a registration
// without a file. Both registries insert into the same set of ids, so an id may not appear in both
// either.
TEST(Variants, AreEveryFileOfTheirFamilysFolderEachRegisteredOnce) {
    std::map<std::string, std::set<std::string>> byFamily;
    std::set<std::string> all;
    for (const variants::Variant& variant : variants::all()) {
        EXPECT_TRUE(all.insert(variant.id).second) << "expected " << variant.id << " registered once";
        EXPECT_FALSE(variant.scan.empty() || variant.site.empty() || variant.twin.empty()) << variant.id;
        byFamily["membership"].insert(variant.id);
    }
    for (const variants::FamilyVariant& variant : variants::families()) {
        EXPECT_TRUE(all.insert(variant.id).second) << "expected " << variant.id << " registered once";
        EXPECT_FALSE(variant.how.empty() || variant.site.empty() || variant.twin.empty()) << variant.id;
        EXPECT_GE(variant.sizes.size(), 4U) << variant.id << ": expected a curve of at least four sizes";
        byFamily[variant.family].insert(variant.id);
    }
    for (const auto& [family, ids] : byFamily) {
        const std::string folder = std::string(QUIBREL_VARIANTS_DIR) + "/" + family;
        EXPECT_EQ(ids_of_files(folder, ids), ids)
            << "expected one registered variant for each file of " << folder;
    }
}

// Sizes from the empty input to past the first of the curve, where every
// form has left its small-input paths.
TEST(Variants, OfEveryOtherFamilyAnswerAsItsReferenceDoes) {
    for (const variants::FamilyVariant& variant : variants::families()) {
        std::vector<int> sizes = {0, 1, 2, 3, 7, 16};
        sizes.push_back(variant.sizes.front());
        sizes.push_back(variant.sizes[1]);
        for (int n : sizes) {
            for (unsigned seed = 0; seed < 4; ++seed) {
                SCOPED_TRACE(variant.id + " at n = " + std::to_string(n) + ", seed " + std::to_string(seed));
                // The reference answers once for each size and seed, and both forms are held to
                // that one string.
                const std::string expected = variant.answers(variants::Form::Reference, n, seed);
                EXPECT_EQ(variant.answers(variants::Form::Bad, n, seed), expected) << "the bad form";
                EXPECT_EQ(variant.answers(variants::Form::Good, n, seed), expected) << "the good twin";
            }
        }
    }
}

TEST(Variants, AgreeWithTheProgramOnEveryPairOfTheSweep) {
    std::vector<int> disabled;
    // Disables 3, 6, 9, 12, 15 and 18, so the sweep has disabled regions among its sources and its
    // targets.
    for (int region = 3; region <= 20; region += 3) {
        disabled.push_back(region);
    }
    DefectRouter program(20, disabled);
    for (const Form& form : every_form()) {
        SCOPED_TRACE(form.name);
        const auto route = form.make(20, disabled);
        int disagreements = 0;
        for (int i = 1; i <= 20; ++i) {
            // Starting at i keeps the pairs with i <= j, a region paired with itself included: 20
            // * 21 / 2 = 210.
            for (int j = i; j <= 20; ++j) {
                const int expected = program.findRoute(i, j, 0);
                const int got = route->findRoute(i, j, 0);
                // The count goes up only on a mismatch, because && evaluates it last. The first
                // three are printed in full, and the check after the loops reports the total.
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
            // The router is a temporary that lives until the end of the whole expression, long
            // enough for its findRoute call.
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
            // One router answers all the queries of a graph in turn, so state left behind by one
            // query could show in the next answer. Here the third argument comes from the query,
            // where the other tests pass 0.
            for (const RandomQuery& q : graph.queries) {
                const int expected = program.findRoute(q.from, q.to, q.depth);
                // This stops the whole test at the first disagreement, so the message itself has
                // to name the form, the graph and the query.
                ASSERT_EQ(route->findRoute(q.from, q.to, q.depth), expected)
                    << form.name << " on " << graph.describe(q) << ": expected the program's " << expected;
            }
        }
    }
}

} // namespace
