// The line of one category per system and the order of category paths.
#include "document/CategoryPaths.h"
#include "document/Category.h"
#include "tests/document/JournalBytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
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

// Twins (same name, one parent; a merge makes them) stand lower object id first, whatever the
// order they were made in or where they lie in memory: in the path order of the sorted lists as
// among the shown siblings (the child list from its end, as the trees and the exchange file walk
// it), so one pair of twins never stands in two orders.
TEST(CompareCategoryPaths, TwinsStandLowerIdFirstAsAmongTheShownSiblings) {
    const struct {
        const char* Label;
        std::vector<int32_t> Made;
    } cases[] = {
        {"made in the order of their ids", {10, 20, 30}},
        {"made against the order of their ids", {30, 20, 10}},
        {"made in no order", {20, 30, 10}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Label);
        Project project;
        Category* root = project.System()->GetRoot();
        root->CreateChild("b");
        const char* const spellings[] = {"Same", "same", "SAME"};
        std::vector<Category*> twins(c.Made.size());
        for (size_t i = 0; i < c.Made.size(); ++i) {
            auto* category = new Category(&project.Document, project.System());
            project.Document.AssignGid(category, c.Made[i]);
            category->SetName(spellings[i]);
            root->InsertChild(category);
            twins[i] = category;
        }
        // Below each twin a child, so the parents' order decides for their children too.
        std::map<int32_t, std::pair<Category*, Category*>> byId;
        std::vector<Category*> all;
        for (Category* twin : twins) {
            byId[twin->Gid] = {twin, twin->CreateChild("a")};
            all.push_back(twin);
            all.push_back(byId[twin->Gid].second);
        }
        std::sort(all.begin(), all.end(), CompareCategoryPaths);
        std::vector<Category*> expected;
        for (const auto& [id, pair] : byId) {
            expected.push_back(pair.first);
            expected.push_back(pair.second);
        }
        EXPECT_EQ(all, expected);
        std::vector<int32_t> shown;
        const CatChildList& children = root->Children();
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            if ((*it)->GetName() != "b")
                shown.push_back((*it)->Gid);
        EXPECT_EQ(shown, (std::vector<int32_t>{10, 20, 30}));
    }
}
