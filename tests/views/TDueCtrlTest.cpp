// The due list: a line for the running session and one for each open to-do due today or
// earlier, their texts and order, the task list's own order left alone, the layout of wrapped
// lines, and clicks that reach the main window even when they rebuild the list.
#include "views/TDueCtrl.h"
#include "document/CatSys.h"
#include "document/Category.h"
#include "document/HalvaneFile.h"
#include "document/Period.h"
#include "document/Plan.h"
#include "platform/core/FormatSettings.h"
#include "platform/gui/ImageList.h"
#include "services/core/Languages.h"
#include "tests/document/JournalBytes.h"
#include "tests/support/FrozenClock.h"
#include "tests/support/GuiMainWindowServices.h"
#include "tests/support/GuiScreenshot.h"
#include "tests/views/ViewFixtures.h"

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// The day and the time of day add up to one value. Without a time it is midnight, and a to-do due
// at midnight is listed with its date alone.
TDateTime At(int year, int month, int day, int hour = 0, int min = 0) {
    return EncodeDate(year, month, day) + EncodeTime(hour, min, 0, 0);
}

// Wednesday 6 March 2024, 10:00; one system Clients (A, B); a due list 400 pixels wide.
struct DueList : ::testing::Test {
    DueList() : Clock(At(2024, 3, 6, 10)), Tree({"Clients"}, {"A", "B"}) {
        UseEnglishTexts();
        // The format settings are global, and the expected texts spell out dates such as
        // 2024-03-01 14:30:00, so each test starts from the defaults.
        FormatSettings = TFormatSettings{};
        Due.resize(400, 80);
    }

    HalvaneFile& Document() { return Tree.Document; }

    // The returned pointer stays with the test only for comparing with LineTag or the visible
    // tasks; no test deletes it.
    Plan* AddTask(const std::string& text, TDateTime due, const char* client = "A",
                  int32_t priority = 4, int32_t state = PlanToDo) {
        auto* task = new Plan(&Document());
        task->Categories = {Tree[client]};
        task->ExtraText = text;
        task->Due = due;
        task->Priority = priority;
        task->State = state;
        Document().AddTask(task);
        return task;
    }

    Period* StartSession(const char* client = "A") {
        auto* session = new Period(&Document());
        session->Categories = {Tree[client]};
        session->Start = At(2024, 3, 6, 9);
        Document().SetRunningSession(session);
        Document().AddSession(session);
        return session;
    }

    // Members are built in this order and destroyed in reverse: the time stands still before the
    // document exists, and the list, which holds a pointer to the document, goes first.
    FrozenClock Clock;
    journal::Project Tree;
    TDueCtrl Due{nullptr, &Tree.Document, TestImages()};
};

TEST_F(DueList, IsEmptyWithoutARunningSessionOrADueToDo) {
    // Midnight on 7 March is only 14 hours after the frozen time, but it is another day, so it
    // gives no line.
    AddTask("Tomorrow", At(2024, 3, 7));
    Due.Rebuild();
    EXPECT_EQ(Due.LineCount(), 0);
    EXPECT_EQ(Due.NextTop, 0);
}

TEST_F(DueList, ListsTheRunningSessionThenTheDueToDosEarliestFirst) {
    Plan* today = AddTask("Call Ann", At(2024, 3, 6));
    // Lateness counts calendar days, not spans of 24 hours: this is 10 hours and 1 minute before
    // the frozen time, yet one day late.
    Plan* yesterday = AddTask("Pay rent", At(2024, 3, 5, 23, 59));
    Plan* fiveDays = AddTask("Send invoice", At(2024, 3, 1, 14, 30));
    AddTask("Tomorrow", At(2024, 3, 7));
    // Zero means no due date. Read as a day, it would be long past and head the to-dos.
    AddTask("No due date", 0);
    AddTask("Done already", At(2024, 3, 1), "A", 4, PlanDone);
    Plan* other = AddTask("Elsewhere", At(2024, 3, 2), "B");
    StartSession();

    Due.Rebuild();
    EXPECT_EQ(Due.LineTexts(), (std::vector<AnsiString>{
                                   "Recording time on A.",
                                   "Send invoice, A: due 2024-03-01 14:30:00 (5 days late).",
                                   "Elsewhere, B: due 2024-03-02 (4 days late).",
                                   "Pay rent, A: due 2024-03-05 23:59:00 (1 day late).",
                                   "Call Ann, A: due 2024-03-06 (Today).",
                               }));
    // A to-do line carries its Plan as the tag; the session line has none.
    EXPECT_EQ(Due.LineTag(0), nullptr);
    EXPECT_EQ(Due.LineTag(1), fiveDays);
    EXPECT_EQ(Due.LineTag(3), yesterday);
    EXPECT_EQ(Due.LineTag(4), today);

    // A to-do outside the filter gives no line.
    Tree.System()->SelectCategory(Tree["A"]);
    // Of the five lines, the one for B goes; the session and three to-dos of A remain.
    Due.Rebuild();
    EXPECT_EQ(Due.LineCount(), 4);
    for (int i = 0; i < Due.LineCount(); ++i)
        EXPECT_NE(Due.LineTag(i), other);
}

TEST_F(DueList, LeavesTheOrderTheUserChoseForTheTaskList) {
    // Two to-dos due the same day keep the order they have in the task list.
    Plan* low = AddTask("Low", At(2024, 3, 4), "A", 7);
    Plan* high = AddTask("High", At(2024, 3, 4), "A", 2);
    Plan* earlier = AddTask("Earlier", At(2024, 3, 1), "A", 5);
    // Sorting by this column, descending, puts the priorities in the order 7, 5, 2, which differs
    // from the order by due date. Without that difference the checks below could not tell the two
    // orders apart.
    Document().TaskSortColumn = 1;
    Document().TaskSortDescending = true;
    Document().SortTasks();
    // Copied before the rebuild, to compare with the task list afterwards.
    const PlanList chosen = Document().VisibleTasks;
    ASSERT_EQ(chosen, (PlanList{low, earlier, high}));

    Due.Rebuild();
    EXPECT_EQ(Due.LineTag(0), earlier);
    EXPECT_EQ(Due.LineTag(1), low);
    EXPECT_EQ(Due.LineTag(2), high);
    EXPECT_EQ(Document().TaskSortColumn, 1);
    EXPECT_TRUE(Document().TaskSortDescending);
    EXPECT_EQ(Document().VisibleTasks, chosen);
}

TEST_F(DueList, LongTextsWrapAndTheNextLineStartsThreePixelsBelow) {
    Due.resize(200, 80);
    AddTask("Prepare the slides for the meeting with the whole team on Friday", At(2024, 3, 5));
    AddTask("Short & sweet", At(2024, 3, 6));
    Due.Rebuild();
    ASSERT_EQ(Due.LineCount(), 2);
    const QWidget* first = Due.LineLabel(0)->parentWidget();
    const QWidget* second = Due.LineLabel(1)->parentWidget();
    // Measured from the label's own font, so the check for at least three lines of text holds for
    // whatever font is in use.
    const int oneLine = Due.LineLabel(1)->fontMetrics().height();
    EXPECT_EQ(first->geometry().topLeft(), QPoint(0, 0));
    EXPECT_EQ(first->width(), 200 - 21);
    // The row is 179 wide and the label 152, from 23 to 175, which leaves 4 pixels free at the
    // right.
    EXPECT_EQ(Due.LineLabel(0)->geometry(), QRect(23, 0, 200 - 21 - 27, first->height()));
    EXPECT_GE(first->height(), 3 * oneLine);
    EXPECT_EQ(second->y(), first->height() + 3);
    // The gap is added after the last line too: NextTop is where a further line would start.
    EXPECT_EQ(Due.NextTop, second->y() + second->height() + 3);
    // The ampersand is text, not the mark of a shortcut.
    EXPECT_EQ(Due.LineLabel(1)->textFormat(), Qt::PlainText);
    EXPECT_EQ(Due.LineTexts()[1], "Short & sweet, A: due 2024-03-06 (Today).");
}

TEST_F(DueList, AClickedLineOpensItsViewAndOutlivesARebuildDuringItsClick) {
    Plan* task = AddTask("Call Ann", At(2024, 3, 6));
    StartSession();
    // A child of a hidden widget never counts as visible, so without this the later check that the
    // cleared line is hidden would prove nothing.
    Due.show();
    Due.Rebuild();
    RecordingMainWindow main;

    QTest::mouseClick(Due.LineLabel(0), Qt::LeftButton);
    ASSERT_EQ(main.Calls.size(), 1u);
    EXPECT_EQ(main.Calls[0].What, RecordingMainWindow::Kind::ShowRunningSessionClick);

    // The main window's answer to a click may change the document and so rebuild the list.
    QPointer<QLabel> clicked = Due.LineLabel(1);
    // A QPointer becomes null when its object is deleted, so it can be asked even after the label
    // is gone.
    bool aliveDuringClick = false;
    main.OnDueLineClick = [&] {
        // This runs while the label is still handling its mouse event. Deleting it here at once
        // would return control into a destroyed object.
        Due.Rebuild();
        aliveDuringClick = !clicked.isNull();
    };
    QTest::mouseClick(clicked.data(), Qt::LeftButton);
    ASSERT_EQ(main.Calls.size(), 2u);
    EXPECT_EQ(main.Calls[1].What, RecordingMainWindow::Kind::ShowDueTaskClick);
    EXPECT_EQ(main.Calls[1].Task, task);
    EXPECT_TRUE(aliveDuringClick);
    EXPECT_FALSE(clicked.isNull()) << "deleted inside its own click";
    EXPECT_FALSE(clicked->isVisible());
    EXPECT_EQ(Due.LineCount(), 2);
    // The old label still exists at this point, so its address cannot have been reused and a
    // different pointer proves a new label.
    EXPECT_NE(Due.LineLabel(1), clicked.data());

    // No event loop runs in the test, so the pending deletions are delivered by hand, for all
    // objects.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(clicked.isNull()) << "a cleared line is deleted once the click is over";

    // A click with the other button does nothing.
    QTest::mouseClick(Due.LineLabel(1), Qt::RightButton);
    EXPECT_EQ(main.Calls.size(), 2u);
}

TEST_F(DueList, Screenshot) {
    AddTask("Send invoice", At(2024, 3, 1, 14, 30));
    AddTask("Pay rent", At(2024, 3, 5));
    AddTask("Call Ann & Bob about the plans for the spring fair", At(2024, 3, 6));
    StartSession();
    Due.resize(420, 120);
    Due.show();
    Due.Rebuild();
    const QImage picture = SaveScreenshot(Due, "due-list");
    const QColor background = CommonColor(picture);
    ASSERT_EQ(Due.LineCount(), 4);
    for (int i = 0; i < Due.LineCount(); ++i) {
        const QLabel* label = Due.LineLabel(i);
        // A label's position is relative to its row, so it is mapped to the list, whose picture is
        // examined.
        const QRect area(label->mapTo(&Due, QPoint(0, 0)), label->size());
        // Qt leaves children added to an already visible widget hidden until they are shown; the
        // lines here are built after show().
        EXPECT_TRUE(label->isVisible()) << i;
        EXPECT_GT(PixelsUnlike(picture, background, area), 20)
            << "line " << i << " shows its text: " << label->text().toStdString();
    }
}

} // namespace
