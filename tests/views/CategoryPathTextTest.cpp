// Category paths fitted to a width: the category's own name always shows (ending in "…" where
// it alone is too wide), the path grows from the bottom while it fits, and a line of several
// systems shares the room among them. Every character is one pixel wide here.
#include "views/CategoryPathText.h"
#include "document/CatSys.h"
#include "document/Category.h"
#include "document/HalvaneFile.h"
#include "platform/gui/TextMeasure.h"

#include <QFont>
#include <QLabel>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Walks down from the root, adding one child per name and stepping into it, so the first name is
// the top level and the deepest category is returned. An empty list returns the root itself.
Category* Path(CatSys* system, const std::vector<std::string>& names) {
    Category* category = system->GetRoot();
    for (const std::string& name : names)
        category = category->CreateChild(name);
    return category;
}

// Clients: A \ Bigger \ C; Users: T \ Ann and x \ y \ z.
struct Tree {
    Tree() {
        Clients = Document.NewCatSys("Clients", false);
        Users = Document.NewCatSys("Users", true);
        C = Path(Clients, {"A", "Bigger", "C"});
        Ann = Path(Users, {"T", "Ann"});
        Z = Path(Users, {"x", "y", "z"});
    }
    // The pointers below are raw and never deleted here. They are taken from this document, so use
    // them only while the Tree is alive.
    HalvaneFile Document;
    CatSys* Clients;
    CatSys* Users;
    Category* C;
    Category* Ann;
    Category* Z;
};

// Puts a one-pixel-per-character measure in place for the test's lifetime.
class OnePixelCharacters {
public:
    // SetTextMeasure hands back the measure it replaces. Measure must stay declared before
    // Previous: members are initialised in that order, so Measure is built before its address is
    // passed on. The destructor puts the old measure back while Measure still exists.
    OnePixelCharacters() : Previous(SetTextMeasure(&Measure)) {}
    ~OnePixelCharacters() { SetTextMeasure(Previous); }
    FixedTextMeasure Measure{1, 10};
    TextMeasure* Previous;
};

} // namespace

TEST(CategoryPathText, ShowsTheLongestTailThatFits) {
    Tree tree;
    const FixedTextMeasure measure(1, 10);
    // Two steps up from C, past Bigger, is A, whose parent is the root.
    Category* a = tree.C->GetParent()->GetParent();
    struct Case {
        const char* Label;
        Category* Shown;
        int Width;
        std::string Text;
        bool Complete;
        std::string Full;
    };
    const std::vector<Case> cases = {
        {"room to spare", tree.C, 100, "A \\ Bigger \\ C", true, "A \\ Bigger \\ C"},
        {"exactly wide enough", tree.C, 14, "A \\ Bigger \\ C", true, "A \\ Bigger \\ C"},
        {"one pixel short drops the top level", tree.C, 13, "Bigger \\ C", false,
         "A \\ Bigger \\ C"},
        {"only the name fits", tree.C, 9, "C", false, "A \\ Bigger \\ C"},
        {"the name ends in an ellipsis when it is too wide", tree.C->GetParent(), 4, "Big…", false,
         "A \\ Bigger"},
        {"not even the ellipsis fits", tree.C, 0, "", false, "A \\ Bigger \\ C"},
        {"directly below the root", a, 100, "A", true, "A"},
        {"a root shows its own name", tree.Clients->GetRoot(), 100, "Clients", true, "Clients"},
        {"a root too wide", tree.Clients->GetRoot(), 3, "Cl…", false, "Clients"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        // Both outputs start out wrong on purpose, so a call that leaves either one unset fails
        // the row.
        bool complete = !c.Complete;
        AnsiString full = "stale";
        EXPECT_EQ(CategoryPathText(c.Shown, measure, QFont(), c.Width, complete, full), c.Text);
        EXPECT_EQ(complete, c.Complete);
        EXPECT_EQ(full, c.Full);
    }
}

TEST(FitPathsText, GrowsEveryEntryInTurnsWhileTheLineFits) {
    Tree tree;
    const FixedTextMeasure measure(1, 10);
    struct Case {
        const char* Label;
        std::vector<Category*> Categories;
        int Width;
        std::string Text;
        bool Complete;
    };
    const std::vector<Case> cases = {
        {"everything fits", {tree.C, tree.Ann}, 23, "A \\ Bigger \\ C, T \\ Ann", true},
        {"the first entry's second step is refused",
         {tree.C, tree.Ann},
         22,
         "Bigger \\ C, T \\ Ann",
         false},
        {"the second entry's first step is refused",
         {tree.C, tree.Ann},
         18,
         "Bigger \\ C, Ann",
         false},
        {"after the first entry is refused the second still grows",
         {tree.C, tree.Ann},
         12,
         "C, T \\ Ann",
         false},
        {"the text is final after the pass of the first refusal",
         {tree.C, tree.Z},
         12,
         "C, y \\ z",
         false},
        {"names alone when nothing more fits", {tree.C, tree.Ann}, 3, "C, Ann", false},
        {"a missing category never grows",
         {tree.C, nullptr},
         100,
         "A \\ Bigger \\ C, ......",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        bool complete = !c.Complete;
        EXPECT_EQ(FitPathsText(c.Categories, &measure, QFont(), c.Width, complete), c.Text);
        EXPECT_EQ(complete, c.Complete);
    }
    // With no width to fit, a null entry still keeps its place in the line as dots.
    EXPECT_EQ(FullPathsText({tree.C, nullptr, tree.Ann}), "A \\ Bigger \\ C, ......, T \\ Ann");
}

TEST(ShowCategoryPath, ShortenedTextPutsTheWholeOneInTheHint) {
    Tree tree;
    // ShowCategoryPath takes no measure argument, so the replacement must be in place before the
    // first call.
    OnePixelCharacters measure;
    QLabel label;
    struct Case {
        const char* Label;
        int Width;
        QString Text;
        QString Hint;
    };
    const std::vector<Case> cases = {
        {"wide label", 30, "A \\ Bigger \\ C, T \\ Ann", ""},
        {"narrow label keeps two pixels of margin", 20, "Bigger \\ C, Ann",
         "A \\ Bigger \\ C, T \\ Ann"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        label.resize(c.Width, 20);
        ShowCategoryPath({tree.C, tree.Ann}, &label);
        EXPECT_EQ(label.text(), c.Text);
        EXPECT_EQ(label.toolTip(), c.Hint);
    }

    // Names are shown as they are, never as mark-up.
    tree.C->SetName("<b>C</b>");
    ShowCategoryPath({tree.C}, &label);
    // QLabel's default format, Qt::AutoText, would render such a name as bold text.
    EXPECT_EQ(label.textFormat(), Qt::PlainText);
}
