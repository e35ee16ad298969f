// Every view, extra panel and window that stays open while the document changes under it: an
// undo, or an automatic save that merges another copy's records, frees the objects the view
// showed (a merge frees this copy's unsaved objects and makes them again). What is shown
// afterwards is the document as it is now; a view that read what it pointed to before is caught
// by the sanitizers of the test build.
#include "app/TMain.h"
#include "app/TQNT.h"
#include "app/TTimerF.h"
#include "document/CatSys.h"
#include "document/Category.h"
#include "document/HalvaneFile.h"
#include "platform/gui/QtText.h"
#include "reports/gui/TimeSheetCtrl.h"
#include "tests/app/AppFixtures.h"
#include "tests/support/FailingFile.h"
#include "tests/support/GuiAnswers.h"
#include "tests/support/GuiRecordingCanvas.h"
#include "tests/support/GuiScreenshot.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QSpinBox>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// Object ids in a row from where a test sets them, so two copies can be made to take one id.
int32_t NextId = 0;
int32_t DrawNextId() {
    return 2 * NextId++;
}

// A named project with saved work, the Due and Sessions panels and the timer window shown.
class DocumentChanges : public MainWindowTest {
protected:
    DocumentChanges() : MainWindowTest(At(6, 10), 1000, 720) {}
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(MainWindowTest::SetUp());
        AddSession({CategoryAt(0, "Northwind"), CategoryAt(1, "Writing"), CategoryAt(2, "Ann")},
                   At(4, 9), At(4, 11));
        Window->ShowDue = true;
        Window->ShowSessions = true;
        Window->MenuTopTimer->trigger();
        Answers.Choose(Project());
        ASSERT_TRUE(Window->SaveAsClick());
    }
    void TearDown() override {
        Window.reset();
        MainWindowTest::TearDown();
        HalvaneFile::SetGidDraw(nullptr);
    }

    AnsiString Project() const { return (Folder.Path() / "work.ppe").string(); }

    // Unsaved: a new category in every system, a session and a to-do on them, and the new user
    // chosen; then `view` is shown. Returns the new project's name.
    std::string ShowWithUnsavedWork(int view, int round) {
        // Leaving the home screen would store its own choice of user over the one made here.
        JumpTo(3);
        const std::string name = "Project " + std::to_string(round);
        const auto add = [this](size_t system, const std::string& child) {
            return Window->Document.CatSystems.at(system)->GetRoot()->AddSubcategory(child);
        };
        Category* project = add(0, name);
        Category* activity = add(1, "Activity " + std::to_string(round));
        Category* user = add(2, "User " + std::to_string(round));
        StartOn({project, activity, user});
        Window->Document.AddManualSession(At(5, 9), At(5, 12));
        AddTask("To-do", {project, activity, user}, At(7, 0));
        Window->ChosenUserGid = user->Gid;
        JumpTo(view);
        return name;
    }

    // Ctrl+Z, answered Yes, until nothing is left to undo.
    void UndoEverything() {
        for (int guard = 0; Window->Document.CanUndo() && guard < 20; ++guard) {
            Answers.Box(IDYES);
            Window->Undo1->trigger();
        }
        ASSERT_FALSE(Window->Document.CanUndo());
    }

    // Another copy adds a category and saves; then this copy's automatic save merges it. With
    // `takenId`, the other copy's category takes that id.
    void MergeAnotherCopysSave(int round, int32_t takenId = -1) {
        {
            HalvaneFile other;
            other.Open(Project());
            if (takenId != -1)
                NextId = takenId;
            CatSys* projects = other.CatSystems.at(0);
            projects->GetRoot()->AddSubcategory("Other copy " + std::to_string(round));
            other.Save(Project());
        }
        Window->SyncTimerTimer();
        ASSERT_EQ(Window->SyncFailures, 0);
        ASSERT_FALSE(Window->Document.IsModified());
    }

    // What the user may do next: look at the window and the timer window, save or print the
    // timesheet. Returns the timesheet's texts (painted, saved and printed), empty in other views.
    std::string UseTheWindow() {
        QApplication::processEvents();
        Window->grab();
        if (Window->TimerF)
            Window->TimerF->grab();
        std::string texts;
        if (TimeSheetCtrl* sheet = Window->TimesheetList) {
            RecordingCanvas painted(sheet->ClientWidth(), sheet->ClientHeight());
            sheet->PaintTo(painted);
            for (const AnsiString& text : painted.Texts())
                texts += text + "|";
            for (const AnsiString& line : sheet->CsvLines(
                     sheet->ExportedColumns(sheet->SectionWidths()), sheet->SectionCaptions()))
                texts += line + "|";
            sheet->PrintRow = -1;
            RecordingCanvas printed(1200, 1200);
            bool more = false;
            sheet->PrintPage(nullptr, 0, printed, Rect(0, 0, 1200, 1200),
                             Rect(100, 100, 1100, 1100), more);
            for (const AnsiString& text : printed.Texts())
                texts += text + "|";
        }
        return texts;
    }

    // Both filter captions (administration's and the other views') say `filter`.
    void ExpectFilterCaptions(const std::string& filter) const {
        EXPECT_EQ(FromQt(Window->FilterDescr->text()), filter);
        EXPECT_EQ(FromQt(Window->FilterDescr3->text()), filter);
    }

    static bool Holds(const std::string& texts, const std::string& name) {
        return texts.find(name) != std::string::npos;
    }

    GuiAnswers Answers;
};

const int ShownViews[] = {0, 1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12};

} // namespace

TEST_F(DocumentChanges, UndoInEveryViewLeavesNothingShownThatIsGone) {
    int round = 0;
    for (int view : ShownViews) {
        SCOPED_TRACE("view " + std::to_string(view));
        const std::string name = ShowWithUnsavedWork(view, ++round);
        const std::string before = UseTheWindow();
        if (view == 9) {
            EXPECT_TRUE(Holds(before, name)) << before;
            EXPECT_EQ(FromQt(Window->ViewCap->text()),
                      Text("views.Timesheet") + " (User " + std::to_string(round) + ")");
        }

        // Administration applies no user of its own; every other view filters by the one chosen.
        ExpectFilterCaptions(view == 0 ? Text("filter.none") : "User " + std::to_string(round));

        ASSERT_NO_FATAL_FAILURE(UndoEverything());
        const std::string after = UseTheWindow();
        EXPECT_FALSE(Holds(after, name)) << "the timesheet shows the undone session: " << after;
        ExpectFilterCaptions(Text("filter.none"));
        if (view == 9) {
            EXPECT_EQ(FromQt(Window->ViewCap->text()), Text("views.Timesheet"))
                << "the sheet shows everyone's hours again";
        }
        if (view == 2) {
            auto* home = dynamic_cast<TMain*>(Window->HomeScreen);
            ASSERT_NE(home, nullptr);
            EXPECT_EQ(FromQt(home->UserCap->text()), Text("main.nouser"))
                << "the undone user is no longer chosen";
        }
        EXPECT_EQ(Window->GetChosenUser(), nullptr);
    }
}

// The timesheets view offers no detail level for the users while a user is chosen; once the
// user is undone the users system gets its row back at once, and what was chosen stays.
TEST_F(DocumentChanges, TheTimesheetsDetailLevelsFollowTheUndoOfTheChosenUser) {
    ShowWithUnsavedWork(9, 1);
    ASSERT_EQ(Window->DetailLevels, (std::vector<int>{2, 0, -1}));
    ASSERT_EQ(Window->findChild<QSpinBox*>("DetailLevel2"), nullptr);
    Window->findChild<QSpinBox*>("DetailLevel1")->setValue(3);
    Window->findChild<QSpinBox*>("TimesheetWeeksEdit")->setValue(2);

    ASSERT_NO_FATAL_FAILURE(UndoEverything());
    QApplication::processEvents();
    auto* users = Window->findChild<QSpinBox*>("DetailLevel2");
    ASSERT_NE(users, nullptr) << "the users system has a detail level again";
    EXPECT_TRUE(ShownInside(users, *Window));
    EXPECT_EQ(Window->DetailLevels, (std::vector<int>{2, 3, 0}));
    EXPECT_EQ(Window->findChild<QSpinBox*>("DetailLevel1")->value(), 3);
    EXPECT_EQ(Window->findChild<QSpinBox*>("TimesheetWeeksEdit")->value(), 2);
    EXPECT_EQ(Window->TimesheetList->WeekCount, 2);
    // The row works: the users get their label column in the sheet.
    users->setValue(1);
    EXPECT_EQ(Window->DetailLevels, (std::vector<int>{2, 3, 1}));
    ASSERT_EQ(Window->TimesheetList->LabelColumns, 3);
    EXPECT_EQ(Window->TimesheetList->Header->Sections[2]->Text, "Users");
    const auto* save = Window->findChild<QWidget*>("TimesheetSave");
    ASSERT_NE(save, nullptr);
    EXPECT_TRUE(ShownInside(save, *Window));
}

TEST_F(DocumentChanges, MergeOfAnotherCopysSaveInEveryViewShowsTheMergedDocument) {
    HalvaneFile::SetGidDraw(DrawNextId);
    int round = 0;
    for (int view : ShownViews) {
        SCOPED_TRACE("view " + std::to_string(view));
        NextId = 1000000 * (round + 1);
        const std::string name = ShowWithUnsavedWork(view, ++round);
        UseTheWindow();
        const int32_t userId = Window->ChosenUserGid;

        // The other copy's category takes the chosen user's id: the merge gives the user another.
        ASSERT_NO_FATAL_FAILURE(MergeAnotherCopysSave(round, userId));
        ASSERT_NE(Window->ChosenUserGid, userId);
        const std::string after = UseTheWindow();
        if (view == 9) {
            EXPECT_TRUE(Holds(after, name)) << "the merged session is still shown: " << after;
        }
        Category* user = Window->GetChosenUser();
        ASSERT_NE(user, nullptr) << "the merged user stays chosen";
        EXPECT_EQ(user->GetName(), "User " + std::to_string(round));
        EXPECT_EQ(Window->Document.FindLive<Category>(user->Gid), user);
    }
}

// Another copy renames the user whose time is shown; the merge at the next automatic save brings
// the new name to the filter captions of whatever view is shown.
TEST_F(DocumentChanges, ARenameMergedFromAnotherCopyReachesTheFilterCaptions) {
    const int32_t annId = CategoryAt(2, "Ann")->Gid;
    std::string name = "Ann";
    for (int view : ShownViews) {
        SCOPED_TRACE("view " + std::to_string(view));
        Window->ChosenUserGid = annId;
        JumpTo(3);
        JumpTo(view);
        ExpectFilterCaptions(name);
        const std::string renamed = "Ann in view " + std::to_string(view);
        {
            HalvaneFile other;
            other.Open(Project());
            other.FindLive<Category>(annId)->Rename(renamed);
            other.Save(Project());
        }
        Window->SyncTimerTimer();
        ASSERT_EQ(Window->SyncFailures, 0);
        UseTheWindow();
        ASSERT_EQ(Window->Document.FindLive<Category>(annId)->GetName(), renamed);
        ExpectFilterCaptions(renamed);
        name = renamed;
    }
}

// A merge gives this copy's new user another id, the other copy's user having taken its own, and
// then the append fails: the records are kept for the next save. A user chosen afterwards, even
// the other copy's one under the renamed id, stays chosen through later changes.
TEST_F(DocumentChanges, AUserChosenAfterAMergeWhoseAppendFailedStaysChosen) {
    HalvaneFile::SetGidDraw(DrawNextId);
    NextId = 5000000;
    JumpTo(3);
    CatSys* users = Window->Document.CatSystems.at(2);
    const int32_t takenId = users->GetRoot()->AddSubcategory("Mine")->Gid;
    {
        HalvaneFile other;
        other.Open(Project());
        NextId = takenId;
        other.CatSystems.at(2)->GetRoot()->AddSubcategory("Theirs");
        other.Save(Project());
    }
    {
        FailingFile fullDisk("work.ppe", 0);
        Window->SyncTimerTimer();
    }
    ASSERT_EQ(Window->SyncFailures, 1);
    ASSERT_TRUE(Window->Document.IsModified()) << "the merged records wait for the next save";
    auto* theirs = Window->Document.FindLive<Category>(takenId);
    ASSERT_NE(theirs, nullptr);
    ASSERT_EQ(theirs->GetName(), "Theirs");

    Window->ChosenUserGid = takenId;
    AddSession({CategoryAt(0, "Northwind"), CategoryAt(1, "Writing"), theirs}, At(5, 9), At(5, 12));
    QApplication::processEvents();
    EXPECT_EQ(Window->ChosenUserGid, takenId);
    EXPECT_EQ(Window->GetChosenUser(), theirs);
}
