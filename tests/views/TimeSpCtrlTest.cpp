// The day grid of sessions: which sessions a day lists and in what order (across midnight,
// running, filtered), the group lines, the bars and texts it paints, keys and double clicks, and
// the edits it makes.
#include "views/TimeSpCtrl.h"
#include "document/VorMem.h"
#include "tests/support/FrozenClock.h"
#include "tests/support/GuiAnswers.h"
#include "tests/support/GuiMainWindowServices.h"
#include "tests/support/GuiRecordingCanvas.h"
#include "tests/views/DayListFixture.h"
#include "tests/views/TestLists.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>

using Kind = RecordingMainWindow::Kind;

namespace {

// A week of sessions around Wednesday 6 March, named by letter; the clock stands at 14:00 on
// the 6th, while "e" runs.
struct DayGrid : TwoSystems {
    // The sessions are added in no order of their start times, so the row order the tests expect
    // has to come from the list or the document. The clock is frozen before any session is made,
    // which fixes the running session's length at three hours.
    DayGrid() : Clock(At(6, 14)) {
        UseEnglishTexts();
        // Runs when the main window is asked to stop the session. It passes the running session,
        // if there is one, to EditSession, and the delete test expects the resulting EDIT_PERIOD
        // record ahead of DELVOR.
        Main.OnStopSession = [this] {
            if (Period* running = Document.GetRunningSession())
                Document.EditSession(running);
        };
        Category* acme = Client("Acme");
        Category* web = Client("Acme/Web");
        Name(Session(At(5, 22), At(6, 1), web, User("Ann")), "a (22:00 the day before - 01:00)");
        Name(Session(At(6, 23), At(7, 2), acme, User("Bob")), "b (23:00 - 02:00 the day after)");
        Name(Session(At(6, 9), At(6, 10), acme, User("Ann")), "c (09:00 - 10:00)");
        Name(Session(At(5, 20), At(6, 0), acme, User("Ann")), "d (20:00 the day before - 00:00)");
        Name(Running(At(6, 11), web, User("Ann")), "e (running since 11:00)");
        Name(Session(At(4, 8), At(4, 9), acme, User("Ann")), "f (the 4th)");
        Name(Session(At(6, 12), At(6, 13), Client("Beta"), User("Ann")), "g (Beta)");
        Main.Running = true;
    }
    // The first character of the name is the session's letter. Rows and Named go by it alone, so
    // it has to be unique within the grid.
    void Name(Period* session, const std::string& name) { Names[session] = name; }
    // Must be called before Ctrl or Rows, which read List without checking that it holds anything.
    // A second call destroys the list shown before.
    void Show(TDateTime day) {
        List.emplace(new TimeSpCtrl(nullptr, &Document, day, TestImages()), nullptr, 700, 200);
    }
    TimeSpCtrl& Ctrl() { return *List->Control; }
    // Gives the letters of the rows from top to bottom. A session that was never named yields an
    // empty string, so tests that add one compare the row count instead.
    Texts Rows() {
        Texts rows;
        for (Period* session : Ctrl().Rows)
            rows.push_back(Names[session].substr(0, 1));
        return rows;
    }
    // Returns null for a letter no session has; the tests use the result unchecked, so they may
    // ask only for letters named in the constructor.
    Period* Named(char letter) {
        for (auto& [session, name] : Names)
            if (name[0] == letter)
                return session;
        return nullptr;
    }

    FrozenClock Clock;
    RecordingMainWindow Main;
    std::map<Period*, std::string> Names;
    // Declared last and so destroyed first: the control keeps a pointer to Document, which lives
    // in the base and outlasts it.
    std::optional<ShownList<TimeSpCtrl>> List;
};

} // namespace

TEST(DayGridRows, EverySessionWithAnInstantOnTheDayLatestStartFirst) {
    struct Case {
        const char* Label;
        TDateTime Day;
        Texts Rows;
    };
    const Case cases[] = {
        // "d" stopped exactly at midnight: it belongs to the 5th alone.
        {"the 5th", At(5, 0), {"a", "d"}},
        // "a" began the day before; "b" runs on into the next day; "e" still runs.
        {"the 6th", At(6, 0), {"b", "e", "c", "a"}},
        {"any time of the 6th is the 6th", At(6, 18, 45), {"b", "e", "c", "a"}},
        // The running session stops now, on the 6th.
        {"the 7th", At(7, 0), {"b"}},
        {"the 4th", At(4, 0), {"f"}},
        {"a day without sessions", At(1, 0), {}},
    };
    DayGrid grid;
    // Only Acme's sessions pass the filter: "g" at Beta never shows.
    grid.System(0)->SelectCategory(grid.Client("Acme"));
    grid.Show(At(6, 0));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        // One control is moved from day to day, so each step also checks that SetDay drops the
        // rows of the day before.
        grid.Ctrl().SetDay(c.Day);
        EXPECT_EQ(c.Rows, grid.Rows());
        EXPECT_EQ(int(c.Rows.size()), grid.Ctrl().GetCount());
    }
    // Choosing the root lifts the filter. "g" started at 12:00 and so appears between "b" at 23:00
    // and "e" at 11:00.
    grid.System(0)->SelectCategory(grid.System(0)->GetRoot());
    grid.Ctrl().SetDay(At(6, 0));
    EXPECT_EQ((Texts{"b", "g", "e", "c", "a"}), grid.Rows());
}

TEST(DayGridColumns, EachColumnHasATitleOfItsOwn) {
    DayGrid grid;
    grid.Show(At(6, 0));
    std::vector<AnsiString> captions;
    for (const ColInfo& column : grid.Ctrl().Columns)
        captions.push_back(column.Caption);
    EXPECT_EQ((std::vector<AnsiString>{"Time span (0 - 24 h)", "Time span",
                                       AppLanguages.Text("session.Length"), "Clients", "Users"}),
              captions);
}

TEST(DayGridRows, RowsFollowEditsOfTheDocument) {
    DayGrid grid;
    grid.Show(At(6, 0));
    // Nothing tells the control to refresh here or after the next edit; it has to learn of both
    // changes from the document.
    grid.Document.DeleteSession(grid.Named('c'));
    EXPECT_EQ((Texts{"b", "g", "e", "a"}), grid.Rows());
    grid.Session(At(6, 7), At(6, 8), grid.Client("Beta"), grid.User("Bob"));
    EXPECT_EQ(5, grid.Ctrl().GetCount());
}

TEST(DayGridPaint, ALineClosesEachGroupOfSessionsThatBeganOnTheSameDay) {
    FixedMeasureScope fixed;
    DayGrid grid;
    grid.Show(At(6, 0));
    TimeSpCtrl& list = grid.Ctrl();
    // The row numbers below rest on this order, so the test stops here if it differs.
    ASSERT_EQ((Texts{"b", "g", "e", "c", "a"}), grid.Rows());
    std::vector<bool> separators;
    for (int row = 0; row < list.GetCount(); ++row)
        separators.push_back(list.RowHasSeparator(row));
    // "b", "g", "e" and "c" began on the 6th, so their group closes under row 3. "a" began on the
    // 5th and is a group of its own, closed under row 4 although no row follows.
    EXPECT_EQ((std::vector<bool>{false, false, false, true, true}), separators);

    RecordingCanvas canvas(list.ClientWidth(), list.ClientHeight());
    list.PaintTo(canvas);
    std::vector<int> blackLines;
    for (const CanvasOp& op : canvas.OpsOf(CanvasOp::Kind::FillRect))
        if (op.Color == clBlack && op.Area.Height() == 1 && op.Area.Left == 0)
            blackLines.push_back(op.Area.Top);
    const int h = list.RowHeight;
    // A line takes the last pixel row of its own list row. With rows 20 pixels high, rows 3 and 4
    // would have theirs at 79 and 99.
    EXPECT_EQ((std::vector<int>{4 * h - 1, 5 * h - 1}), blackLines);
}

TEST(DayGridPaint, BarsAreMeasuredOnTheDayEachSessionBegan) {
    FixedMeasureScope fixed;
    DayGrid grid;
    grid.Show(At(6, 0));
    TimeSpCtrl& list = grid.Ctrl();
    const THeaderSection* bar = list.Header->Sections[0];
    const int left = bar->Left();
    // The scale for 24 hours is one pixel less than the section's width.
    const int w = bar->Right() - 1 - left;
    const int h = list.RowHeight;
    RecordingCanvas canvas(list.ClientWidth(), list.ClientHeight());
    list.PaintTo(canvas);
    // The bars are the 4-pixel fills in the middle of the bar cells, one per row.
    std::vector<TRect> bars;
    for (const CanvasOp& op : canvas.OpsOf(CanvasOp::Kind::FillRect))
        if (op.Area.Height() == 4 && op.Area.Left >= left && op.Area.Right <= bar->Right())
            bars.push_back(op.Area);
    ASSERT_EQ(5u, bars.size());

    struct Expected {
        const char* Label;
        double From; // hours into the session's start day
        double To;   // 24: the right end
    };
    const Expected expected[] = {
        {"b runs past midnight: to the right end", 23, 24},
        {"g", 12, 13},
        {"e runs until now", 11, 14},
        {"c", 9, 10},
        {"a began the day before: measured on that day, to the right end", 22, 24},
    };
    // Hours are scaled to w and cut to whole pixels. Were w 240, "c" from 9 to 10 would span 90 to
    // 100 from the left edge. TRect's right side is exclusive, hence x2 + 1, and one pixel of
    // rounding is allowed on both sides.
    for (size_t row = 0; row < bars.size(); ++row) {
        SCOPED_TRACE(expected[row].Label);
        const int x1 = left + int(w * expected[row].From / 24);
        const int x2 =
            expected[row].To == 24 ? left + w - 1 : left + int(w * expected[row].To / 24);
        EXPECT_NEAR(x1, bars[row].Left, 1);
        EXPECT_NEAR(x2 + 1, bars[row].Right, 1);
        // Half the row height less 2 centres a bar 4 pixels high: in a row of 20 it covers 8 to
        // 11.
        EXPECT_EQ(int(row) * h + h / 2 - 2, bars[row].Top);
    }
}

TEST(DayGridPaint, TheRunningSessionHasItsClockAndCutPathsGetTheirHint) {
    FixedMeasureScope fixed;
    DayGrid grid;
    // The category is written straight into the session, which notifies nobody, so it has to
    // happen before Show builds the list.
    grid.Named('c')->Categories[0] = grid.Client("Acme/Web/Shop/Checkout page");
    grid.Show(At(6, 0));
    TimeSpCtrl& list = grid.Ctrl();
    RecordingCanvas canvas(list.ClientWidth(), list.ClientHeight());
    list.PaintTo(canvas);

    const int m = list.TextMargin;
    const int h = list.RowHeight;
    const int spanLeft = list.Header->Sections[1]->Left();
    // Row 2 is the running session "e".
    const std::vector<CanvasOp> images = canvas.OpsOf(CanvasOp::Kind::Image);
    // A single picture on the whole canvas means that no row but the running one has it.
    ASSERT_EQ(1u, images.size());
    EXPECT_EQ(1, images[0].ImageIndex);
    EXPECT_EQ(spanLeft + m, images[0].Area.Left);
    EXPECT_EQ(2 * h + (h - 16) / 2, images[0].Area.Top);
    const CanvasOp* span = canvas.FindText(grid.Named('e')->TimeSpanText());
    ASSERT_NE(nullptr, span);
    // The picture starts at the margin and is 16 pixels wide; an offset of 18 leaves 2 pixels
    // between it and the text.
    EXPECT_EQ(spanLeft + 18 + m, span->Area.Left);
    // From 11:00 to the frozen 14:00.
    const CanvasOp* length = canvas.FindText("3:00");
    ASSERT_NE(nullptr, length);
    EXPECT_EQ(list.Header->Sections[2]->Left() + m, length->Area.Left);

    // Row 3 ("c") lies in Acme \ Web \ Shop \ Checkout page, too long for the Clients column at 8
    // pixels a letter: the cell shows the tail and the hint the whole path.
    const int clients = list.FirstSystemColumn;
    EXPECT_TRUE(list.CellHasHint(clients, 3));
    EXPECT_EQ("Acme \\ Web \\ Shop \\ Checkout page", list.CellHintText(clients, 3));
    // "Beta" in row 1 and "Ann" in the Users column fit their cells, so neither has a hint.
    EXPECT_FALSE(list.CellHasHint(clients, 1));
    EXPECT_FALSE(list.CellHasHint(clients + 1, 3));
}

TEST(DayGridPaint, ATimeTooWideForItsCellEndsInAnEllipsis) {
    FixedMeasureScope fixed;
    DayGrid grid;
    grid.Show(At(6, 0));
    TimeSpCtrl& list = grid.Ctrl();
    // Row 3 is "c", 09:00 - 10:00 on the 6th, an hour long.
    const AnsiString span = grid.Named('c')->TimeSpanText();
    struct Case {
        const char* Label;
        int Column;
        // The cell's width.
        int Width;
        AnsiString Shown;
    };
    // At 8 pixels a character, the cut span of 12 characters takes 96 of its 100 pixels. "1:00"
    // needs 32 and does not fit in 30, while "1:…" takes 24.
    const Case cases[] = {
        {"span that fits", list.SpanColumn, 300, span},
        {"span in 100 pixels", list.SpanColumn, 100, "2024-03-06 …"},
        {"length that fits", list.LengthColumn, 60, "1:00"},
        {"length in 30 pixels", list.LengthColumn, 30, "1:…"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        RecordingCanvas canvas(400, 100);
        // The cell is drawn directly at the origin, without the header's widths. The last argument
        // is the cell's last pixel, hence Width - 1, and the canvas is wider than the widest case,
        // so only the cell's limit can cut the text.
        list.DrawCellContent(canvas, 3, c.Column, 0, 0, c.Width - 1);
        EXPECT_EQ(std::vector<AnsiString>{c.Shown}, canvas.Texts());
    }
}

TEST(DayGridColumns, TimeSpansPastMidnightShowWholeWhereTheOtherColumnsHaveRoom) {
    FixedMeasureScope fixed;
    DayGrid grid;
    // The 6th lists sessions from the day before and into the day after, with short paths.
    grid.Show(At(6, 0));
    TimeSpCtrl& list = grid.Ctrl();
    RecordingCanvas canvas(list.ClientWidth(), list.ClientHeight());
    list.PaintTo(canvas);
    for (int row = 0; row < list.GetCount(); ++row) {
        const Period* session = list.Rows[size_t(row)];
        SCOPED_TRACE(grid.Names[const_cast<Period*>(session)]);
        // FindText has to meet the full text; a span cut to an ellipsis would not match and would
        // give null.
        EXPECT_NE(nullptr, canvas.FindText(session->TimeSpanText(true)));
        for (int k = 0; k < list.SystemCount; ++k)
            EXPECT_FALSE(list.CellHasHint(list.FirstSystemColumn + k, row))
                << "the columns that gave the room still show their paths whole";
    }
}

TEST(DayGridKeys, EnterOpensTheCellsEditAndDeleteAsksFirst) {
    struct Case {
        const char* Label;
        int Column;
        int Key;
        std::vector<Kind> Calls;
    };
    const Case cases[] = {
        {"Enter on the bar", 0, Qt::Key_Return, {Kind::EditSession}},
        {"Enter on the span", 1, Qt::Key_Return, {Kind::EditSession}},
        {"Enter on the length", 2, Qt::Key_Enter, {Kind::EditSession}},
        {"Enter on a category opens the choice of that system",
         4,
         Qt::Key_Return,
         {Kind::ChooseCategory}},
        {"Delete answered No", 1, Qt::Key_Delete, {}},
        {"another key", 1, Qt::Key_F2, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        GuiAnswers answers;
        DayGrid grid;
        grid.Show(At(6, 0));
        // Building the grid has already journalled its sessions. Clearing that lets the check at
        // the end see only what the key caused.
        grid.Document.ResetJournal();
        // The question comes up while the key is being handled, so its answer has to be queued
        // beforehand. The same holds for the category choice below, where null stands for Cancel.
        if (c.Key == Qt::Key_Delete)
            answers.Box(IDNO);
        if (c.Calls == std::vector<Kind>{Kind::ChooseCategory})
            grid.Main.AnswerChoice(nullptr);
        // Row 3 is "c", Ann's session for Acme.
        grid.Ctrl().Selected = 3;
        grid.Ctrl().CurrentColumn = c.Column;
        KeyTo(grid.Ctrl(), c.Key);
        EXPECT_EQ(c.Calls, CallKinds(grid.Main));
        if (!c.Calls.empty() && c.Calls[0] == Kind::EditSession) {
            EXPECT_EQ(grid.Named('c'), grid.Main.Calls[0].Session);
        }
        if (!c.Calls.empty() && c.Calls[0] == Kind::ChooseCategory) {
            // Column 4 belongs to the second system, Users, so the choice starts from the
            // session's user and not from its client.
            EXPECT_EQ(grid.User("Ann"), grid.Main.Calls[0].Subject);
            EXPECT_EQ("Move the sessions", grid.Main.Calls[0].Caption);
        }
        // No case changes the document: the main window only records the call to edit, the choice
        // is cancelled, and the deletion is refused.
        EXPECT_TRUE(PendingTypes(grid.Document).empty());
        EXPECT_EQ(5, grid.Ctrl().GetCount());
    }
}

TEST(DayGridKeys, ADoubleClickEditsTheClickedCell) {
    DayGrid grid;
    grid.Show(At(6, 0));
    TimeSpCtrl& list = grid.Ctrl();
    const THeaderSection* clients = list.Header->Sections[3];
    grid.Main.AnswerChoice(nullptr);
    DoublePressAt(list, (clients->Left() + clients->Right()) / 2, MiddleOfRow(list, 1));
    ASSERT_EQ(std::vector<Kind>{Kind::ChooseCategory}, CallKinds(grid.Main));
    // Row 1 is "g", so a double click must act on the row under the mouse, with nothing selected
    // beforehand.
    EXPECT_EQ(grid.Client("Beta"), grid.Main.Calls[0].Subject);
    // A single click selects and edits nothing.
    PressAt(list, 20, MiddleOfRow(list, 2));
    // The selection moves to row 2, and the one call counted next is still that of the double
    // click.
    EXPECT_EQ(2, list.Selected);
    EXPECT_EQ(1u, grid.Main.Calls.size());
}

TEST(DayGridDelete, TheSelectionMovesUpUnlessItIsTheFirstRow) {
    struct Case {
        int Row;
        int SelectedAfter;
        Texts RowsAfter;
    };
    // Deleting row 3 selects row 2, and deleting the last row, 4, selects 3, the new last one. Row
    // 0 has nothing above it, so the selection stays and now means "g".
    const Case cases[] = {
        {0, 0, {"g", "e", "c", "a"}},
        {3, 2, {"b", "g", "e", "a"}},
        {4, 3, {"b", "g", "e", "c"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("row " + std::to_string(c.Row));
        GuiAnswers answers;
        DayGrid grid;
        grid.Show(At(6, 0));
        grid.Ctrl().Selected = c.Row;
        answers.Box(IDYES);
        KeyTo(grid.Ctrl(), Qt::Key_Delete);
        ASSERT_EQ(1u, answers.Shown().size());
        EXPECT_EQ("Delete", answers.Shown()[0].Caption);
        EXPECT_EQ(c.SelectedAfter, grid.Ctrl().Selected);
        EXPECT_EQ(c.RowsAfter, grid.Rows());
        // A session that is not running is deleted without involving the main window.
        EXPECT_TRUE(grid.Main.Calls.empty());
    }
}

TEST(DayGridDelete, TheRunningSessionIsStoppedThroughTheMainWindowFirst) {
    GuiAnswers answers;
    DayGrid grid;
    grid.Show(At(6, 0));
    grid.Document.ResetJournal();
    Period* running = grid.Named('e');
    grid.Ctrl().Selected = 2;
    answers.Box(IDYES);
    KeyTo(grid.Ctrl(), Qt::Key_Delete);
    EXPECT_EQ(std::vector<Kind>{Kind::StopSession}, CallKinds(grid.Main));
    EXPECT_FALSE(grid.Main.Running);
    // The order matters: the stop is recorded as an edit of the session before the record that
    // deletes it.
    EXPECT_EQ((std::vector<uint32_t>{EDIT_PERIOD, DELVOR}), PendingTypes(grid.Document));
    // The session is still read through its old pointer, so deleting marks the object and does not
    // free it.
    EXPECT_TRUE(running->IsDeleted());
    EXPECT_EQ(nullptr, grid.Document.GetRunningSession());
    EXPECT_EQ((Texts{"b", "g", "c", "a"}), grid.Rows());
}

TEST(DayGridMove, AChosenCategoryOfTheColumnsSystemIsTakenAndShown) {
    struct Case {
        const char* Label;
        const char* Answer; // a user; null for Cancel
        const char* UserAfter;
        size_t Records;
    };
    const Case cases[] = {
        {"another user", "Bob", "Bob", 1},
        {"the same user", "Ann", "Ann", 0},
        {"cancelled", nullptr, "Ann", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        DayGrid grid;
        grid.Show(At(6, 0));
        grid.Document.ResetJournal();
        Period* session = grid.Named('c');
        grid.Ctrl().Selected = 3;
        grid.Main.AnswerChoice(c.Answer ? grid.User(c.Answer) : nullptr);
        // Calls the action directly for the Users column. The column's offset from
        // FirstSystemColumn is also the index into Categories, which is why entry 1 is checked.
        grid.Ctrl().CellAction(3, grid.Ctrl().FirstSystemColumn + 1);
        EXPECT_EQ(grid.User(c.UserAfter), session->Categories[1]);
        // Choosing the user the session already has must write no record, just like Cancel.
        EXPECT_EQ(c.Records, PendingTypes(grid.Document).size());
        EXPECT_EQ(5, grid.Ctrl().GetCount());
    }
}

TEST(DayGridScreenshot, ADayWithSessionsAcrossMidnightAndARunningOne) {
    DayGrid grid;
    grid.Show(At(6, 0));
    // Row 2 is the running session, so the picture shows its clock in a selected row, with the
    // current cell on the time span.
    grid.Ctrl().Selected = 2;
    grid.Ctrl().CurrentColumn = 1;
    grid.Ctrl().setFocus();
    const QImage picture = SaveScreenshot(*grid.List->Panel, "day-grid");
    EXPECT_EQ(5, grid.Ctrl().GetCount());
    ExpectRowsDrawn(picture, *grid.List->Panel, grid.Ctrl());
}
