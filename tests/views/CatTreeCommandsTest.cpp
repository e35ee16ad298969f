// The category tree's commands: the menus of each mode, what each command asks and what it
// leaves in the document's records, and the HTML page of a subtree.
#include "document/Period.h"
#include "document/Plan.h"
#include "platform/core/DateTime.h"
#include "platform/core/FormatSettings.h"
#include "platform/core/Text.h"
#include "tests/document/QuestionQueue.h"
#include "tests/support/FailingFile.h"
#include "tests/support/FrozenClock.h"
#include "tests/support/GuiAnswers.h"
#include "tests/support/GuiMainWindowServices.h"
#include "tests/support/TempFolder.h"
#include "tests/views/CatTreeFixture.h"
#include "views/CatTreeHtmlExport.h"

#include <QAction>
#include <QMenu>
#include <gtest/gtest.h>

using journal::Action;
using journal::Int;
using journal::Project;
using journal::Text;
using Rows = std::vector<std::string>;
using Kind = RecordingMainWindow::Kind;

namespace {

// Runs the category tree's commands on small in-memory projects and checks the questions each one
// asks, the records it leaves in the document's journal and the rows the trees show afterwards. A
// test builds a Project, puts one or more trees on its document and queues the answers in
// RecordingMainWindow, GuiAnswers or QuestionQueue before it calls the command, because the
// command asks while it runs. What was asked is then read from main.Calls, answers.Shown() or
// questions.Asked, and what was recorded from PendingTypes or PendingActions. The export tests
// look at the written file or at the page text instead of the journal.
Project SmallProject() {
    // The names come in mixed case and out of order, so the expected order Alpha, beta, gamma has
    // to come from the tree's own sorting. A path such as "gamma/g2" also yields gamma, which
    // gives four rows while the branches are closed: Clients and its three children.
    return Project({"Clients"}, {"beta", "Alpha/Child", "gamma/g2", "gamma/g1"});
}

// Captions of the visible items, without the shortcut text; "(off)" marks a disabled one.
std::vector<std::string> MenuTexts(QMenu* menu) {
    std::vector<std::string> texts;
    for (QAction* action : menu->actions()) {
        // Hidden items are left out instead of being marked, so an index into the result counts
        // visible items.
        if (!action->isVisible())
            continue;
        // Keeps what stands before the first tab, or the whole text when there is no tab.
        std::string text = action->text().section('\t', 0, 0).toStdString();
        if (!action->isEnabled())
            text += " (off)";
        texts.push_back(text);
    }
    return texts;
}

// Runs the handler that prepares the menu before reading it, because captions, visibility and
// enabled state depend on the selection at that moment. It needs a tree that has a CommandMenu, so
// it cannot be used with a chooser.
std::vector<std::string> OpenedMenu(TCatTree& tree) {
    tree.PopupOpening();
    return MenuTexts(tree.CommandMenu);
}

// A stopped session of `length` days in every system's given category.
void AddSession(HalvaneFile& document, std::vector<Category*> categories, TDateTime length) {
    // The categories hold one entry per system, in the order of the document's systems. The
    // session is handed to the document as a raw pointer and is not deleted here.
    auto* session = new Period(&document);
    session->Categories = std::move(categories);
    // A fixed start, so that no result depends on the day the tests run.
    session->Start = EncodeDate(2024, 3, 4) + EncodeTime(9, 0, 0, 0);
    // A TDateTime counts days, so a length of 1.5 / 24 is an hour and a half and ends the session
    // at 10:30.
    session->Stop(session->Start + length);
    document.AddSession(session);
}

} // namespace

// Uses beta, which has no children, no linked file and is not the current category, so the
// captions that depend on the state appear in their plain form. Whole lists are compared: an extra
// item fails as well as a missing or misplaced one.
TEST(CatTreeMenu, EachModeGetsItsItemsInOrder) {
    struct Case {
        int Mode;
        std::vector<std::string> Items;
    };
    const Case cases[] = {
        {CatTreeFull,
         {"Add a subcategory", "Delete", "Rename", "Move to another category...",
          "Move the sessions to another category...", "Show only this category",
          "List the sessions", "Link a file...", "Export as a web page..."}},
        {CatTreeCompact,
         {"Add a subcategory", "Delete", "Rename", "Move to another category...",
          "List the sessions"}},
        {CatTreeStatistics,
         {"Add a subcategory", "Delete", "Rename", "Move to another category...",
          "Show only this category", "List the sessions", "Export as a web page..."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Mode);
        // Open branches and the start category live in the document and its systems, so a project
        // shared between the cases would carry them from one mode into the next.
        Project project = SmallProject();
        ShownTree tree(project.Document, project.System(), c.Mode);
        tree->SelectCategory(project["beta"]);
        EXPECT_EQ(c.Items, OpenedMenu(*tree.Tree));
    }
    Project project = SmallProject();
    ShownTree chooser(project.Document, project.System(), CatTreeChooser);
    // A chooser has no menus, and both pointers stay null. Code that uses them has to test for
    // null first.
    EXPECT_EQ(nullptr, chooser->CommandMenu);
    EXPECT_EQ(nullptr, chooser->AddToMenu);
}

// Takes one tree through three combinations of selected row and current category. The selection
// belongs to the tree and the current category to the system, and the caption of the filter item
// depends on both.
TEST(CatTreeMenu, ItemsFollowTheSelectedCategory) {
    Project project = SmallProject();
    ShownTree tree(project.Document, project.System());
    CatSys* system = project.System();
    // The link only has to be present for the menu to change; nothing opens it in this test.
    project["gamma"]->RelatedFile = "/tmp";

    // The root, while it is the current category: it can be neither deleted nor filtered.
    tree->SelectCategory(system->GetRoot());
    // The selected row is also the current category, so the filter item has its lifting caption,
    // but it is off because with the root current there is no filter to lift.
    EXPECT_EQ((std::vector<std::string>{
                  "Add a subcategory", "Delete (off)", "Rename", "Move to another category...",
                  "Move the sessions to another category...", "Show all categories again (off)",
                  "List the sessions", "Link a file...", "Export as a web page..."}),
              OpenedMenu(*tree.Tree));

    // The current category lifts the filter; a linked one offers to open and unlink.
    tree->SelectCategory(project["gamma"]);
    // Selecting a row in the tree leaves the system's current category alone. Without this second
    // call the filter item would still read "Show only this category".
    system->SelectCategory(project["gamma"]);
    EXPECT_EQ((std::vector<std::string>{
                  "Add a subcategory", "Delete", "Rename", "Move to another category...",
                  "Move the sessions to another category...", "Show all categories again",
                  "List the sessions", "Open the related file", "Remove the link to the file",
                  "Export as a web page..."}),
              OpenedMenu(*tree.Tree));
    // For a linked category the menu's default action is the opening of the file, which is also
    // what a double click on the row does.
    EXPECT_EQ(tree->OpenRelatedItem, tree->CommandMenu->defaultAction());

    // The root, while another category is current: the filter can be lifted from it.
    tree->SelectCategory(system->GetRoot());
    // Entry 5 is the filter item, counted over the visible items. Selected and current category
    // differ again, so it has the caption of a plain category although the root is selected.
    EXPECT_EQ("Show only this category", OpenedMenu(*tree.Tree)[5]);
}

// Two trees on the same system show that one command updates both, while each tree keeps its own
// selection.
TEST(AddSubcategory, AddsUnderTheSelectedCategoryAndShowsItInEveryTree) {
    Project project = SmallProject();
    ShownTree tree(project.Document, project.System());
    ShownTree compact(project.Document, project.System(), CatTreeCompact);
    Category* beta = project["beta"];
    tree->SelectCategory(beta);
    RecordingMainWindow main;
    NewCategoryChoice first;
    first.Name = "First";
    // The answers are used in the order they are queued: the first call gets the name, the second
    // gets nullopt, which stands for a cancelled dialog.
    main.AnswerNewSubcategory(first);
    main.AnswerNewSubcategory(std::nullopt);

    tree->AddSubcategory();
    ASSERT_EQ(1u, main.Calls.size());
    EXPECT_EQ(Kind::AskNewSubcategory, main.Calls[0].What);
    EXPECT_EQ("New category", main.Calls[0].Text);
    EXPECT_EQ(beta, main.Calls[0].Subject);
    ASSERT_EQ(1u, beta->Children().size());
    // The document hands out the id, so it is read back from the new child and then expected in
    // the record.
    const int32_t child = beta->Children().front()->Gid;
    // The whole list of pending actions is compared, so a further record, for instance one for the
    // opening of beta, would fail here.
    EXPECT_EQ((std::vector<std::string>{Action(
                  ADD_CAT, {Int(NEWGID, child), Int(REFGID, beta->Gid), Text(NAME, "First")})}),
              journal::PendingActions(project.Document));
    // beta has opened to show the new child but keeps the selection; First is not selected.
    const Rows expected{"Clients-", "  Alpha+", "  beta-*", "    First", "  gamma+"};
    EXPECT_EQ(expected, RowTexts(*tree.Tree));
    // beta is open here too, because open branches are shared through the document. The selection
    // stays on the root, since this tree's own selection was not touched.
    EXPECT_EQ((Rows{"Clients-*", "  Alpha+", "  beta-", "    First", "  gamma+"}),
              RowTexts(*compact.Tree));

    // Cancelled: nothing more.
    tree->AddSubcategory();
    EXPECT_EQ(1u, journal::PendingActions(project.Document).size());
    EXPECT_EQ(expected, RowTexts(*tree.Tree));
}

// A task is filed in each system. In the system that gets the subcategory it goes to the new
// category, in the others to the start category, or to the root where there is none.
TEST(AddSubcategory, WithATaskFilesItUnderTheNewCategoryAndTheOtherStartCategories) {
    Project project({"Clients", "Activities", "Users"}, {"beta", "Design"});
    ShownTree clients(project.Document, project.System(0));
    ShownTree activities(project.Document, project.System(1));
    // Selecting a row outside a chooser makes it the start category of its system, which is how
    // Design becomes the task's second category.
    activities->SelectCategory(journal::At(project.System(1), "Design"));
    clients->SelectCategory(project["beta"]);
    // The users system's tree was never shown: it has no start category.
    project.System(2)->StartCategory = nullptr;
    RecordingMainWindow main;
    // The last field is an index from zero into the list of priorities and not a priority itself:
    // 1 leads to 9 - 1 = 8.
    NewCategoryChoice choice{"With task", true, "Draw it", 1};
    main.AnswerNewSubcategory(choice);

    clients->AddSubcategory();
    ASSERT_EQ(1u, project.Document.Tasks.size());
    const Plan* task = project.Document.Tasks[0];
    EXPECT_EQ(8, task->Priority); // the second entry of 9, 8, ... 1
    EXPECT_EQ("Draw it", task->ExtraText);
    EXPECT_EQ(
        (std::vector<Category*>{project["beta/With task"], journal::At(project.System(1), "Design"),
                                project.System(2)->GetRoot()}),
        task->Categories);
    // The comparison includes the order: the category is recorded before the task that is filed
    // under it.
    EXPECT_EQ((std::vector<uint32_t>{ADD_CAT, ADD_PLAN}), PendingTypes(project.Document));
}

// gamma is the last row and its children are hidden, so after the deletion the selection goes to
// beta, the row above. With No everything stays as it was.
TEST(DeleteSelected, AsksThenDeletesAndSelectsTheRowAbove) {
    struct Case {
        const char* Label;
        int Answer;
        bool Deletes;
    };
    for (const Case& c : {Case{"Yes", IDYES, true}, Case{"No", IDNO, false}}) {
        SCOPED_TRACE(c.Label);
        Project project = SmallProject();
        ShownTree tree(project.Document, project.System());
        ShownTree other(project.Document, project.System(), CatTreeCompact);
        Category* gamma = project["gamma"];
        tree->SelectCategory(gamma);
        other->SelectCategory(gamma);
        GuiAnswers answers;
        // Queued before the key is sent, because the message box comes up while the key press is
        // still being handled.
        answers.Box(c.Answer);
        QTest::keyClick(tree.Tree, Qt::Key_Delete);
        ASSERT_EQ(1u, answers.Shown().size());
        EXPECT_EQ("Delete gamma? Its sessions and to-dos move to Clients.",
                  answers.Shown()[0].Text);
        EXPECT_EQ("Delete the category?", answers.Shown()[0].Caption);
        if (c.Deletes) {
            // One record covers the whole branch; g1 and g2 get none of their own.
            EXPECT_EQ((std::vector<uint32_t>{DELVOR}), PendingTypes(project.Document));
            EXPECT_EQ((Rows{"Clients-", "  Alpha+", "  beta*"}), RowTexts(*tree.Tree));
            // Clients, Alpha and beta are left. This tree had gamma selected too, so it has to
            // drop a selected row that it did not delete itself.
            EXPECT_EQ(3, other->GetCount());
        } else {
            EXPECT_TRUE(PendingTypes(project.Document).empty());
            EXPECT_EQ(gamma, tree->GetSelectedCategory());
        }
    }
}

// The root is selected from the start, so the key and the direct call both act on it. No answers
// are prepared, since no question is expected.
TEST(DeleteSelected, TheRootIsNeverDeleted) {
    Project project = SmallProject();
    ShownTree tree(project.Document, project.System());
    QTest::keyClick(tree.Tree, Qt::Key_Delete);
    tree->DeleteSelected();
    EXPECT_EQ(4, tree->GetCount());
    EXPECT_TRUE(PendingTypes(project.Document).empty());
}

TEST(RenameSelected, AsksForTheNameAndRecordsTheRename) {
    Project project = SmallProject();
    ShownTree tree(project.Document, project.System());
    Category* beta = project["beta"];
    tree->SelectCategory(beta);
    RecordingMainWindow main;
    // The two calls below use these in turn: the first is cancelled and must leave no record, the
    // second returns "zeta".
    main.AnswerText(std::nullopt).AnswerText("zeta");

    tree->RenameSelected();
    EXPECT_TRUE(PendingTypes(project.Document).empty());
    tree->RenameSelected();
    ASSERT_EQ(2u, main.Calls.size());
    EXPECT_EQ("Change the name", main.Calls[1].Caption);
    EXPECT_EQ("Name", main.Calls[1].Label);
    // The present name is offered as the text to edit.
    EXPECT_EQ("beta", main.Calls[1].Text);
    EXPECT_EQ(
        (std::vector<std::string>{Action(RENAME, {Int(REFGID, beta->Gid), Text(NAME, "zeta")})}),
        journal::PendingActions(project.Document));
    // The renamed category keeps the selection in its new place.
    EXPECT_EQ((Rows{"Clients-", "  Alpha+", "  gamma+", "  zeta*"}), RowTexts(*tree.Tree));
}

// There are three outcomes. A real move is recorded; a move to the present parent would change
// nothing and is passed over silently; a move into the category itself or below it would cut the
// branch off from the root in a loop, so it is refused with a message.
TEST(MoveSelected, MovesToTheChosenCategoryOrSaysWhyNot) {
    struct Case {
        const char* Label;
        const char* Target; // "" cancels, "/" is the root
        bool Moves;
        bool Complains;
    };
    const Case cases[] = {
        {"into another category", "beta", true, false},   {"cancelled", "", false, false},
        {"onto its parent, silently", "/", false, false}, {"onto itself", "gamma", false, true},
        {"below itself", "gamma/g1", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        Project project = SmallProject();
        ShownTree tree(project.Document, project.System());
        Category* gamma = project["gamma"];
        tree->SelectCategory(gamma);
        const std::string target = c.Target;
        // The lookup by path starts below the root, so the root needs a sign of its own in the
        // table.
        Category* chosen = target.empty()  ? nullptr
                           : target == "/" ? project.System()->GetRoot()
                                           : project[target];
        RecordingMainWindow main;
        main.AnswerChoice(chosen);
        GuiAnswers answers;
        // Queued just where a message is due, so an unexpected message finds no answer waiting.
        if (c.Complains)
            answers.Box(IDOK);

        tree->MoveSelected();
        // The target is asked for in the refused cases too, because the check is made on the
        // answer.
        ASSERT_EQ(1u, main.Calls.size());
        EXPECT_EQ("Move gamma", main.Calls[0].Caption);
        EXPECT_EQ("Choose the category that gamma should move into. gamma takes everything "
                  "below it along.",
                  main.Calls[0].Label);
        EXPECT_EQ(gamma, main.Calls[0].Subject);
        if (c.Moves) {
            EXPECT_EQ(chosen, gamma->GetParent());
            EXPECT_EQ((std::vector<uint32_t>{MOVE_CAT}), PendingTypes(project.Document));
            // beta was a leaf until now, so its branch has to be opened for gamma to keep a
            // visible, selected row.
            EXPECT_EQ(gamma, tree->GetSelectedCategory());
        } else {
            EXPECT_EQ(project.System()->GetRoot(), gamma->GetParent());
            EXPECT_TRUE(PendingTypes(project.Document).empty());
        }
        if (c.Complains) {
            // Here chosen is gamma or gamma/g1, so it is not null. If no message was shown, at(0)
            // throws instead of reading past the end.
            EXPECT_EQ("gamma cannot be moved into " + std::string(chosen->GetName()) +
                          ", because that is the category itself or lies below it.",
                      answers.Shown().at(0).Text);
        }
    }
}

// beta and its child b1 hold one session each, and just the session filed at beta itself may move.
TEST(MoveSessions, MovesTheSessionsFiledExactlyAtTheCategory) {
    Project project({"Clients", "Users"}, {"beta/b1", "gamma"});
    Category* beta = project["beta"];
    Category* b1 = project["beta/b1"];
    Category* user = journal::At(project.System(1), "Ann");
    AddSession(project.Document, {beta, user}, 1.0 / 24);
    AddSession(project.Document, {b1, user}, 2.0 / 24);
    // Drops the records made while the sessions were added, so the lists below hold nothing but
    // what MoveSessions writes.
    project.Document.ResetJournal();
    ShownTree tree(project.Document, project.System());
    tree->SelectCategory(beta);
    RecordingMainWindow main;
    // The first choice is the category the sessions already have, the second a real target.
    main.AnswerChoice(beta).AnswerChoice(project["gamma"]);

    tree->MoveSessions(); // onto itself: nothing
    EXPECT_TRUE(PendingTypes(project.Document).empty());
    tree->MoveSessions();
    EXPECT_EQ("Move the sessions of beta", main.Calls[1].Caption);
    // One record, because one of the two sessions is changed.
    EXPECT_EQ((std::vector<uint32_t>{EDIT_PERIOD}), PendingTypes(project.Document));
    // Entry 0 belongs to the first system, Clients, in which the move takes place.
    EXPECT_EQ(project["gamma"], project.Document.Sessions[0]->Categories[0]);
    EXPECT_EQ(b1, project.Document.Sessions[1]->Categories[0]);
    EXPECT_EQ(beta, tree->GetSelectedCategory());
}

// Takes one category through a cancelled choice, a link, a failed opening and the unlinking. The
// same command links and unlinks, depending on whether the category has a link at that moment.
TEST(RelatedFile, IsLinkedOpenedAndUnlinked) {
    Project project = SmallProject();
    ShownTree tree(project.Document, project.System());
    Category* beta = project["beta"];
    tree->SelectCategory(beta);
    TempFolder folder;
    // The file has to exist, because OpenRelatedFile passes a path to the desktop only if it does.
    // The failure below then comes from the queued Shell(false) and not from that check.
    const std::string file = folder.Write("notes.txt", "x").string();
    GuiAnswers answers;
    // Queued in the order of use: the cancelled dialog, the chosen file, the failed opening and OK
    // for the message. Each request adds an entry to Shown(), the cancelled one too, so the second
    // dialog is entry 1.
    answers.CancelDialog().Choose(file).Shell(false).Box(IDOK);

    tree->ToggleRelatedFile(); // cancelled
    EXPECT_TRUE(PendingTypes(project.Document).empty());
    tree->ToggleRelatedFile();
    EXPECT_EQ("Choose the related file", answers.Shown().at(1).Caption);
    EXPECT_EQ("All files (*.*)|*.*", answers.Shown().at(1).Filter);
    EXPECT_EQ(file, beta->RelatedFile);

    tree->OpenRelatedFile(); // the desktop cannot open it
    // Two dialogs, then the request to the desktop as entry 2 and the message as entry 3.
    ASSERT_EQ(4u, answers.Shown().size());
    EXPECT_EQ(file, answers.Shown()[2].Text);
    EXPECT_EQ("The related file " + file + " could not be opened.", answers.Shown()[3].Text);
    EXPECT_EQ(unsigned(MB_ICONERROR), answers.Shown()[3].Flags);

    tree->ToggleRelatedFile(); // unlinks without asking
    EXPECT_EQ(4u, answers.Shown().size());
    // Linking and unlinking each leave a LINK_CAT record, in this order, while the cancelled
    // dialog and the failed opening leave none.
    EXPECT_EQ(
        (std::vector<std::string>{Action(LINK_CAT, {Int(REFGID, beta->Gid), Text(FILE_NAME, file)}),
                                  Action(LINK_CAT, {Int(REFGID, beta->Gid), Text(FILE_NAME, "")})}),
        journal::PendingActions(project.Document));
}

TEST(RelatedFile, ALinkTheShellMustNotFollowIsRefusedWithTheMessage) {
    // Only absolute paths of existing files and web or mail links are handed to the desktop.
    for (const char* link : {"relative/notes.txt", "javascript:alert(1)", "/no/such/file"}) {
        SCOPED_TRACE(link);
        Project project = SmallProject();
        // Set directly and not through the file dialog, so that texts which are no file path can
        // get there.
        project["beta"]->RelatedFile = link;
        ShownTree tree(project.Document, project.System());
        tree->SelectCategory(project["beta"]);
        GuiAnswers answers;
        answers.Box(IDOK);
        tree->OpenRelatedFile();
        // The single entry is the message. An attempt to open the link would have added an entry
        // of its own before it.
        ASSERT_EQ(1u, answers.Shown().size());
        EXPECT_EQ(DialogKind::MessageBox, answers.Shown()[0].Kind);
    }
}

// In the full tree a click on the check box shows the task and then asks whether it is done. The
// compact tree draws no check box, so a click on the same point just selects the row.
TEST(TaskCheckBox, ShowsTheTaskThenOffersToCompleteIt) {
    Project project({"Clients"}, {"beta"});
    auto* task = new Plan(&project.Document);
    task->Categories = {project["beta"]};
    project.Document.AddTask(task);
    project.Document.ResetJournal();
    // Without an open task at beta there would be no check box to hit, and the clicks below would
    // prove nothing.
    ASSERT_EQ(1, project["beta"]->TaskCount());
    for (int mode : {int(CatTreeFull), int(CatTreeCompact)}) {
        SCOPED_TRACE(mode);
        ShownTree tree(project.Document, project.System(), mode);
        RecordingMainWindow main;
        QuestionQueue questions;
        // Queued in both passes; in the compact tree it has to stay unused.
        questions.Answer(true);
        // beta is row 1 at depth 1; its check box starts at x = 16 + 2 + 12.
        Click(*tree.Tree, 40, tree->RowHeight + 6);
        EXPECT_EQ(project["beta"], tree->GetSelectedCategory());
        if (mode == CatTreeFull) {
            ASSERT_EQ(1u, main.Calls.size());
            EXPECT_EQ(task, main.Calls[0].Task);
            EXPECT_EQ(1u, questions.Asked.size());
            EXPECT_TRUE(task->IsDone());
        } else {
            EXPECT_TRUE(main.Calls.empty());
            EXPECT_TRUE(questions.Asked.empty());
        }
    }
}

TEST(CatTreeHtmlExport, TheShownSubtreeIsWrittenAsTheExpectedPage) {
    // The page carries the day it was made, so the clock stands still; otherwise it would differ
    // from the stored page on the next day.
    FrozenClock clock(2024, 3, 5, 10, 0, 0);
    // The ampersand and the angle brackets in a name have to reach the page in escaped form.
    Project project({"Clients"}, {"Work/Design & <Build>/Sketch", "Work/Support", "Home/Garden"});
    AddSession(project.Document, {project["Work/Design & <Build>/Sketch"]}, 1.5 / 24);
    AddSession(project.Document, {project["Work/Support"]}, 0.75 / 24);
    // Home lies outside the exported branch. The two sessions below Work last 1:30 and 0:45,
    // together 2:15, and these three hours must not be added to them.
    AddSession(project.Document, {project["Home"]}, 3.0 / 24);
    ShownTree tree(project.Document, project.System(), CatTreeStatistics);
    // Selecting the deepest category first opens the branches on the way to it, so their rows are
    // shown. Selecting Work afterwards makes it the top of the export, so the two calls cannot be
    // swapped.
    tree->SelectCategory(project["Work/Design & <Build>/Sketch"]);
    tree->SelectCategory(project["Work"]);
    TempFolder folder;
    const std::string path = (folder / "work.htm").string();
    GuiAnswers answers;
    answers.Choose(path).Shell(true);

    tree->ExportHtml();
    EXPECT_EQ("HTML projects|*.html;*.htm", answers.Shown().at(0).Filter);
    EXPECT_EQ(path, answers.Shown().at(1).Text);
    // The page is compared as a whole, so an intended change to its layout also needs a new stored
    // page.
    EXPECT_EQ(TempFolder::Read(SourceRoot() / "tests/data/views/cattree-export.html"),
              TempFolder::Read(path));

    // Without a program for web pages the user is told so.
    answers.Choose(path).Shell(false).Box(IDOK);
    tree->ExportHtml();
    // Two entries come from the first export, then the save dialog, the request to the desktop and
    // the message, which is entry 4.
    ASSERT_EQ(5u, answers.Shown().size());
    EXPECT_EQ(AppLanguages.Text("file.openExported"), answers.Shown()[4].Caption);
}

// A page is a file: a right-to-left locale's date format holds direction marks, which the
// filter line leaves out, as the CSV files do.
TEST(CatTreeHtmlExport, TheFilterLineCarriesPlainDates) {
    FrozenClock clock(2024, 4, 2, 10, 0, 0);
    // FormatSettings is global. It is saved here and put back after the export, or the tests that
    // follow would run with this format.
    const TFormatSettings saved = FormatSettings;
    FormatSettings.DateSeparator = '/';
    FormatSettings.ShortDateFormat = "d\u200F/m\u200F/yyyy";
    Project project({"Clients"}, {"Work/Support"});
    AddSession(project.Document, {project["Work/Support"]}, 1.0 / 24);
    project.Document.FilterMode = 1;
    project.Document.FilterFrom = EncodeDate(2024, 3, 1);
    project.Document.FilterTo = EncodeDate(2024, 3, 31);
    // The filter fields were set directly, so what is calculated from them has to be brought up to
    // date before the tree is built.
    project.Document.CalcFilterDays();
    project.Document.fullCalc();
    ShownTree tree(project.Document, project.System(), CatTreeStatistics);
    tree->SelectCategory(project["Work"]);
    TempFolder folder;
    const std::string path = (folder / "work.htm").string();
    GuiAnswers answers;
    answers.Choose(path).Shell(true);
    tree->ExportHtml();
    FormatSettings = saved;

    const std::string page = TempFolder::Read(path);
    // The formats d and m give no leading zeros, so the first day of March is 1/3/2024 and not
    // 01/03/2024.
    EXPECT_NE(std::string::npos,
              page.find(AppLanguages.Text("filter.Filter") + ": " + AppLanguages.Text("from") +
                        " 1/3/2024 " + AppLanguages.Text("to") + " 31/3/2024<br>"))
        << page;
    // The page's own date keeps its year-month-day form, whatever ShortDateFormat says.
    EXPECT_NE(std::string::npos, page.find(AppLanguages.Text("Date") + ": 2024-04-02<br>")) << page;
    // Removing the marks must change nothing, which checks the whole page and not just the filter
    // line.
    EXPECT_EQ(WithoutDirectionMarks(page), page) << "no direction marks";
}

// Levels are counted within the page. The deepest one has font size -1 and the one above it +0, as
// with B at depth 2 below A at depth 1. A leaf at depth 4 that stands alone is therefore set just
// like a root that stands alone.
TEST(CatTreeHtmlExport, LevelsSpansAndFontSizesFollowTheDepths) {
    // No ShownTree is built here to set the language, and the expected pieces contain English
    // labels.
    UseEnglishTexts();
    struct Case {
        const char* Label;
        std::vector<HtmlExportRow> Rows;
        AnsiString Filter;
        std::vector<std::string> Expected; // pieces that must appear, in this order
    };
    const Case cases[] = {
        {"a leaf alone",
         {{"Leaf", 4, "0:10"}},
         "",
         {"<tr><td colspan='1'><i>",
          "<tr>\r\n<td><font size='-1'>Leaf</font><td align='right'><font size='-1'>0:10</font>"
          "</table>"}},
        {"a root with everything closed",
         {{"Clients", 0, ""}},
         "",
         {"<tr>\r\n<td><font size='-1'>Clients</font><td align='right'><font size='-1'></font>"}},
        {"a filter line, escaped",
         {{"A", 1, "1:00"}, {"B", 2, "0:30"}},
         "R&D <2024>",
         {"Date: ", "<br>\r\nFilter: R&amp;D &lt;2024&gt;<br>\r\n<p><table>",
          "<td colspan='2'><font size='+0'>A</font>",
          "<td width='20'><td><font size='-1'>B</font>"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        const std::string page = CatTreeHtmlPage(c.Rows, EncodeDate(2024, 1, 2), c.Filter);
        // Each piece is searched for from the end of the one before, so the order is checked as
        // well as the presence.
        size_t at = 0;
        for (const std::string& piece : c.Expected) {
            const size_t found = page.find(piece, at);
            // Has to stop the test: with npos the sum below would wrap round to a meaningless
            // start position.
            ASSERT_NE(std::string::npos, found) << piece << "\nin\n" << page;
            at = found + piece.size();
        }
        // Both sides have to agree: no filter line without a filter, and one with it. None of the
        // category names holds the word, so a hit can come from that line alone.
        EXPECT_EQ(c.Filter.empty(), page.find("Filter") == std::string::npos);
    }
}

TEST(CatTreeHtmlExport, AFileThatCannotBeWrittenIsReportedAndLeftOut) {
    struct Case {
        const char* Label;
        bool InMissingFolder;
        size_t BytesBeforeFailure;
    };
    // The first case fails before anything is written, because the folder does not exist. The
    // second creates the file and fails after 20 bytes.
    for (const Case& c :
         {Case{"cannot be created", true, 1000000}, Case{"fails part-way", false, 20}}) {
        SCOPED_TRACE(c.Label);
        Project project = SmallProject();
        ShownTree tree(project.Document, project.System(), CatTreeFull);
        TempFolder folder;
        const auto path = c.InMissingFolder ? folder / "missing/tree.htm" : folder / "tree.htm";
        // Has to be in place before ExportHtml runs.
        FailingFile failing("tree.htm", c.BytesBeforeFailure);
        GuiAnswers answers;
        answers.Choose(path.string()).Box(IDOK);
        tree->ExportHtml();
        ASSERT_EQ(2u, answers.Shown().size()); // the save dialog and the message; no shell open
        EXPECT_EQ("The file could not be written", answers.Shown()[1].Caption);
        // In the second case the file was already begun, so the export has to remove it again.
        EXPECT_FALSE(std::filesystem::exists(path));
    }
}

// Both systems hold the same paths, so a chooser that looked by name or took the first system
// would show the wrong one. It gets just a category and finds the system from it.
TEST(MakeChooser, ShowsTheSystemOfTheStartCategoryWithItSelected) {
    UseEnglishTexts();
    Project project({"Clients", "Users"}, {"Alpha/Child", "beta"});
    QWidget host;
    host.resize(200, 200);
    // A copy, taken before the chooser exists, so that a branch it adds to the shared set shows up
    // as a difference.
    const std::set<int32_t> expanded = project.Document.ExpandedGids;
    TCatTree* chooser = TCatTree::MakeChooser(
        &host, &project.Document, journal::At(project.System(1), "Alpha/Child"), TestImages());
    host.show();
    EXPECT_EQ(CatTreeChooser, chooser->Mode);
    EXPECT_EQ(project.System(1), chooser->ShownSystem());
    EXPECT_EQ(journal::At(project.System(1), "Alpha/Child"), chooser->GetSelectedCategory());
    EXPECT_EQ(nullptr, chooser->CommandMenu);
    // Opening the path in a chooser is not remembered, and the start category stays.
    EXPECT_EQ(expanded, project.Document.ExpandedGids);
    EXPECT_EQ(nullptr, project.System(1)->StartCategory);
    // The host is 200 pixels wide, so a width above 150 means that the chooser fills it and has
    // not kept a small default size.
    EXPECT_GT(chooser->width(), 150);
}
