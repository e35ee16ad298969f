// The calendar of weeks: where a date is placed, how keys and resizing move the days and the
// current cell, which sessions and to-dos each day collects (with the lanes of overlapping
// sessions), what a day cell draws, and what opening a day asks of the main window.
#include "views/ZorCalendar.h"
#include "document/CatSys.h"
#include "document/Category.h"
#include "document/HalvaneFile.h"
#include "document/Period.h"
#include "document/Plan.h"
#include "platform/core/FormatSettings.h"
#include "platform/gui/ImageList.h"
#include "platform/gui/LocaleFormats.h"
#include "platform/gui/TextMeasure.h"
#include "services/core/DateHelpers.h"
#include "services/core/Languages.h"
#include "tests/document/JournalBytes.h"
#include "tests/support/FrozenClock.h"
#include "tests/support/GuiMainWindowServices.h"
#include "tests/support/GuiRecordingCanvas.h"
#include "tests/support/GuiScreenshot.h"
#include "tests/support/GuiSizedTextMeasure.h"
#include "tests/support/GuiVisualText.h"
#include "tests/views/ViewFixtures.h"
#include "views/RTStat.h"
#include "views/TimeSpCtrl.h"

#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

TDateTime At(int year, int month, int day, int hour = 0, int min = 0) {
    return EncodeDate(year, month, day) + EncodeTime(hour, min, 0, 0);
}

// Wednesday 6 March 2024; its week starts on Sunday 3 March.
const TDateTime Wednesday = At(2024, 3, 6, 15);
const TDateTime ThisSunday = At(2024, 3, 3);

// Geometry with the fixed-width measure (8 x 16 pixels per character): four lines make day
// rows of 64 pixels; the label column is "Jan 2007" (8 characters) + 5 + 2 = 71 pixels, and 430
// pixels leave 60 for each day column.
constexpr int CharWidth = 8;
constexpr int LineHeight = 16;
constexpr int Lines = 4;
constexpr int RowPixels = Lines * LineHeight;
constexpr int SixRowsHigh = 20 + 5 * RowPixels;
constexpr int LabelColumn = 71;
constexpr int WideEnough = 10 + LabelColumn + 7 * 60;

// A calendar on a shown host, so that resizing it lays it out as the screen would; one system
// Clients (A, B), the clock frozen on Wednesday afternoon, fixed text sizes.
struct Calendar : ::testing::Test {
    Calendar() : Clock(Wednesday), Tree({"Clients"}, {"A", "B"}) {
        UseEnglishTexts();
        FormatSettings = TFormatSettings{};
        PreviousMeasure = SetTextMeasure(&Measure);
        Host.resize(900, 900);
        Host.show();
    }
    ~Calendar() override {
        Cal.reset();
        SetTextMeasure(PreviousMeasure);
    }

    HalvaneFile& Document() { return Tree.Document; }
    Category* Client(const std::string& path) { return journal::At(Tree.System(), path); }

    // A calendar laid out at the size given; scrolls of that first layout are not counted.
    ZorCalendar& Make(int width = WideEnough, int height = SixRowsHigh, int lines = Lines) {
        Cal = std::make_unique<ZorCalendar>(&Host, &Document(), lines, TestImages());
        Cal->OnFirstDayChanged = [this](ZorCalendar*) { ++FirstDayChanges; };
        Cal->resize(width, height);
        Cal->show();
        FirstDayChanges = 0;
        return *Cal;
    }

    Period* AddSession(TDateTime start, TDateTime stop, const std::string& client = "A") {
        auto* session = new Period(&Document());
        session->Categories = {Client(client)};
        session->Start = start;
        session->Stop(stop);
        Document().AddSession(session);
        return session;
    }

    Plan* AddTask(TDateTime due, const std::string& text, int32_t state = PlanToDo) {
        auto* task = new Plan(&Document());
        task->Categories = {Client("A")};
        task->Due = due;
        task->ExtraText = text;
        task->State = state;
        Document().AddTask(task);
        return task;
    }

    // The day cell that shows `day` (its index in Days).
    const CalDay& DayOf(TDateTime day) {
        const auto index = size_t(DatePart(day) - Cal->FirstDay);
        EXPECT_LT(index, Cal->Days.size());
        return Cal->Days.at(index);
    }

    FrozenClock Clock;
    journal::Project Tree;
    FixedTextMeasure Measure{CharWidth, LineHeight};
    TextMeasure* PreviousMeasure = nullptr;
    QWidget Host;
    std::unique_ptr<ZorCalendar> Cal;
    int FirstDayChanges = 0;
};

TEST_F(Calendar, PlacesTheWeekOfADateInItsRowAndMakesItsCellCurrent) {
    struct Case {
        const char* Label;
        int Height;    // of the calendar, which decides the number of rows
        int Placement; // 0 none (as built), 1 SetDate, 2 ShowDateInLastRow
        TDateTime Date;
        TDateTime FirstDay;
        int Col;
        int Row;
    };
    const std::vector<Case> cases = {
        {"a new calendar ends with this week, Wednesday's column current", SixRowsHigh, 0, 0,
         ThisSunday - 28, 4, 1},
        {"SetDate puts the week in the middle row", SixRowsHigh, 1, At(2024, 3, 6, 9),
         ThisSunday - 14, 4, 3},
        {"SetDate on a Sunday", SixRowsHigh, 1, ThisSunday, ThisSunday - 14, 1, 3},
        {"SetDate on a Saturday across a year", SixRowsHigh, 1, At(2024, 1, 6, 23, 59),
         At(2023, 12, 31) - 14, 7, 3},
        {"last row", SixRowsHigh, 2, At(2024, 3, 9, 12), ThisSunday - 28, 7, 5},
        {"SetDate with eight week rows uses row 5", 20 + 8 * RowPixels, 1, At(2024, 3, 6),
         ThisSunday - 28, 4, 5},
        {"last row of eight", 20 + 8 * RowPixels, 2, At(2024, 3, 6), ThisSunday - 49, 4, 8},
        {"a calendar of one week row", 20 + RowPixels, 1, At(2024, 3, 6), ThisSunday, 4, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Label);
        ZorCalendar& cal = Make(WideEnough, k.Height);
        if (k.Placement == 1)
            cal.SetDate(k.Date);
        else if (k.Placement == 2)
            cal.ShowDateInLastRow(k.Date);
        EXPECT_EQ(cal.FirstDay, k.FirstDay);
        EXPECT_EQ(cal.Col(), k.Col);
        EXPECT_EQ(cal.Row(), k.Row);
        if (k.Placement != 0) {
            EXPECT_EQ(cal.GetSelectedDate(), DatePart(k.Date));
        }
        EXPECT_EQ(cal.Days.size(), size_t(7 * (cal.RowCount() - 1)));
        EXPECT_EQ(FirstDayChanges, 0) << "placing the calendar is no scroll";
    }
}

TEST_F(Calendar, DateOfCellCountsFromTheFirstSundayAndHeaderCellsHaveNone) {
    ZorCalendar& cal = Make();
    cal.SetDate(Wednesday);
    EXPECT_EQ(cal.DateOfCell(1, 1), ThisSunday - 14);
    EXPECT_EQ(cal.DateOfCell(7, 1), ThisSunday - 8);
    EXPECT_EQ(cal.DateOfCell(1, 2), ThisSunday - 7);
    EXPECT_EQ(cal.DateOfCell(7, 5), ThisSunday + 20);
    for (auto [column, row] :
         std::vector<std::pair<int, int>>{{0, 0}, {0, 3}, {4, 0}, {8, 1}, {1, 6}})
        EXPECT_EQ(cal.DateOfCell(column, row), 0) << column << "," << row;
}

TEST_F(Calendar, KeysMoveTheCurrentCellAndScrollAtTheEdges) {
    struct Case {
        const char* Label;
        int StartCol;
        int StartRow;
        int Key;
        Qt::KeyboardModifiers Modifiers;
        int ScrolledDays;
        int Col;
        int Row;
    };
    const auto none = Qt::NoModifier;
    const std::vector<Case> cases = {
        {"Left inside a week", 4, 3, Qt::Key_Left, none, 0, 3, 3},
        {"Left on Sunday goes to the Saturday before", 1, 3, Qt::Key_Left, none, 0, 7, 2},
        {"Left on Sunday of the first row scrolls a week back", 1, 1, Qt::Key_Left, none, -7, 7, 1},
        {"Right on Saturday goes to the next Sunday", 7, 2, Qt::Key_Right, none, 0, 1, 3},
        {"Right on Saturday of the last row scrolls a week on", 7, 5, Qt::Key_Right, none, 7, 1, 5},
        {"Up inside", 4, 3, Qt::Key_Up, none, 0, 4, 2},
        {"Up in the first row scrolls", 4, 1, Qt::Key_Up, none, -7, 4, 1},
        {"Down in the last row scrolls", 4, 5, Qt::Key_Down, none, 7, 4, 5},
        {"Page Down inside goes to the last row", 4, 2, Qt::Key_PageDown, none, 0, 4, 5},
        // A page is the five week rows shown: the first row then shows the week after the
        // old last row, so paging skips no week.
        {"Page Down in the last row scrolls a page of weeks", 4, 5, Qt::Key_PageDown, none, 35, 4,
         5},
        {"Page Up in the first row scrolls a page back", 2, 1, Qt::Key_PageUp, none, -35, 2, 1},
        {"Page Up inside goes to the first row", 2, 4, Qt::Key_PageUp, none, 0, 2, 1},
        {"Home", 5, 4, Qt::Key_Home, none, 0, 1, 4},
        {"Control+End", 2, 2, Qt::Key_End, Qt::ControlModifier, 0, 7, 5},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Label);
        ZorCalendar& cal = Make();
        cal.SetDate(Wednesday);
        cal.MoveCurrent(k.StartCol, k.StartRow);
        const TDateTime first = cal.FirstDay;
        QTest::keyClick(&cal, Qt::Key(k.Key), k.Modifiers);
        EXPECT_EQ(cal.FirstDay - first, k.ScrolledDays);
        EXPECT_EQ(FirstDayChanges, k.ScrolledDays != 0 ? 1 : 0);
        EXPECT_EQ(cal.Col(), k.Col);
        EXPECT_EQ(cal.Row(), k.Row);
        FirstDayChanges = 0;
    }
}

TEST_F(Calendar, ScrollingRebuildsTheDaysShown) {
    ZorCalendar& cal = Make();
    cal.SetDate(Wednesday);
    AddSession(At(2024, 2, 1, 9), At(2024, 2, 1, 10));
    EXPECT_TRUE(std::all_of(cal.Days.begin(), cal.Days.end(),
                            [](const CalDay& day) { return day.Sessions.empty(); }));
    QTest::keyClick(&cal, Qt::Key_PageUp);
    QTest::keyClick(&cal, Qt::Key_PageUp);
    EXPECT_EQ(cal.Row(), 1);
    EXPECT_EQ(DayOf(At(2024, 2, 1)).Sessions.size(), 1u);
}

TEST_F(Calendar, ShrinkingOrGrowingKeepsTheCurrentWeekOnScreenAndCurrent) {
    struct Case {
        const char* Label;
        int Row;  // current row before, of six rows
        int Rows; // week rows after
        int NewRow;
    };
    const std::vector<Case> cases = {
        {"last row into three rows", 5, 3, 3},  {"first row into three rows", 1, 3, 1},
        {"middle row into nine rows", 3, 9, 5}, {"last row into one row", 5, 1, 1},
        {"same number of rows", 4, 5, 4},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Label);
        ZorCalendar& cal = Make();
        cal.SetDate(Wednesday);
        cal.MoveCurrent(4, k.Row);
        const TDateTime selected = cal.GetSelectedDate();
        cal.resize(WideEnough, 20 + k.Rows * RowPixels + RowPixels / 2);
        EXPECT_EQ(cal.RowCount(), k.Rows + 1);
        EXPECT_EQ(cal.Row(), k.NewRow);
        EXPECT_EQ(cal.GetSelectedDate(), selected);
        EXPECT_EQ(cal.Days.size(), size_t(7 * k.Rows));
    }
}

TEST_F(Calendar, ColumnWidthsShareTheRoomAndNeverGoNegative) {
    struct Case {
        const char* Label;
        int Width;
        std::vector<int> Widths;
    };
    const std::vector<Case> cases = {
        {"even split", WideEnough, {LabelColumn, 60, 60, 60, 60, 60, 60, 60}},
        {"later columns take the remainders",
         WideEnough + 3,
         {LabelColumn, 60, 60, 60, 60, 61, 61, 61}},
        {"narrower than the label column", 50, {LabelColumn, 0, 0, 0, 0, 0, 0, 0}},
        {"no room at all", 0, {LabelColumn, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Label);
        ZorCalendar& cal = Make(k.Width);
        EXPECT_EQ(cal.ColWidths, k.Widths);
    }
}

TEST_F(Calendar, DaysCollectTheirSessionsTimeAndLanes) {
    ZorCalendar& cal = Make();
    cal.SetDate(Wednesday);
    // Across midnight: two hours on each day.
    Period* night = AddSession(At(2024, 3, 4, 22), At(2024, 3, 5, 2));
    // Sharing less than a minute is no overlap.
    Period* nine = AddSession(At(2024, 3, 1, 9), At(2024, 3, 1, 10));
    Period* ten = AddSession(At(2024, 3, 1, 10), At(2024, 3, 1, 11));
    Period* early = AddSession(At(2024, 2, 29, 9), At(2024, 2, 29, 10));
    Period* overlapping = AddSession(At(2024, 2, 29, 9, 30), At(2024, 2, 29, 11));
    Period* third = AddSession(At(2024, 2, 29, 9, 45), At(2024, 2, 29, 10, 15));
    Period* after = AddSession(At(2024, 2, 29, 10, 30), At(2024, 2, 29, 12));

    struct Case {
        const char* Label;
        TDateTime Day;
        TDateTime Hours;
        std::vector<std::pair<int, Period*>> Lanes;
    };
    const std::vector<Case> cases = {
        {"evening part", At(2024, 3, 4), 2, {{0, night}}},
        {"morning part", At(2024, 3, 5), 2, {{0, night}}},
        {"touching sessions share lane 0", At(2024, 3, 1), 2, {{0, nine}, {0, ten}}},
        {"overlapping sessions stack",
         At(2024, 2, 29),
         1 + 1.5 + 0.5 + 1.5,
         {{0, early}, {1, overlapping}, {2, third}, {0, after}}},
        {"a day without sessions", At(2024, 3, 6), 0, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Label);
        const CalDay& day = DayOf(k.Day);
        EXPECT_NEAR(day.TimeSpent * 24, k.Hours, 1e-6);
        std::vector<std::pair<int, Period*>> lanes;
        for (const PeriodPos& pos : day.Sessions)
            lanes.emplace_back(pos.Lane, pos.Session);
        EXPECT_EQ(lanes, k.Lanes);
    }
}

// The calendar and the day list opened from it count a session on the same days: one that
// stops exactly at midnight has no instant on the day that begins then.
TEST_F(Calendar, ADayCountsExactlyTheSessionsItsDayListShows) {
    ZorCalendar& cal = Make();
    cal.SetDate(Wednesday);
    const std::vector<std::pair<const char*, Period*>> sessions = {
        {"until midnight", AddSession(At(2024, 3, 4, 20), At(2024, 3, 5))},
        {"across midnight", AddSession(At(2024, 3, 5, 23), At(2024, 3, 6, 1))},
        {"no length at midnight", AddSession(At(2024, 3, 7), At(2024, 3, 7))},
        {"from midnight", AddSession(At(2024, 3, 7), At(2024, 3, 7, 2))},
    };
    for (TDateTime day = At(2024, 3, 3); day <= At(2024, 3, 9); day += 1) {
        SCOPED_TRACE(FormatDateTime("yyyy-mm-dd", day));
        std::vector<const char*> inCalendar, inDayList;
        TimeSpCtrl dayList(nullptr, &Document(), day, TestImages());
        for (const auto& [name, session] : sessions) {
            const auto& counted = DayOf(day).Sessions;
            if (std::any_of(counted.begin(), counted.end(),
                            [&](const PeriodPos& pos) { return pos.Session == session; }))
                inCalendar.push_back(name);
            if (std::find(dayList.Rows.begin(), dayList.Rows.end(), session) != dayList.Rows.end())
                inDayList.push_back(name);
        }
        EXPECT_EQ(inCalendar, inDayList);
    }
    EXPECT_EQ(DayOf(At(2024, 3, 5)).Sessions.size(), 1u) << "only the session across midnight";
    EXPECT_NEAR(DayOf(At(2024, 3, 4)).TimeSpent * 24, 4, 1e-6);
}

TEST_F(Calendar, DaysListOnlyOpenToDosDueThatDayThatPassTheFilter) {
    ZorCalendar& cal = Make();
    cal.SetDate(Wednesday);
    Plan* first = AddTask(At(2024, 3, 7, 8), "Report");
    AddTask(At(2024, 3, 7), "Done already", PlanDone);
    AddTask(0, "No due date");
    Plan* second = AddTask(At(2024, 3, 7, 17), "Invoice");
    auto* elsewhere = new Plan(&Document());
    elsewhere->Categories = {Client("B")};
    elsewhere->Due = At(2024, 3, 7);
    Document().AddTask(elsewhere);
    // Out of the days shown.
    AddTask(At(2025, 3, 7), "Next year");

    // In the order of the task list, which puts the earlier due time first.
    EXPECT_EQ(DayOf(At(2024, 3, 7)).Tasks, (std::vector<Plan*>{elsewhere, first, second}));
    Tree.System()->SelectCategory(Client("A"));
    EXPECT_EQ(DayOf(At(2024, 3, 7)).Tasks, (std::vector<Plan*>{first, second}));
    size_t listed = 0;
    for (const CalDay& day : cal.Days)
        listed += day.Tasks.size();
    EXPECT_EQ(listed, 2u);
}

TEST_F(Calendar, SessionsOutsideTheFilterOrTheDaysShownCountNowhere) {
    ZorCalendar& cal = Make();
    cal.SetDate(Wednesday);
    AddSession(At(2024, 3, 5, 9), At(2024, 3, 5, 10), "B");
    AddSession(At(2024, 1, 5, 9), At(2024, 1, 5, 10), "A");
    EXPECT_EQ(DayOf(At(2024, 3, 5)).Sessions.size(), 1u);
    Tree.System()->SelectCategory(Client("A"));
    for (const CalDay& day : cal.Days) {
        EXPECT_TRUE(day.Sessions.empty());
        EXPECT_EQ(day.TimeSpent, 0);
    }
}

TEST_F(Calendar, ASessionOfManyYearsCostsOnlyTheDaysShown) {
    ZorCalendar& cal = Make();
    cal.SetDate(Wednesday);
    // A stop time far beyond any calendar, as a damaged file may hold.
    AddSession(At(2020, 1, 1), 1e15);
    cal.Recompute();
    for (const CalDay& day : cal.Days) {
        EXPECT_NEAR(day.TimeSpent, 1, 1e-9);
        ASSERT_EQ(day.Sessions.size(), 1u);
    }
}

TEST_F(Calendar, OpeningADayShowsItsToDosOrItsSessions) {
    struct Case {
        const char* Label;
        bool Tasks;     // the calendar shows to-dos
        bool TimeSpent; // the calendar shows session bars
        TDateTime Day;
        // What follows the remembered day: 0 nothing, 7 the to-do view, -1 the day's sessions.
        int Opens;
    };
    const TDateTime withBoth = At(2024, 3, 5);
    const TDateTime withSessions = At(2024, 3, 4);
    const TDateTime empty = At(2024, 3, 8);
    const std::vector<Case> cases = {
        {"to-do mode, day with to-dos", true, false, withBoth, 7},
        {"to-do mode falls back to the sessions when bars are on", true, true, withSessions, -1},
        {"to-do mode without bars does nothing more", true, false, withSessions, 0},
        {"session mode", false, true, withBoth, -1},
        {"a day with nothing", false, true, empty, 0},
    };
    AddSession(At(2024, 3, 5, 9), At(2024, 3, 5, 10));
    AddSession(At(2024, 3, 4, 9), At(2024, 3, 4, 10));
    AddTask(At(2024, 3, 5, 12), "Report");
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Label);
        RecordingMainWindow main;
        ZorCalendar& cal = Make();
        cal.SetShowTasks(k.Tasks);
        cal.SetShowTimeSpent(k.TimeSpent);
        cal.SetDate(k.Day);
        QTest::keyClick(&cal, Qt::Key_Return);
        ASSERT_GE(main.Calls.size(), 1u);
        EXPECT_EQ(main.Calls[0].What, RecordingMainWindow::Kind::SetCalendarDay);
        EXPECT_EQ(main.Calls[0].Date, k.Day);
        if (k.Opens == 0) {
            EXPECT_EQ(main.Calls.size(), 1u);
        } else {
            ASSERT_EQ(main.Calls.size(), 2u);
            if (k.Opens == 7) {
                EXPECT_EQ(main.Calls[1].What, RecordingMainWindow::Kind::GoToViewPush);
                EXPECT_EQ(main.Calls[1].ViewId, 7);
            } else {
                EXPECT_EQ(main.Calls[1].What, RecordingMainWindow::Kind::ShowDaySessions);
                EXPECT_EQ(main.Calls[1].Date, k.Day);
            }
        }
    }
}

TEST_F(Calendar, ADoubleClickSelectsTheDayUnderTheMouseAndOpensIt) {
    AddSession(At(2024, 3, 1, 9), At(2024, 3, 1, 10));
    RecordingMainWindow main;
    ZorCalendar& cal = Make();
    cal.SetDate(Wednesday);
    // Friday 1 March: column 6, row 2.
    const TRect cell = cal.CellRect(6, 2);
    const QPoint inside(cell.Left + 10, cell.Top + 10);
    QTest::mouseClick(&cal, Qt::LeftButton, Qt::NoModifier, inside);
    QTest::mouseDClick(&cal, Qt::LeftButton, Qt::NoModifier, inside);
    EXPECT_EQ(cal.GetSelectedDate(), At(2024, 3, 1));
    ASSERT_EQ(main.Calls.size(), 2u);
    EXPECT_EQ(main.Calls[1].What, RecordingMainWindow::Kind::ShowDaySessions);
    EXPECT_EQ(main.Calls[1].Date, At(2024, 3, 1));
}

TEST_F(Calendar, ADocumentChangeRebuildsTheDaysAndTheObserverLeavesWithTheCalendar) {
    const size_t viewsBefore = Document().Views.ViewCount();
    ZorCalendar& cal = Make();
    cal.SetDate(Wednesday);
    EXPECT_EQ(Document().Views.ViewCount(), viewsBefore + 1);
    AddSession(At(2024, 3, 6, 9), At(2024, 3, 6, 12));
    EXPECT_NEAR(DayOf(Wednesday).TimeSpent * 24, 3, 1e-9);
    Cal.reset();
    EXPECT_EQ(Document().Views.ViewCount(), viewsBefore);
}

// The main window may keep a calendar or the live figures a moment longer than the document
// (at its end the document goes first): they let go of it when told, and never reach back.
TEST(ViewsOutlivingTheDocument, CalendarAndLiveFiguresLetGoOfItWhenToldItIsGone) {
    UseEnglishTexts();
    FrozenClock clock(Wednesday);
    auto document = std::make_unique<HalvaneFile>();
    auto calendar = std::make_unique<ZorCalendar>(nullptr, document.get(), Lines, TestImages());
    auto figures = std::make_unique<RTStat>(nullptr, document.get());
    EXPECT_EQ(document->Views.ViewCount(), 2u);

    document.reset();

    EXPECT_EQ(calendar->Document, nullptr);
    EXPECT_EQ(figures->Document, nullptr);
    EXPECT_TRUE(std::all_of(calendar->Days.begin(), calendar->Days.end(),
                            [](const CalDay& day) { return day.Sessions.empty(); }));
    EXPECT_TRUE(figures->TodaySessions.empty());
    calendar->grab();
    figures->grab();
    // Destroying them now detaches nothing from the document that is gone.
    calendar.reset();
    figures.reset();
}

TEST_F(Calendar, CellsDrawTheirDatesHoursToDosAndBars) {
    ZorCalendar& cal = Make();
    cal.SetDate(Wednesday);
    cal.ShowHours = true;
    AddSession(At(2024, 3, 4, 22), At(2024, 3, 5, 2));
    AddTask(At(2024, 3, 7), "Write the report");
    RecordingCanvas canvas(cal.width(), cal.height());
    cal.PaintTo(canvas);

    const auto textAt = [&](const AnsiString& text) -> TPoint {
        const CanvasOp* op = canvas.FindText(text);
        EXPECT_NE(op, nullptr) << text;
        return op ? TPoint{op->Area.Left, op->Area.Top} : TPoint{};
    };
    // Weekday names in the header, month labels in the left column.
    for (int column = 1; column <= 7; ++column)
        EXPECT_EQ(textAt(FormatSettings.ShortDayNames[size_t(column - 1)]),
                  (TPoint{cal.CellRect(column, 0).Left + 5, 2}));
    EXPECT_EQ(textAt("Feb 2024"), (TPoint{5, 20 + 2}));
    EXPECT_EQ(textAt("Mar 2024"), (TPoint{5, 20 + 2 * RowPixels + 2}));
    // The first of a month names it; other days show their number.
    const TRect first = cal.CellRect(6, 2);
    EXPECT_EQ(textAt("1 Mar"), (TPoint{first.Left + 5, first.Top + 2}));
    EXPECT_NE(canvas.FindText("2"), nullptr);
    EXPECT_EQ(canvas.FindText("1"), nullptr);
    EXPECT_TRUE(canvas.FindText("1 Mar")->Font.bold());

    // Today's date is framed; no other cell is.
    const TRect today = cal.CellRect(4, 3);
    const auto frames = canvas.OpsOf(CanvasOp::Kind::Rectangle);
    ASSERT_EQ(frames.size(), 1u);
    // "6" in bold is 9 x 16 pixels: centre (L + 9, T + 10), half sizes 5 and 9.
    EXPECT_EQ(frames[0].Area, Rect(today.Left + 3, today.Top + 1, today.Left + 17, today.Top + 20));

    // Hours right-aligned at the top of every day cell, also when nothing was recorded.
    const CanvasOp* hours = canvas.FindText("2.0h");
    ASSERT_NE(hours, nullptr);
    const TRect monday = cal.CellRect(2, 3);
    EXPECT_EQ(hours->Area.Left, monday.Right - 4 * CharWidth - 4);
    EXPECT_EQ(hours->Area.Top, monday.Top);
    EXPECT_NE(canvas.FindText("0.0h"), nullptr);

    // Bars: the cell's width stands for the day; the evening part runs to the right edge, the
    // morning part starts at the left edge.
    const TRect tuesday = cal.CellRect(3, 3);
    std::vector<TRect> bars;
    for (const CanvasOp& op : canvas.OpsOf(CanvasOp::Kind::FillRect))
        if (op.Color == clWindowText && op.Area.Height() == 5)
            bars.push_back(op.Area);
    const int w = 61; // the cell's width + 1
    EXPECT_EQ(bars, (std::vector<TRect>{Rect(monday.Left + w * 22 / 24, monday.Top + 20,
                                             monday.Left + w, monday.Top + 25),
                                        Rect(tuesday.Left, tuesday.Top + 20,
                                             tuesday.Left + w * 2 / 24 + 1, tuesday.Top + 25)}));

    // To-dos only in to-do mode.
    for (const CanvasOp& op : canvas.OpsOf(CanvasOp::Kind::Image))
        EXPECT_NE(op.ImageIndex, 14);
}

TEST_F(Calendar, MonthCaptionsAndFirstDaysShowWholeAsTheLocaleWritesThem) {
    for (const char* name : {"ar_EG", "fa_IR", "he_IL", "ur_PK", "de_DE"}) {
        SCOPED_TRACE(name);
        FormatSettings = LocaleFormatSettings(QLocale::c(), QLocale(QString::fromLatin1(name)));
        ZorCalendar& cal = Make();
        for (int month = 1; month <= 12; ++month) {
            SCOPED_TRACE(month);
            const TDateTime first = EncodeDate(2026, month, 1);
            cal.SetDate(first);
            RecordingCanvas canvas(cal.width(), cal.height());
            cal.PaintTo(canvas);
            // Every row caption ends before the lines of the label column's right edge.
            int captions = 0;
            for (const CanvasOp& op : canvas.OpsOf(CanvasOp::Kind::Text))
                if (op.Area.Left == 5 && op.Area.Top > 20) {
                    ++captions;
                    EXPECT_LE(op.Area.Right, cal.ColWidths[0] - 2) << op.Text;
                }
            EXPECT_EQ(5, captions);
            const CanvasOp* firstDay = nullptr;
            for (const CanvasOp& op : canvas.Ops)
                if (op.Op == CanvasOp::Kind::Text && op.Font.bold() &&
                    op.Text.find(FormatSettings.ShortMonthNames[size_t(month - 1)]) !=
                        AnsiString::npos)
                    firstDay = &op;
            ASSERT_NE(nullptr, firstDay);
            EXPECT_TRUE(ShowsAsWritten(firstDay->Text, FormatDateTime("d mmm", first)));
        }
    }
    FormatSettings = TFormatSettings{};
}

TEST_F(Calendar, WeekdayCaptionsEndAboveTheHeaderLinesAlsoInAHigherScriptFont) {
    // Non-ASCII texts are drawn 40 pixels high, as a stand-in font for their script may be.
    ScopedTextMeasure<TallScriptTextMeasure> tall;
    const int scriptHeader = TallScriptTextMeasure::ScriptLineHeight + 4;
    struct Case {
        const char* Locale;
        int HeaderHeight;
    };
    const Case cases[] = {
        {"en_US", 20}, {"ur_PK", scriptHeader}, {"zh_TW", scriptHeader}, {"ko_KR", scriptHeader}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Locale);
        FormatSettings = LocaleFormatSettings(QLocale::c(), QLocale(QString::fromLatin1(c.Locale)));
        ZorCalendar& cal = Make();
        EXPECT_EQ(c.HeaderHeight, cal.RowHeight(0));
        EXPECT_EQ(cal.RowHeight(0), cal.CellRect(1, 1).Top) << "the weeks start below it";
        RecordingCanvas canvas(cal.width(), cal.height());
        cal.PaintTo(canvas);
        for (int column = 1; column <= 7; ++column) {
            const CanvasOp* caption =
                canvas.FindText(FormatSettings.ShortDayNames[size_t(column - 1)]);
            ASSERT_NE(nullptr, caption) << column;
            // The header's two lines lie on its last two pixel rows.
            EXPECT_LE(caption->Area.Bottom, cal.RowHeight(0) - 2) << caption->Text;
        }
    }
    FormatSettings = TFormatSettings{};
}

TEST_F(Calendar, ToDosWrapInTheirCellAndStackBelowEachOther) {
    // Day columns of 100 pixels: the text rectangle of 98 holds 12 characters a line.
    ZorCalendar& cal = Make(10 + LabelColumn + 7 * 100, 20 + 5 * 128, 8);
    cal.SetDate(Wednesday);
    cal.SetShowTasks(true);
    cal.SetShowTimeSpent(false);
    AddTask(At(2024, 3, 7, 8), "Write report");
    AddTask(At(2024, 3, 7, 9), "Supercalifragilistic");
    AddTask(At(2024, 3, 7, 10), "Call");
    RecordingCanvas canvas(cal.width(), cal.height());
    cal.PaintTo(canvas);

    const TRect thursday = cal.CellRect(5, 3);
    const int L = thursday.Left + 1;
    const int T = thursday.Top;
    std::vector<std::pair<AnsiString, TPoint>> lines;
    for (const CanvasOp& op : canvas.OpsOf(CanvasOp::Kind::Text))
        if (op.Area.Left == L)
            lines.emplace_back(op.Text, TPoint{op.Area.Left, op.Area.Top});
    // The five blanks keep room for the picture; a word wider than a line is broken between
    // characters. Each to-do starts a tenth of its height below the one before.
    EXPECT_EQ(lines, (std::vector<std::pair<AnsiString, TPoint>>{
                         {"     Write", {L, T + 17}},
                         {"report, A", {L, T + 33}},
                         {"     Superca", {L, T + 52}},
                         {"lifragilisti", {L, T + 68}},
                         {"c, A", {L, T + 84}},
                         {"     Call, A", {L, T + 104}},
                     }));
    std::vector<TPoint> pictures;
    for (const CanvasOp& op : canvas.OpsOf(CanvasOp::Kind::Image))
        if (op.ImageIndex == 14)
            pictures.push_back({op.Area.Left, op.Area.Top});
    EXPECT_EQ(pictures,
              (std::vector<TPoint>{
                  {thursday.Left, T + 16}, {thursday.Left, T + 51}, {thursday.Left, T + 103}}));
    // Nothing of a cell is drawn outside it.
    for (const CanvasOp& op : canvas.OpsOf(CanvasOp::Kind::Text))
        if (op.Area.Left == L) {
            EXPECT_EQ(op.Clip.Intersect(thursday), op.Clip) << op.Text;
        }
}

// With the real font: session mode draws bars in the days that have sessions, to-do mode the
// to-dos in their day and no bars.
TEST_F(Calendar, PicturesOfBothModesShowBarsOrToDosInTheirDays) {
    SetTextMeasure(PreviousMeasure);
    AddSession(At(2024, 3, 4, 22), At(2024, 3, 5, 2));
    AddSession(At(2024, 2, 29, 9), At(2024, 2, 29, 12));
    AddSession(At(2024, 2, 29, 10), At(2024, 2, 29, 11, 30), "B");
    AddSession(At(2024, 3, 6, 8), At(2024, 3, 6, 13));
    AddTask(At(2024, 3, 7), "Write the quarterly report");
    AddTask(At(2024, 3, 7), "Call & confirm");
    ZorCalendar& cal = Make(640, 480);
    cal.ShowHours = true;
    cal.SetDate(Wednesday);
    cal.setFocus();
    // Below a day's date line, inside its borders.
    const auto below = [&](TDateTime day) {
        const int index = int(DatePart(day) - cal.FirstDay);
        const TRect cell = cal.CellRect(index % 7 + 1, index / 7 + 1);
        return QRect(QPoint(cell.Left + 2, cell.Top + 20), QPoint(cell.Right - 4, cell.Bottom - 4));
    };
    const QRect monday = below(At(2024, 3, 4)), thursday = below(At(2024, 3, 7)),
                february29 = below(At(2024, 2, 29));
    const auto drawn = [](const QImage& picture, const QRect& area) {
        return PixelsUnlike(picture, CommonColor(picture, area), area);
    };

    const QImage sessions = SaveScreenshot(cal, "calendar-sessions");
    EXPECT_GT(drawn(sessions, monday), 0) << "the evening session's bar";
    EXPECT_GT(drawn(sessions, february29), drawn(sessions, monday)) << "two lanes of bars";
    EXPECT_EQ(drawn(sessions, thursday), 0) << "to-dos are not shown";

    cal.SetShowTimeSpent(false);
    cal.SetShowTasks(true);
    const QImage todos = SaveScreenshot(cal, "calendar-todos");
    EXPECT_GT(drawn(todos, thursday), 0) << "the two to-dos";
    EXPECT_EQ(drawn(todos, monday), 0) << "bars are not shown";
    EXPECT_EQ(drawn(todos, february29), 0);
}

} // namespace
