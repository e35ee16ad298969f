// The category tree control: rows from the document and the shared set of open branches, keys,
// mouse, drag and drop onto the document's records, rebuilds after every kind of change,
// painting by mode, and pictures of each mode for review.
#include "document/Period.h"
#include "document/Plan.h"
#include "platform/gui/Hints.h"
#include "tests/document/QuestionQueue.h"
#include "tests/support/GuiAnswers.h"
#include "tests/support/GuiMainWindowServices.h"
#include "tests/support/GuiRecordingCanvas.h"
#include "tests/views/CatTreeFixture.h"
#include "tests/views/TestLists.h"

#include <QImage>
#include <QLabel>
#include <QMenu>
#include <gtest/gtest.h>

using journal::Project;
using Rows = std::vector<std::string>;

namespace {

// Clients: Alpha (with Child), beta, gamma (with g1 and g2).
Project SmallProject() {
    // beta is named before Alpha and g2 before g1, so the sorted rows expected below cannot simply
    // follow the order of creation.
    return Project({"Clients"}, {"beta", "Alpha/Child", "gamma/g2", "gamma/g1"});
}

void Key(TCatTree& tree, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    // The key is pressed and released before keyClick returns, so the rows can be checked at once.
    QTest::keyClick(&tree, Qt::Key(key), modifiers);
}

} // namespace

// The rows are sorted by name at each level, and "Alpha" goes before "beta" whatever the case of
// the letters.
TEST(CatTreeRows, ChildrenShowInAscendingNameOrderIgnoringCase) {
    Project project = SmallProject();
    ShownTree tree(project.Document, project.System());
    // Only the root is open at first; the set of open branches is the document's.
    EXPECT_EQ((Rows{"Clients-*", "  Alpha+", "  beta", "  gamma+"}), RowTexts(*tree.Tree));
    // The set holds the ids of open branches, so a closed category is simply absent from it.
    EXPECT_EQ(std::set<int32_t>{project.System()->GetRoot()->Gid}, project.Document.ExpandedGids);

    // Opened from the bottom up: opening Alpha first would insert Child and push gamma from row 3
    // to row 4.
    tree->ExpandRow(3);
    tree->ExpandRow(1);
    EXPECT_EQ(
        (Rows{"Clients-*", "  Alpha-", "    Child", "  beta", "  gamma-", "    g1", "    g2"}),
        RowTexts(*tree.Tree));
}

// The open branches are a set of ids in the document, which each tree reads when it rebuilds. A
// chooser takes ids out of the set but does not put any in, so looking around in a chooser does
// not open branches in the other trees.
TEST(CatTreeRows, OpenBranchesAreSharedByEveryTreeExceptWhatChoosersOpen) {
    Project project = SmallProject();
    ShownTree main(project.Document, project.System());
    ShownTree chooser(project.Document, project.System(), CatTreeChooser);
    const int32_t gamma = project["gamma"]->Gid;

    // Opened in a chooser: not recorded, the main tree stays closed at the next rebuild.
    chooser->ExpandRow(3);
    EXPECT_EQ(0u, project.Document.ExpandedGids.count(gamma));
    // The trees take up the shared set when they rebuild, and this call causes a rebuild. Without
    // it the main tree would stay closed in any case and the next check would prove nothing.
    project.Document.Views.NotifyViews();
    EXPECT_EQ((Rows{"Clients-*", "  Alpha+", "  beta", "  gamma+"}), RowTexts(*main.Tree));

    // Opened in the main tree: every tree shows it open after the next rebuild.
    main->ExpandRow(3);
    project.Document.Views.NotifyViews();
    // gamma is row 3 in both trees, because the branches above it are closed.
    EXPECT_TRUE(chooser->IsRowExpanded(3));

    // Closed in a chooser: closed everywhere at the next rebuild.
    chooser->CollapseRow(3);
    // Removing the id has an effect on the main tree at this rebuild, not at the moment the
    // chooser closes its row.
    project.Document.Views.NotifyViews();
    EXPECT_FALSE(main->IsRowExpanded(3));
}

// Two rules about the root and the leaves: a closed root lasts until the next rebuild, and a
// category without children cannot be opened.
TEST(CatTreeRows, RootOpensAgainAtEveryRebuildAndLeavesNeverOpen) {
    Project project = SmallProject();
    ShownTree tree(project.Document, project.System());
    tree->CollapseRow(0);
    EXPECT_EQ((Rows{"Clients+*"}), RowTexts(*tree.Tree));
    // The rebuild opens the root although it was closed by hand, and the three rows below it
    // return with their own branches still closed.
    project.Document.Views.NotifyViews();
    EXPECT_EQ((Rows{"Clients-*", "  Alpha+", "  beta", "  gamma+"}), RowTexts(*tree.Tree));

    const int32_t beta = project["beta"]->Gid;
    tree->ExpandRow(2);
    EXPECT_FALSE(tree->IsRowExpanded(2));
    // An id recorded for a leaf would make it open by itself as soon as it got its first child.
    EXPECT_EQ(0u, project.Document.ExpandedGids.count(beta));
}

// A selection outside a chooser has three effects: the branches above the category open, the
// system's start category changes and the listeners are told. A category that is not in the shown
// system has none of them.
TEST(CatTreeSelection, SelectCategoryOpensThePathAndMakesTheStartCategory) {
    Project project({"Clients", "Users"}, {"Alpha/Child/Leaf", "beta"});
    ShownTree tree(project.Document, project.System());
    CountingListener listener;
    tree->SelectionListeners.AttachView(&listener);

    Category* leaf = project["Alpha/Child/Leaf"];
    tree->SelectCategory(leaf);
    EXPECT_EQ(leaf, tree->GetSelectedCategory());
    EXPECT_EQ(leaf, project.System()->StartCategory);
    // Alpha and Child were closed before, and both have to open for Leaf to have a row.
    EXPECT_EQ((Rows{"Clients-", "  Alpha-", "    Child-", "      Leaf*", "  beta"}),
              RowTexts(*tree.Tree));
    // Two branches were opened on the way, but the listeners hear of one change of selection.
    EXPECT_EQ(1, listener.Updates);

    // A category of another system is not found: the selection stays where it was.
    tree->SelectCategory(journal::At(project.System(1), "Alpha/Child"));
    // The path Alpha/Child exists in both systems, so this also shows that the category itself is
    // looked for and not its name.
    EXPECT_EQ(leaf, tree->GetSelectedCategory());

    // A chooser never changes the start category.
    ShownTree chooser(project.Document, project.System(), CatTreeChooser);
    chooser->SelectCategory(project["beta"]);
    EXPECT_EQ(leaf, project.System()->StartCategory);
    // The listener was declared after the tree and is destroyed before it. It is detached first,
    // so the tree does not keep the address of an object that is gone.
    tree->SelectionListeners.DetachView(&listener);
}

// Every case starts with gamma selected and open, makes one change and compares all rows. The
// rename makes no NotifyViews call of its own here, so Rename itself has to reach the tree; the
// other changes are followed by one.
TEST(CatTreeRebuild, RowsFollowEachKindOfDocumentChange) {
    struct Case {
        const char* Label;
        // A lambda without captures converts to a plain function pointer, so each change can stand
        // in the table next to its expected rows.
        void (*Change)(Project& project);
        Rows Expected;
    };
    const Case cases[] = {
        {"a subcategory added under an open category",
         [](Project& p) {
             // g0 is sorted in before g1 although it was added last, and gamma keeps the
             // selection.
             p["gamma"]->AddSubcategory("g0");
             p.Document.Views.NotifyViews();
         },
         {"Clients-", "  Alpha+", "  beta", "  gamma-*", "    g0", "    g1", "    g2"}},
        {"a rename that moves the category up",
         [](Project& p) { p["gamma/g2"]->Rename("a2"); },
         {"Clients-", "  Alpha+", "  beta", "  gamma-*", "    a2", "    g1"}},
        {"a move into another category",
         [](Project& p) {
             // beta gets its first child and shows as closed: a move does not open the new parent
             // when the moved category is not the selected one.
             p["gamma/g1"]->MoveTo(p["beta"]);
             p.Document.Views.NotifyViews();
         },
         {"Clients-", "  Alpha+", "  beta+", "  gamma-*", "    g2"}},
        {"a deletion",
         [](Project& p) {
             // The pointer is fetched before the deletion and used for all steps after it, since
             // the path need not lead to the category any more. Delete leaves the object itself in
             // place: it is still entered among the deleted objects and passed to the views.
             Category* g1 = p["gamma/g1"];
             g1->Delete();
             p.Document.DeletedObjects.insert(g1);
             // The views hear first which category is going and then, with the next call, that the
             // document has changed.
             p.Document.Views.NotifyCategoryRemoved(g1);
             p.Document.Views.NotifyViews();
         },
         {"Clients-", "  Alpha+", "  beta", "  gamma-*", "    g2"}},
        {"the selected category moved below a closed one",
         [](Project& p) {
             // Here the moved category is the selected one, so the closed Alpha opens to keep it
             // in sight. gamma also stays open itself, and its children move one level further in.
             p["gamma"]->MoveTo(p["Alpha"]);
             p.Document.Views.NotifyViews();
         },
         {"Clients-", "  Alpha-", "    Child", "    gamma-*", "      g1", "      g2", "  beta"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        Project project = SmallProject();
        ShownTree tree(project.Document, project.System());
        tree->SelectCategory(project["gamma"]);
        // Opens gamma, so that changes among its children show in the rows.
        tree->ExpandRow(tree->Selected);
        c.Change(project);
        EXPECT_EQ(c.Expected, RowTexts(*tree.Tree));
    }
}

// Covers a category that is freed while two trees have it selected. The trees learn of it through
// the notification that follows, so their old rows point at a freed object until then.
TEST(CatTreeRebuild, UndoingAnAddWhileTheNewCategoryIsSelectedLeavesNoFreedRow) {
    Project project = SmallProject();
    ShownTree tree(project.Document, project.System());
    ShownTree other(project.Document, project.System(), CatTreeCompact);
    Category* added = project["beta"]->AddSubcategory("New");
    // Puts beta among the open branches directly in the document, so both trees show the new
    // category at the next rebuild, before either of them selects it.
    project.Document.ExpandedGids.insert(project["beta"]->Gid);
    project.Document.Views.NotifyViews();
    tree->SelectCategory(added);
    other->SelectCategory(added);

    // What undo does with a category it takes back: free it, then tell the views.
    added->Destroy();
    // The rebuild has to get by without reading the freed category, although it is still the
    // selected one.
    project.Document.Views.NotifyViews();

    // New was row 3 and gamma row 4. With New gone, gamma moves up into row 3 and so receives the
    // selection.
    for (TCatTree* t : {tree.Tree, other.Tree}) {
        // The selection keeps its row, as after any change that takes the selected category.
        EXPECT_EQ((Rows{"Clients-", "  Alpha+", "  beta", "  gamma+*"}), RowTexts(*t));
        // Draws the tree into a picture, which reads the rows shown, so a row that still pointed
        // at the freed category would be used here.
        t->grab();
    }
}

// Runs the real commands and the real undo instead of changing the objects by hand. Each of the
// two undos takes place while the trees have had the affected categories selected.
TEST(CatTreeRebuild, UndoTakesBackTreeEditsWhileTheirCategoriesAreSelected) {
    Project project = SmallProject();
    ShownTree tree(project.Document, project.System());
    ShownTree compact(project.Document, project.System(), CatTreeCompact);
    project.Document.SetUndoMark();
    QuestionQueue questions; // every undo is confirmed
    RecordingMainWindow main;
    NewCategoryChoice added;
    added.Name = "New";
    // The answers for both commands are set up in advance: a name for the new category, and below
    // it the Yes for the deletion.
    main.AnswerNewSubcategory(added);
    GuiAnswers answers;
    answers.Box(IDYES);

    // Add under beta and select the new category in both trees, then undo the add.
    tree->SelectCategory(project["beta"]);
    tree->AddSubcategory();
    // Both trees select the new category, so the undo takes away the selected row of each.
    tree->SelectCategory(project["beta/New"]);
    compact->SelectCategory(project["beta/New"]);
    project.Document.UndoLast();
    for (TCatTree* t : {tree.Tree, compact.Tree}) {
        // Clients, Alpha, beta and gamma: the new category is gone and the other branches are
        // closed.
        EXPECT_EQ(4, t->GetCount());
        t->grab();
    }

    // Delete gamma while a child of it is selected elsewhere, then undo the deletion.
    compact->SelectCategory(project["gamma/g2"]);
    // This tree selects gamma and the compact one already has g2, so the deletion takes a selected
    // row from each tree, once directly and once through the parent.
    tree->SelectCategory(project["gamma"]);
    QTest::keyClick(tree.Tree, Qt::Key_Delete);
    EXPECT_EQ((Rows{"Clients-", "  Alpha+", "  beta*"}), RowTexts(*tree.Tree));
    project.Document.UndoLast();
    // gamma returns open, because the compact tree had opened it to reach g2 and open branches are
    // remembered by id. The selection stays on beta; the undo does not bring it back to gamma.
    EXPECT_EQ((Rows{"Clients-", "  Alpha+", "  beta*", "  gamma-", "    g1", "    g2"}),
              RowTexts(*tree.Tree));
    // The same six rows as in the first tree, since both read the same open branches.
    EXPECT_EQ(6, compact->GetCount());
    // One question for each of the two undos.
    EXPECT_EQ(2u, questions.Asked.size());
}

// Shows that the trees remember ids and not objects: the shown system, the open branches and the
// selected category are found again although each object behind them is new.
TEST(CatTreeRebuild, ObjectsRecreatedWithTheSameIdsAreFoundAgain) {
    Project project = SmallProject();
    ShownTree tree(project.Document, project.System());
    tree->SelectCategory(project["gamma/g1"]);
    // The ids are taken now, because the old objects cannot be asked once they are deleted.
    const int32_t systemGid = project.System()->Gid;
    const int32_t rootGid = project.System()->GetRoot()->Gid;
    const int32_t gammaGid = project["gamma"]->Gid;
    const int32_t g1Gid = project["gamma/g1"]->Gid;

    // What a merging save does: the old objects go, new ones come with the same ids.
    delete project.Document.CatSystems[0];
    auto* system = new CatSys(&project.Document);
    project.Document.AssignGid(system, systemGid);
    // Until this line the first entry still points at the deleted system. No view is told of
    // anything before the new system is complete.
    project.Document.CatSystems[0] = system;
    auto* root = new Category(&project.Document, system);
    root->Name = "Clients";
    project.Document.AssignGid(root, rootGid);
    // The root is attached to the system first; the categories below are then created through it.
    system->SetRoot(root);
    Category* gamma = root->CreateChild("gamma");
    project.Document.AssignGid(gamma, gammaGid);
    // The new name with the old id shows that the selection is found by the id and not by the
    // name.
    Category* g1 = gamma->CreateChild("g1 again");
    project.Document.AssignGid(g1, g1Gid);
    // delta has no counterpart among the old categories and must simply appear. Alpha and beta are
    // not created again, so their rows must go.
    root->CreateChild("delta");
    project.Document.Views.NotifyViews();

    EXPECT_EQ(system, tree->ShownSystem());
    EXPECT_EQ(g1, tree->GetSelectedCategory());
    // gamma is open because its id is still in the document's set of open branches.
    EXPECT_EQ((Rows{"Clients-", "  delta", "  gamma-", "    g1 again*"}), RowTexts(*tree.Tree));
}

TEST(CatTreeRebuild, ASystemThatIsGoneLeavesAnEmptyTreeThatIgnoresInput) {
    Project project({"Clients", "Users"}, {"Alpha"});
    ShownTree tree(project.Document, project.System(1));
    delete project.Document.CatSystems[1];
    // Deleting the system leaves its pointer in the list, so the entry is removed before the views
    // are told.
    project.Document.CatSystems.pop_back();
    project.Document.Views.NotifyViews();
    EXPECT_EQ(0, tree->GetCount());
    // There is no row 0 now. The key, the click and the painting each have to cope with an empty
    // list.
    Key(*tree.Tree, Qt::Key_Right);
    Click(*tree.Tree, 5, RowY(*tree.Tree, 0));
    tree.Panel->grab();
}

TEST(CatTreeRebuild, TheTreeOutlivingItsDocumentForgetsIt) {
    // Held by pointer so that it can go before the tree. In the other tests the tree is declared
    // later and therefore goes first.
    auto project = std::make_unique<Project>(std::vector<std::string>{"Clients"},
                                             std::vector<std::string>{"beta", "gamma/g1"});
    ShownTree tree(project->Document, project->System());
    // Destroys the document while the tree is still shown; from here on the tree may not use any
    // pointer into it.
    project.reset();
    EXPECT_EQ(0, tree->GetCount());
    EXPECT_EQ(nullptr, tree->ShownSystem());
    // Focus changes and painting can still arrive after the document is gone, and they have to do
    // without it.
    tree->FocusGained();
    tree->FocusLost();
    tree.Panel->grab();
}

TEST(CatTreeRows, ALabelAboveTheTreeNamesTheSystem) {
    Project project = SmallProject();
    // The tree and its panel are put together by hand, because ShownTree passes no label to the
    // panel; so the language has to be set here too.
    UseEnglishTexts();
    auto* tree =
        new TCatTree(nullptr, CatTreeCompact, &project.Document, project.System(), TestImages());
    auto* label = new QLabel("old");
    ListPanel panel(nullptr, nullptr, tree, label, false);
    // The old text is replaced as soon as the panel is built, without any change to the document.
    EXPECT_EQ("Clients", label->text());
    // The label carries the name of the system's root, so renaming the root has to change it
    // without a further call.
    project.System()->GetRoot()->Rename("Customers");
    EXPECT_EQ("Customers", label->text());
}

// Right and Left work in two steps: Right opens a closed row and then goes to its first child,
// Left closes an open row and otherwise goes to the parent. Return on the main keyboard and Enter
// on the keypad both open and close.
TEST(CatTreeKeys, ArrowsAndEnterOpenCloseAndWalkTheTree) {
    struct Case {
        const char* Label;
        std::vector<int> Keys;
        Rows Expected;
    };
    const Case cases[] = {
        {"Right opens a closed row",
         {Qt::Key_Down, Qt::Key_Right},
         {"Clients-", "  Alpha-*", "    Child", "  beta", "  gamma+"}},
        {"Right on an open row goes to its first child",
         {Qt::Key_Down, Qt::Key_Right, Qt::Key_Right},
         {"Clients-", "  Alpha-", "    Child*", "  beta", "  gamma+"}},
        {"Left on an open row closes it", {Qt::Key_Left}, {"Clients+*"}},
        {"Left on a closed row goes to the parent",
         {Qt::Key_Down, Qt::Key_Right, Qt::Key_Down, Qt::Key_Left},
         {"Clients-", "  Alpha-*", "    Child", "  beta", "  gamma+"}},
        {"Right on a leaf does nothing visible",
         {Qt::Key_Down, Qt::Key_Down, Qt::Key_Right},
         {"Clients-", "  Alpha+", "  beta*", "  gamma+"}},
        {"Enter opens and closes",
         {Qt::Key_End, Qt::Key_Return},
         {"Clients-", "  Alpha+", "  beta", "  gamma-*", "    g1", "    g2"}},
        {"Enter twice",
         {Qt::Key_End, Qt::Key_Return, Qt::Key_Enter},
         {"Clients-", "  Alpha+", "  beta", "  gamma+*"}},
    };
    // Choosers are included because walking the tree works there too, unlike the command keys.
    for (int mode : {int(CatTreeFull), int(CatTreeChooser)}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.Label) + " in mode " + std::to_string(mode));
            Project project = SmallProject();
            ShownTree tree(project.Document, project.System(), mode);
            // In the fourth case Down selects Alpha, Right opens it, the second Down goes to
            // Child, and Left, on a row with nothing to close, returns to Alpha and leaves it
            // open.
            for (int key : c.Keys)
                Key(*tree.Tree, key);
            EXPECT_EQ(c.Expected, RowTexts(*tree.Tree));
        }
    }
}

// A command key counts just with the modifiers listed for it: Shift+F10 opens the menu, while F10
// alone and Ctrl+Shift+F10 do not. In a chooser the menu key, F2 and Insert do nothing.
TEST(CatTreeKeys, CommandKeysNeedTheirExactModifiersAndAreOffInChoosers) {
    // The dialog that a key should bring up. It decides which answer is queued and whether one
    // call is expected or none.
    enum Asks { Nothing, Name, NewCategory };
    struct Case {
        const char* Label;
        int Mode;
        int Key;
        Qt::KeyboardModifiers Modifiers;
        bool MenuOpens;
        Asks Dialog;
    };
    const Case cases[] = {
        {"Shift+F10", CatTreeFull, Qt::Key_F10, Qt::ShiftModifier, true, Nothing},
        {"F10 alone", CatTreeFull, Qt::Key_F10, Qt::NoModifier, false, Nothing},
        {"Ctrl+Shift+F10", CatTreeFull, Qt::Key_F10, Qt::ShiftModifier | Qt::ControlModifier, false,
         Nothing},
        {"menu key", CatTreeCompact, Qt::Key_Menu, Qt::NoModifier, true, Nothing},
        {"menu key in a chooser", CatTreeChooser, Qt::Key_Menu, Qt::NoModifier, false, Nothing},
        {"F2", CatTreeCompact, Qt::Key_F2, Qt::NoModifier, false, Name},
        {"Shift+F2", CatTreeCompact, Qt::Key_F2, Qt::ShiftModifier, false, Nothing},
        {"F2 in a chooser", CatTreeChooser, Qt::Key_F2, Qt::NoModifier, false, Nothing},
        {"Insert", CatTreeStatistics, Qt::Key_Insert, Qt::NoModifier, false, NewCategory},
        {"Ctrl+Insert", CatTreeFull, Qt::Key_Insert, Qt::ControlModifier, false, Nothing},
        {"Insert in a chooser", CatTreeChooser, Qt::Key_Insert, Qt::NoModifier, false, Nothing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        Project project = SmallProject();
        ShownTree tree(project.Document, project.System(), c.Mode);
        RecordingMainWindow main;
        // Both dialogs are answered by cancelling, so a key can be seen to open its dialog without
        // changing the document. The check for no records then holds in every case.
        if (c.Dialog == Name)
            main.AnswerText(std::nullopt);
        if (c.Dialog == NewCategory)
            main.AnswerNewSubcategory(std::nullopt);
        Key(*tree.Tree, c.Key, c.Modifiers);
        // A chooser has no menu, so the pointer is tested first and counts as not open.
        EXPECT_EQ(c.MenuOpens, tree->CommandMenu && tree->CommandMenu->isVisible());
        // A popup menu stays open until it is closed, so it is put away before the tree goes and
        // the next case begins.
        if (tree->CommandMenu)
            tree->CommandMenu->hide();
        EXPECT_EQ(c.Dialog == Nothing ? 0u : 1u, main.Calls.size());
        EXPECT_TRUE(PendingTypes(project.Document).empty());
    }
}

// The first press makes beta the current category. The second finds beta both selected and current
// and goes back to the root, which lifts the filter. In the modes whose menu has no filter item
// both presses leave the root current.
TEST(CatTreeKeys, F4TogglesTheFilterWhereTheMenuHasIt) {
    struct Case {
        int Mode;
        bool Filters;
    };
    for (const Case& c : {Case{CatTreeFull, true}, Case{CatTreeStatistics, true},
                          Case{CatTreeCompact, false}, Case{CatTreeChooser, false}}) {
        SCOPED_TRACE(c.Mode);
        Project project = SmallProject();
        ShownTree tree(project.Document, project.System(), c.Mode);
        CatSys* system = project.System();
        // The row has to differ from the root, which is current from the start; otherwise the
        // first press could not show a change.
        tree->SelectCategory(project["beta"]);
        Key(*tree.Tree, Qt::Key_F4);
        EXPECT_EQ(c.Filters ? project["beta"] : system->GetRoot(), system->CurrentCategory);
        Key(*tree.Tree, Qt::Key_F4);
        EXPECT_EQ(system->GetRoot(), system->CurrentCategory);
    }
}

TEST(CatTreeKeys, F5ListsTheSelectedCategorysSessions) {
    for (int mode : {CatTreeFull, CatTreeCompact, CatTreeStatistics, CatTreeChooser}) {
        SCOPED_TRACE(mode);
        Project project = SmallProject();
        ShownTree tree(project.Document, project.System(), mode);
        RecordingMainWindow main;
        tree->SelectCategory(project["beta"]);
        Key(*tree.Tree, Qt::Key_F5);
        // No call was made here, so the checks below, which read the first call, have to be
        // skipped.
        if (mode == CatTreeChooser) {
            EXPECT_TRUE(main.Calls.empty());
            continue;
        }
        ASSERT_EQ(main.Calls.size(), 1u);
        EXPECT_EQ(main.Calls[0].What, RecordingMainWindow::Kind::ListCategorySessions);
        EXPECT_EQ(main.Calls[0].Subject, project["beta"]);
        // The count stays at one, the call made by the plain key.
        Key(*tree.Tree, Qt::Key_F5, Qt::ShiftModifier);
        EXPECT_EQ(main.Calls.size(), 1u) << "only the plain key";
    }
}

// The box opens and closes a row, the name just opens it. At x = 20 a second click closes Alpha
// again; at x = 60 it finds Alpha open and leaves it so. In the row of beta, which has no
// children, a click at x = 20 does no more than select it.
TEST(CatTreeMouse, ClicksOpenAndCloseRowsByTheBoxAndOpenThemByTheName) {
    struct Case {
        const char* Label;
        int X;
        int Row;
        int Times;
        Rows Expected;
    };
    // Alpha is row 1 at depth 1: its box lies between x = 16 and 32, its name from about 48.
    const Case cases[] = {
        {"box of a closed row",
         20,
         1,
         1,
         {"Clients-", "  Alpha-*", "    Child", "  beta", "  gamma+"}},
        {"box twice", 20, 1, 2, {"Clients-", "  Alpha+*", "  beta", "  gamma+"}},
        {"name of a closed row",
         60,
         1,
         1,
         {"Clients-", "  Alpha-*", "    Child", "  beta", "  gamma+"}},
        {"name twice never closes",
         60,
         1,
         2,
         {"Clients-", "  Alpha-*", "    Child", "  beta", "  gamma+"}},
        {"box of the root", 8, 0, 1, {"Clients+*"}},
        {"a leaf", 20, 2, 1, {"Clients-", "  Alpha+", "  beta*", "  gamma+"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        // Each case needs closed branches to begin with, and the document remembers the open ones.
        Project project = SmallProject();
        ShownTree tree(project.Document, project.System());
        for (int i = 0; i < c.Times; ++i) {
            // Clicks far apart in time: no double click.
            Click(*tree.Tree, c.X, RowY(*tree.Tree, c.Row));
        }
        EXPECT_EQ(c.Expected, RowTexts(*tree.Tree));
    }
}

// A right press on a row selects it and opens its menu. Below the last row it opens a different
// menu, for adding to the whole system. A chooser selects the row but opens neither.
TEST(CatTreeMouse, RightPressesOpenTheRowMenuOrTheAddToMenu) {
    for (int mode : {int(CatTreeFull), int(CatTreeCompact), int(CatTreeChooser)}) {
        SCOPED_TRACE(mode);
        // With a single category the tree has rows 0 and 1, so the height of row 5, used below, is
        // empty space.
        Project project({"Clients & Co"}, {"beta"});
        ShownTree tree(project.Document, project.System(), mode);
        const bool menus = mode != CatTreeChooser;

        Click(*tree.Tree, 60, RowY(*tree.Tree, 1), Qt::RightButton);
        EXPECT_EQ(project["beta"], tree->GetSelectedCategory());
        EXPECT_EQ(menus, tree->CommandMenu && tree->CommandMenu->isVisible());
        if (menus)
            tree->CommandMenu->hide();

        // Same x as before but below the last row, so the place alone decides which menu opens.
        Click(*tree.Tree, 60, RowY(*tree.Tree, 5), Qt::RightButton);
        // Has to stop the test on a failure, because the lines below use the menu and its first
        // action.
        ASSERT_EQ(menus, tree->AddToMenu && tree->AddToMenu->isVisible());
        if (!menus)
            continue;
        // The ampersand of the system's name is shown, not taken as an accelerator.
        ASSERT_EQ(1, tree->AddToMenu->actions().size());
        EXPECT_EQ("Add a category to Clients && Co", tree->AddToMenu->actions()[0]->text());
        RecordingMainWindow main;
        // Runs the command without a click in the menu. No row was hit, so the main window is
        // given the system and not a category.
        tree->AddToMenu->actions()[0]->trigger();
        tree->AddToMenu->hide();
        ASSERT_EQ(1u, main.Calls.size());
        EXPECT_EQ(RecordingMainWindow::Kind::AddSubcategoryIn, main.Calls[0].What);
        EXPECT_EQ(project.System(), main.Calls[0].System);
    }
}

// A double click tells its listeners in both modes, which is how a choice is made in a chooser.
// Opening the related file comes on top of that outside choosers.
TEST(CatTreeMouse, DoubleClickChoosesAndOpensTheRelatedFileOutsideChoosers) {
    for (int mode : {int(CatTreeFull), int(CatTreeChooser)}) {
        SCOPED_TRACE(mode);
        Project project = SmallProject();
        // The root folder is an absolute path that exists, as a link to a file must be to get
        // opened, and it needs no file made for the test.
        project["beta"]->RelatedFile = "/";
        ShownTree tree(project.Document, project.System(), mode);
        CountingListener listener;
        tree->DoubleClickListeners.AttachView(&listener);
        GuiAnswers answers;
        if (mode != CatTreeChooser)
            answers.Shell(true);
        // beta in row 2 is a leaf, so the clicks open no branch and the rows stay where they are.
        DoubleClick(*tree.Tree, 60, RowY(*tree.Tree, 2));
        EXPECT_EQ(1, listener.Updates);
        EXPECT_EQ(mode != CatTreeChooser ? 1u : 0u, answers.Shown().size());
        // The listener is destroyed before the tree, which was declared earlier, so it has to be
        // detached first.
        tree->DoubleClickListeners.DetachView(&listener);
    }
}

// The place for the icon reacts to clicks just where the icon is drawn; a click there in a chooser
// or in the root row opens nothing.
TEST(CatTreeMouse, TheLeftEdgeOpensTheRelatedFileOnlyWhereItsIconIsDrawn) {
    struct Case {
        const char* Label;
        int Mode;
        int Row; // 0 is the root, 2 is beta
        bool Opens;
    };
    const Case cases[] = {
        {"full tree", CatTreeFull, 2, true},
        {"compact tree", CatTreeCompact, 2, true},
        {"chooser", CatTreeChooser, 2, false},
        {"root row, which never shows the icon", CatTreeFull, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        Project project = SmallProject();
        project["beta"]->RelatedFile = "/";
        // The root gets a link too, so its case shows that the row rules out the icon and not a
        // missing link.
        project.System()->GetRoot()->RelatedFile = "/";
        ShownTree tree(project.Document, project.System(), c.Mode);
        // Checked together with the click below, so what is drawn and what reacts cannot drift
        // apart.
        EXPECT_EQ(c.Opens, tree->ShowsRelatedFileIcon(c.Row));
        GuiAnswers answers;
        if (c.Opens)
            answers.Shell(true);
        // x = 6 lies to the left of beta's box, which begins at 16.
        Click(*tree.Tree, 6, RowY(*tree.Tree, c.Row));
        ASSERT_EQ(c.Opens ? 1u : 0u, answers.Shown().size());
        if (c.Opens) {
            EXPECT_EQ("/", answers.Shown()[0].Text);
        }
    }
}

// A drop asks before it moves anything. A short mouse move starts no drag, a release at or beyond
// the side edges gives it up, and a drop on the category itself or on its present parent ends
// without a question.
TEST(CatTreeDrag, DropsMoveCategoriesAfterConfirmationAndRecordTheMove) {
    struct Case {
        const char* Label;
        int FromRow;
        int ToRow;
        int MoveBy; // first mouse move after the press, in pixels downwards
        int DropX;  // x of the release
        int Answer; // answer to the question, 0 when none is expected
        bool Moves;
    };
    // Rows: 0 Clients, 1 Alpha, 2 beta, 3 gamma.
    const Case cases[] = {
        {"beta onto gamma, confirmed", 2, 3, 9, 60, IDYES, true},
        {"beta onto gamma, declined", 2, 3, 9, 60, IDNO, false},
        {"a move of 8 pixels starts no drag", 2, 3, 8, 60, 0, false},
        {"released at the left edge", 2, 3, 9, 0, 0, false},
        {"released beyond the right edge", 2, 3, 9, 300, 0, false},
        {"onto its own parent", 2, 0, 9, 60, 0, false},
        {"onto itself", 3, 3, 9, 60, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        Project project = SmallProject();
        // The width is given explicitly because the case with DropX = 300 relies on it: client
        // points run from 0 to 299 at most.
        ShownTree tree(project.Document, project.System(), CatTreeFull, 300);
        // The categories and their ids are fetched before the drop. Afterwards the rows are
        // rebuilt, so the same row numbers lead to other categories, and GetParent gives the new
        // parent.
        Category* dragged = tree->Items[size_t(c.FromRow)].Category;
        Category* target = tree->Items[size_t(c.ToRow)].Category;
        const int32_t draggedGid = dragged->Gid;
        const int32_t parentGid = dragged->GetParent()->Gid;
        const int y0 = RowY(*tree.Tree, c.FromRow);
        GuiAnswers answers;
        // Where the table holds 0, no question is expected and no answer is queued.
        if (c.Answer)
            answers.Box(c.Answer);

        Click(*tree.Tree, 60, y0); // select first, so the next press may start a drag
        Press(*tree.Tree, 60, y0);
        // The two distances in the table, 8 and 9 pixels, lie on either side of the limit: 8 is
        // still a click, 9 starts a drag.
        MoveMouse(*tree.Tree, 60, y0 + c.MoveBy);
        // A drag that has begun is led to the target row. Without one the button is simply
        // released there, which must not count as a drop.
        if (tree->Dragging)
            MoveMouse(*tree.Tree, 60, RowY(*tree.Tree, c.ToRow));
        Release(*tree.Tree, c.DropX, RowY(*tree.Tree, c.ToRow));

        EXPECT_FALSE(tree->Dragging);
        if (c.Moves) {
            EXPECT_EQ(target, dragged->GetParent());
            // One record with the moved category, its old parent and its new one. The old parent
            // comes from the id saved before the drop.
            EXPECT_EQ(
                (std::vector<std::string>{journal::Action(
                    MOVE_CAT, {journal::Int(REFGID, draggedGid), journal::Int(SRCREFGID, parentGid),
                               journal::Int(DSTREFGID, target->Gid)})}),
                journal::PendingActions(project.Document));
            // The drop target opens to show what was dropped.
            EXPECT_EQ((Rows{"Clients-", "  Alpha+", "  gamma-*", "    beta", "    g1", "    g2"}),
                      RowTexts(*tree.Tree));
        } else {
            EXPECT_EQ(parentGid, dragged->GetParent()->Gid);
            EXPECT_TRUE(PendingTypes(project.Document).empty());
        }
    }
}

// Repeats the same mouse movement in a chooser and in a full tree, so the difference comes from
// the mode. In the full tree the drag then ends through the loss of focus.
TEST(CatTreeDrag, ChoosersNeverDragAndLosingTheFocusEndsADrag) {
    Project project = SmallProject();
    ShownTree chooser(project.Document, project.System(), CatTreeChooser);
    Click(*chooser.Tree, 60, RowY(*chooser.Tree, 2));
    Press(*chooser.Tree, 60, RowY(*chooser.Tree, 2));
    // One row down is far enough to start a drag in the full tree below, so here it is the chooser
    // that prevents it.
    MoveMouse(*chooser.Tree, 60, RowY(*chooser.Tree, 3));
    EXPECT_FALSE(chooser->Dragging);
    Release(*chooser.Tree, 60, RowY(*chooser.Tree, 3));

    ShownTree tree(project.Document, project.System());
    Click(*tree.Tree, 60, RowY(*tree.Tree, 2));
    Press(*tree.Tree, 60, RowY(*tree.Tree, 2));
    MoveMouse(*tree.Tree, 60, RowY(*tree.Tree, 3));
    // Without a running drag the loss of focus would have nothing to end, and the rest would prove
    // nothing.
    ASSERT_TRUE(tree->Dragging);
    // The button is still held at this moment. The release that follows over gamma must neither
    // ask nor move, and no answer is prepared for it.
    tree->FocusLost();
    Release(*tree.Tree, 60, RowY(*tree.Tree, 3));
    EXPECT_TRUE(PendingTypes(project.Document).empty());
}

namespace {

// What the tree painted, on a recording canvas with fixed-width text (8 pixels a character).
struct Painted {
    // The canvas has the size of the tree's client area and is painted at once, so it shows the
    // tree as it was at construction; later changes need a new Painted.
    explicit Painted(TCatTree& tree) : Canvas(tree.ClientWidth(), tree.ClientHeight()) {
        tree.PaintTo(Canvas);
    }
    // Image indices drawn in the band of `row`, in drawing order.
    std::vector<int> ImagesInRow(const TCatTree& tree, int row) const {
        // A row takes the heights from row * RowHeight up to, but not including, (row + 1) *
        // RowHeight, and an image belongs to the row that holds its top side. This is right while
        // the tree is scrolled to the top.
        std::vector<int> images;
        for (const CanvasOp& op : Canvas.OpsOf(CanvasOp::Kind::Image))
            if (op.Area.Top >= row * tree.RowHeight && op.Area.Top < (row + 1) * tree.RowHeight)
                images.push_back(op.ImageIndex);
        return images;
    }
    RecordingCanvas Canvas;
};

} // namespace

// Gives each row a different reason for an icon and compares the images row by row in all four
// modes.
TEST(CatTreePaint, IconsFollowTheModeTasksRelatedFilesAndTheRunningSession) {
    FixedMeasureScope fixed;
    Project project({"Clients"}, {"one task", "done task", "three tasks", "linked", "open/x"});
    // Fills the document's tasks and the category's open tasks by hand instead of through AddTask,
    // so a task with another state can stand among the open ones.
    auto addTasks = [&](const char* path, int count, int32_t state) {
        for (int i = 0; i < count; ++i) {
            auto* task = new Plan(&project.Document);
            task->Categories = {project[path]};
            project.Document.Tasks.push_back(task);
            project[path]->OpenTasks.insert(task);
            task->State = state;
        }
    };
    addTasks("one task", 1, PlanToDo);
    addTasks("done task", 1, 2);
    addTasks("three tasks", 3, PlanToDo);
    project["linked"]->RelatedFile = "/";
    auto* running = new Period(&project.Document);
    running->Categories = {project["linked"]};
    project.Document.Sessions.push_back(running);
    // The session is not stopped and is set as the running one, so the row of its category,
    // linked, has both a related file and a running session to show.
    project.Document.RunningSession = running;
    // Opens the branch so that x gets a row and an open category is painted as well.
    project.Document.ExpandedGids.insert(project["open"]->Gid);

    // Rows: 0 Clients, 1 done task, 2 linked, 3 one task, 4 open, 5 x, 6 three tasks.
    struct Case {
        int Mode;
        std::vector<std::vector<int>> Rows;
    };
    // The modes differ in a few places. The full tree has 13 and 12 for the two rows with a single
    // task and no image in row 6; the others have 0 in these rows. The chooser lacks the 7 in row
    // 2.
    const Case cases[] = {
        {CatTreeFull, {{3}, {13}, {0, 7, 1}, {12}, {3}, {0}, {}}},
        {CatTreeCompact, {{3}, {0}, {0, 7, 1}, {0}, {3}, {0}, {0}}},
        {CatTreeStatistics, {{3}, {0}, {0, 7, 1}, {0}, {3}, {0}, {0}}},
        {CatTreeChooser, {{3}, {0}, {0, 1}, {0}, {3}, {0}, {0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Mode);
        ShownTree tree(project.Document, project.System(), c.Mode);
        // The expected images are matched to the rows by position, so a different number of rows
        // has to stop the test here.
        ASSERT_EQ(c.Rows.size(), size_t(tree->GetCount()));
        Painted painted(*tree.Tree);
        for (size_t row = 0; row < c.Rows.size(); ++row)
            EXPECT_EQ(c.Rows[row], painted.ImagesInRow(*tree.Tree, int(row))) << "row " << row;
        // More than one open task: two overlapping sheets instead of a folder.
        const size_t sheets = painted.Canvas.OpsOf(CanvasOp::Kind::Rectangle).size();
        // Both rectangles belong to the row with three tasks, which is why that row has no image
        // in the full tree.
        EXPECT_EQ(c.Mode == CatTreeFull ? 2u : 0u, sheets);
    }
    // The document is not left with a running session when it is taken down.
    project.Document.RunningSession = nullptr;
}

TEST(CatTreePaint, OnlyTheSelectedNameIsHighlightedAndACutNameEndsInAnEllipsisWithAHint) {
    FixedMeasureScope fixed;
    Project project({"Clients"}, {"short", "a name much too long for the column"});
    // At 8 pixels a character the long name needs 35 * 8 = 280 pixels and cannot fit into a tree
    // 200 wide, while "short" needs just 40.
    ShownTree tree(project.Document, project.System(), CatTreeCompact, 200);
    tree->SelectCategory(project["short"]);
    Painted painted(*tree.Tree);

    const CanvasOp* selected = painted.Canvas.FindText("short");
    ASSERT_NE(nullptr, selected);
    EXPECT_EQ(clHighlightText, selected->Color);
    // The name too long for its cell ends in "…" within the cell; its hint holds it whole.
    const AnsiString longName = "a name much too long for the column";
    EXPECT_EQ(nullptr, painted.Canvas.FindText(longName));
    // Kept in a variable because a pointer into it is used after the loop.
    const std::vector<CanvasOp> texts = painted.Canvas.OpsOf(CanvasOp::Kind::Text);
    const CanvasOp* other = nullptr;
    // The ellipsis takes three bytes in UTF-8, so size() - 3 cuts it off, and what is left must be
    // the beginning of the long name. The test for more than three bytes rules out a lone
    // ellipsis, whose empty rest would fit any name.
    for (const CanvasOp& op : texts)
        if (op.Text.size() > 3 && op.Text.ends_with("…") &&
            longName.starts_with(op.Text.substr(0, op.Text.size() - 3)))
            other = &op;
    ASSERT_NE(nullptr, other);
    EXPECT_EQ(clWindowText, other->Color);
    EXPECT_LE(other->Area.Right, tree->ClientWidth());
    // One highlighted band, from just before the selected name to the right edge of the
    // control; no row background is highlighted.
    std::vector<TRect> bands;
    for (const CanvasOp& fill : painted.Canvas.OpsOf(CanvasOp::Kind::FillRect))
        if (fill.Color == clHighlight)
            bands.push_back(fill.Area);
    // One band in all, so neither the other row nor the rest of the selected row is filled with
    // the highlight colour.
    ASSERT_EQ(1u, bands.size());
    // The band begins two pixels before the text, so the indentation and the icon to its left stay
    // plain.
    EXPECT_EQ(selected->Area.Left - 2, bands[0].Left);
    // The long name begins with "a" and is sorted into row 1, which puts "short" into row 2.
    EXPECT_EQ(2 * tree->RowHeight, bands[0].Top);
    EXPECT_GE(bands[0].Right, tree->ClientWidth() - 1);

    // Row 1 holds the cut name and offers the hint in both columns; "short" in row 2 fits and
    // needs none.
    EXPECT_TRUE(tree->CellHasHint(0, 1));
    EXPECT_TRUE(tree->CellHasHint(1, 1));
    EXPECT_EQ("a name much too long for the column", tree->CellHintText(1, 1));
    EXPECT_FALSE(tree->CellHasHint(0, 2));
}

// Below a certain width the tree shows just the selected name, written from bottom to top, and
// takes no input. It has to return to normal once it is wide enough.
TEST(CatTreePaint, ANarrowTreeIsDisabledAndShowsOnlyTheSelectedNameTurnedUpwards) {
    FixedMeasureScope fixed;
    Project project = SmallProject();
    ShownTree tree(project.Document, project.System(), CatTreeCompact, 40);
    tree->SelectCategory(project["beta"]);
    EXPECT_TRUE(tree->Narrow);
    EXPECT_FALSE(tree->isEnabled());
    Painted painted(*tree.Tree);
    const std::vector<CanvasOp> texts = painted.Canvas.OpsOf(CanvasOp::Kind::Text);
    ASSERT_EQ(1u, texts.size());
    EXPECT_EQ("beta", texts[0].Text);
    // Escapement is given in tenths of a degree, so 900 is a quarter turn.
    EXPECT_EQ(900, texts[0].Escapement);
    EXPECT_EQ(0, texts[0].Area.Left);
    // Nothing is filled over the name once it is drawn.
    const auto& ops = painted.Canvas.Ops;
    auto name = std::find_if(ops.begin(), ops.end(),
                             [](const CanvasOp& op) { return op.Op == CanvasOp::Kind::Text; });
    // If no text were found, the range would be empty and this check would pass by itself; the
    // count of one text above rules that out.
    EXPECT_TRUE(std::none_of(name, ops.end(),
                             [](const CanvasOp& op) { return op.Op == CanvasOp::Kind::FillRect; }));

    // One pixel more than before: 40 is still narrow, 41 is not.
    tree.Panel->resize(41, 300);
    // Lets the events caused by the new size be handled before the state is checked.
    QCoreApplication::processEvents();
    EXPECT_FALSE(tree->Narrow);
    EXPECT_TRUE(tree->isEnabled());
    EXPECT_TRUE(tree->ScrollBarOn);
}

// Saves a picture of each mode for people to look at, and checks by itself just that no two modes
// look the same.
TEST(CatTreePaint, PicturesOfEachModeForReview) {
    Project project({"Clients", "Activities"},
                    {"Design/Sketches", "Design/Drawings", "Build", "Support & <Care>"});
    project["Build"]->RelatedFile = "/";
    project.Document.ExpandedGids.insert(project["Design"]->Gid);
    auto* task = new Plan(&project.Document);
    // One category per system; both systems were built with the same paths.
    task->Categories = {project["Build"], journal::At(project.System(1), "Build")};
    project.Document.Tasks.push_back(task);
    // The task is entered with its category as well, because adding it to the document's list
    // directly does not do this.
    project["Build"]->OpenTasks.insert(task);
    const std::pair<int, const char*> modes[] = {{CatTreeFull, "cattree-full"},
                                                 {CatTreeCompact, "cattree-compact"},
                                                 {CatTreeStatistics, "cattree-statistics"},
                                                 {CatTreeChooser, "cattree-chooser"}};
    // Each mode shows the same tree its own way; a mode painted like another one lost its look.
    std::vector<std::pair<const char*, QImage>> pictures;
    for (const auto& [mode, name] : modes) {
        // Size, selection and focus are the same for each mode, so a difference between two
        // pictures comes from the mode.
        ShownTree tree(project.Document, project.System(), mode, 260, 160);
        tree->SelectCategory(project["Design/Sketches"]);
        tree->setFocus();
        pictures.emplace_back(name, SaveScreenshot(*tree.Panel, name));
    }
    // The narrow tree is saved for viewing but does not take part in the comparison.
    ShownTree narrow(project.Document, project.System(), CatTreeCompact, 40, 160);
    narrow->SelectCategory(project["Design/Sketches"]);
    SaveScreenshot(*narrow.Panel, "cattree-narrow");
    // Compares each pair once: j starts behind i, so four pictures give six comparisons and none
    // with itself.
    for (size_t i = 0; i < pictures.size(); ++i)
        for (size_t j = i + 1; j < pictures.size(); ++j)
            EXPECT_NE(pictures[i].second, pictures[j].second)
                << pictures[i].first << " and " << pictures[j].first;
}
