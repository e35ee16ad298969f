// The line of one category per system and the order of category paths.
#include "document/CategoryPaths.h"
#include "document/Category.h"
#include "tests/document/JournalBytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace journal;

TEST(CategoryListText, JoinsNamesAndMarksMissingCategories) {
    Project project({"Clients"}, {"A/x", "y"});
    struct Case {
        const char* Label;
        std::vector<Category*> Categories;
        std::string Text;
    };
    const std::vector<Case> cases = {
        {"names, not paths, with a gap", {project["A/x"], nullptr, project["y"]}, "x, ......, y"},
        {"a root by its name", {project.System()->GetRoot()}, "Clients"},
        {"nothing", {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        EXPECT_EQ(CategoryListText(c.Categories), c.Text);
    }
}

TEST(CompareCategoryPaths, SortsLevelByLevelWithAncestorsFirst) {
    Project project({"Beta", "alpha"}, {"b", "A/z", "A/c", "a2"});
    Category* betaRoot = project.System(0)->GetRoot();
    Category* alphaRoot = project.System(1)->GetRoot();
    std::vector<Category*> all = {At(project.System(0), "b"),
                                  At(project.System(0), "A/z"),
                                  betaRoot,
                                  At(project.System(0), "A"),
                                  At(project.System(1), "A/c"),
                                  At(project.System(0), "a2"),
                                  alphaRoot,
                                  At(project.System(0), "A/c")};
    std::sort(all.begin(), all.end(), CompareCategoryPaths);
    std::vector<std::string> order;
    for (Category* category : all)
        order.push_back(category->GetCatSys()->GetName() + ":" + category->PathText());
    // Systems by their roots' names ignoring case, then each level by name.
    EXPECT_EQ(order, (std::vector<std::string>{"alpha:alpha", "alpha:A \\ c", "Beta:Beta", "Beta:A",
                                               "Beta:A \\ c", "Beta:A \\ z", "Beta:a2", "Beta:b"}));

    Category* a = At(project.System(0), "A");
    EXPECT_FALSE(CompareCategoryPaths(a, a));
    EXPECT_TRUE(CompareCategoryPaths(a, At(project.System(0), "A/c")));
    EXPECT_FALSE(CompareCategoryPaths(At(project.System(0), "A/c"), a));
}

// Twins (same name, one parent) sort by object id, not by where they happen to lie in memory.
TEST(CompareCategoryPaths, EqualNamesOfDifferentCategoriesPutTheHigherIdFirst) {
    for (const bool higherFirst : {true, false}) {
        SCOPED_TRACE(higherFirst ? "higher id made first" : "lower id made first");
        Project project;
        Category* root = project.System()->GetRoot();
        const auto twin = [&](const char* name, int32_t id) {
            auto* category = new Category(&project.Document, project.System());
            project.Document.AssignGid(category, id);
            category->SetName(name);
            root->InsertChild(category);
            return category;
        };
        Category* higher = higherFirst ? twin("Same", 20) : nullptr;
        Category* lower = twin("same", 10);
        if (!higher)
            higher = twin("Same", 20);
        Category* belowLower = lower->CreateChild("a");
        EXPECT_TRUE(CompareCategoryPaths(higher, lower));
        EXPECT_FALSE(CompareCategoryPaths(lower, higher));
        // The order of the parents decides for their children too.
        EXPECT_TRUE(CompareCategoryPaths(higher, belowLower));
        EXPECT_FALSE(CompareCategoryPaths(belowLower, higher));
    }
}
