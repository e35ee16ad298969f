// The live figures of the time-recording view: the nine rows for a clock and a set of sessions
// (today, this week from Sunday to Saturday, the reach times of running sessions, the filter),
// a session that has just started, and where the rows are drawn.
#include "views/RTStat.h"
#include "document/CatSys.h"
#include "document/Category.h"
#include "document/HalvaneFile.h"
#include "document/Period.h"
#include "platform/core/FormatSettings.h"
#include "platform/gui/TextMeasure.h"
#include "services/core/Languages.h"
#include "tests/document/JournalBytes.h"
#include "tests/support/FrozenClock.h"
#include "tests/support/GuiRecordingCanvas.h"
#include "tests/support/GuiScreenshot.h"
#include "tests/views/ViewFixtures.h"

#include <QDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// TDateTime counts in days, so the time is added as a fraction of one: 15:00 adds 0.625 to the day
// number.
TDateTime At(int year, int month, int day, int hour = 0, int min = 0) {
    return EncodeDate(year, month, day) + EncodeTime(hour, min, 0, 0);
}

// A session of client "A" or "B"; a stop of 0 means it is running.
struct SessionSpec {
    TDateTime Start;
    TDateTime Stop;
    const char* Client = "A";
};

// A project of one system Clients (A, B) with the sessions given, counted by the document.
struct Recorded {
    explicit Recorded(const std::vector<SessionSpec>& sessions) : Tree({"Clients"}, {"A", "B"}) {
        for (const SessionSpec& spec : sessions)
            Add(spec);
    }
    // The session gets its categories, start and stop before AddSession, because adding it makes
    // the document's views collect again and they must find it complete. The caller may keep the
    // returned pointer but does not delete the session.
    Period* Add(const SessionSpec& spec) {
        auto* session = new Period(&Tree.Document);
        session->Categories = {Tree[spec.Client]};
        session->Start = spec.Start;
        // A stop of 0 leaves the session open. With two open sessions SetRunningSession is called
        // twice, and the case with two running ones expects both to be counted.
        if (spec.Stop != 0)
            session->Stop(spec.Stop);
        else
            Tree.Document.SetRunningSession(session);
        Tree.Document.AddSession(session);
        return session;
    }
    journal::Project Tree;
};

// The positions are fixed and the tests index into them: 0 is today's total, 1 and 2 its marks of
// 4 and 8 hours, 4 the week's total, 5 and 6 its marks of 36 and 40 hours, 8 the clock. Rows 3 and
// 7 are blank separators.
std::vector<AnsiString> Values(const RTStat& stat) {
    std::vector<AnsiString> values;
    for (const auto& row : stat.Rows())
        values.push_back(row.second);
    return values;
}

// Language and format settings are global, so each test sets them anew; otherwise texts such as
// "at 16:00" could depend on a test that ran before.
struct LiveStatistics : ::testing::Test {
    LiveStatistics() {
        UseEnglishTexts();
        FormatSettings = TFormatSettings{};
    }
};

// Wednesday 6 March 2024; the week runs from Sunday 3 to Saturday 9 March.
TEST_F(LiveStatistics, ShowTodaysAndThisWeeksTimeAndWhenTheRunningWorkReachesEachMark) {
    struct Case {
        const char* Label;
        TDateTime Now;
        std::vector<SessionSpec> Sessions;
        std::vector<AnsiString> Values;
        const char* Selected = nullptr; // the current category of Clients, when not the root
    };
    // A mark is now plus the missing time divided by the number of running sessions. With 3 hours
    // done at 15:00, one session reaches 4 hours at 16:00; two need half an hour for the missing
    // hour and reach it at 15:30. A mark beyond midnight reads "not today"; one already passed, or
    // with nothing running, stays empty. In the evening case the week holds 38 + 1 = 39 hours at
    // 18:00, so 40 comes at 19:00 while 36 is past.
    const std::vector<Case> cases = {
        {"nothing runs: totals only",
         At(2024, 3, 6, 15),
         {{At(2024, 3, 6, 9), At(2024, 3, 6, 12)},
          {At(2024, 3, 4, 10), At(2024, 3, 4, 15)},
          {At(2024, 3, 2, 10), At(2024, 3, 2, 12)}},
         {"3:00", "", "", "", "8:00", "", "", "", "15:00"}},
        {"one runs with three hours today",
         At(2024, 3, 6, 15),
         {{At(2024, 3, 6, 9), At(2024, 3, 6, 11)},
          {At(2024, 3, 6, 14), 0},
          {At(2024, 3, 4, 10), At(2024, 3, 4, 15)}},
         {"3:00", "at 16:00", "at 20:00", "", "8:00", "not today", "not today", "", "15:00"}},
        {"two run: the marks come twice as fast",
         At(2024, 3, 6, 15),
         {{At(2024, 3, 6, 9), At(2024, 3, 6, 10)},
          {At(2024, 3, 6, 14), 0},
          {At(2024, 3, 6, 14), 0}},
         {"3:00", "at 15:30", "at 17:30", "", "3:00", "not today", "not today", "", "15:00"}},
        {"marks already passed show nothing",
         At(2024, 3, 6, 15),
         {{At(2024, 3, 6, 6), At(2024, 3, 6, 14)}, {At(2024, 3, 6, 14), 0}},
         {"9:00", "", "", "", "9:00", "not today", "not today", "", "15:00"}},
        {"a session started this instant runs and counts",
         At(2024, 3, 6, 15),
         {{At(2024, 3, 6, 9), At(2024, 3, 6, 12)}, {At(2024, 3, 6, 15), 0}},
         {"3:00", "at 16:00", "at 20:00", "", "3:00", "not today", "not today", "", "15:00"}},
        {"the week mark falls this evening, the day's after midnight",
         At(2024, 3, 6, 18),
         {{At(2024, 3, 4, 0), At(2024, 3, 5, 14)}, {At(2024, 3, 6, 17), 0}},
         {"1:00", "at 21:00", "not today", "", "39:00", "", "at 19:00", "", "18:00"}},
        {"Saturday belongs to the week, the Saturday before does not",
         At(2024, 3, 9, 20),
         {{At(2024, 3, 3, 10), At(2024, 3, 3, 12)},
          {At(2024, 3, 9, 8), At(2024, 3, 9, 10)},
          {At(2024, 3, 2, 10), At(2024, 3, 2, 12)}},
         {"2:00", "", "", "", "4:00", "", "", "", "20:00"}},
        {"on Sunday the week starts at midnight",
         At(2024, 3, 10, 1),
         {{At(2024, 3, 9, 22), 0}, {At(2024, 3, 9, 8), At(2024, 3, 9, 10)}},
         {"1:00", "at 04:00", "at 08:00", "", "1:00", "not today", "not today", "", "01:00"}},
        {"a session since yesterday evening counts since midnight today, whole in the week",
         At(2024, 3, 6, 1),
         {{At(2024, 3, 5, 22), 0}},
         {"1:00", "at 04:00", "at 08:00", "", "3:00", "not today", "not today", "", "01:00"}},
        {"a session that ends at midnight is not today's",
         At(2024, 3, 6, 10),
         {{At(2024, 3, 5, 22), At(2024, 3, 6, 0)}},
         {"0:00", "", "", "", "2:00", "", "", "", "10:00"}},
        {"sessions outside the filter count nowhere, running or not",
         At(2024, 3, 6, 15),
         {{At(2024, 3, 6, 14), 0, "A"}, {At(2024, 3, 6, 9), At(2024, 3, 6, 10), "B"}},
         {"1:00", "", "", "", "1:00", "", "", "", "15:00"},
         "B"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Label);
        // The clock is frozen before the sessions are added and collected, so every figure of the
        // case refers to the same instant.
        FrozenClock clock(k.Now);
        Recorded project(k.Sessions);
        // Without a selection the root stays current and both clients count. With "B" chosen, A's
        // running session adds no time and gives no marks either.
        if (k.Selected)
            project.Tree.System()->SelectCategory(project.Tree[k.Selected]);
        // Declared after the project, so it is destroyed first, while the document it points to
        // still exists.
        RTStat stat(nullptr, &project.Tree.Document);
        stat.CollectSessions();
        EXPECT_EQ(Values(stat), k.Values);
    }
}

TEST_F(LiveStatistics, ASessionStartedNowCountsAtOnceAndKeepsCountingAsItRuns) {
    FrozenClock clock(At(2024, 3, 6, 15));
    Recorded project({{At(2024, 3, 6, 9), At(2024, 3, 6, 12)}});
    RTStat stat(nullptr, &project.Tree.Document);
    stat.CollectSessions();
    // Zero stands for "no reach time", as nothing is running yet; the row is then empty.
    EXPECT_EQ(stat.Reach4h, 0);

    // Starting the session notifies the document's views, which collect again.
    project.Add({At(2024, 3, 6, 15), 0});
    // The test does not call CollectSessions again here: the larger lists prove that the
    // notification did it.
    EXPECT_EQ(stat.TodaySessions.size(), 2u);
    EXPECT_EQ(stat.WeekSessions.size(), 2u);
    EXPECT_EQ(Values(stat)[1], "at 16:00");

    // The main window's timer recomputes from the sessions collected.
    clock.Advance(16.0 / 24 / 60);
    stat.ComputeTotals();
    EXPECT_EQ(Values(stat)[0], "3:16");
    EXPECT_EQ(Values(stat)[1], "at 16:00");
    EXPECT_EQ(Values(stat)[4], "3:16");

    // After midnight only the part in the new day counts for today.
    clock.Set(At(2024, 3, 7, 0, 30));
    stat.ComputeTotals();
    EXPECT_EQ(Values(stat)[0], "0:30");
    EXPECT_EQ(Values(stat)[4], "12:30");
    EXPECT_EQ(Values(stat)[1], "at 04:00");
}

TEST_F(LiveStatistics, RowsAreCentredWithValuesRightAlignedAndNeverDrawnOffThePanel) {
    // Every character is 8 pixels wide and 16 high, so positions can be worked out by hand and do
    // not depend on installed fonts.
    FixedTextMeasure measure(8, 16);
    TextMeasure* previous = SetTextMeasure(&measure);
    FrozenClock clock(At(2024, 3, 6, 15));
    Recorded project({{At(2024, 3, 6, 9), At(2024, 3, 6, 12)}});
    RTStat stat(nullptr, &project.Tree.Document);
    stat.CollectSessions();

    std::vector<AnsiString> labels;
    for (const auto& row : stat.Rows())
        labels.push_back(row.first);
    EXPECT_EQ(labels, (std::vector<AnsiString>{
                          "Time recorded today:", "Reaching 4 hours:", "Reaching 8 hours:", "",
                          "Time recorded this week:", "Reaching 36 hours:", "Reaching 40 hours:",
                          "", "Current time:"}));

    // X and Y are the block's top left corner. Half of 171 is rounded down to 85, and a negative
    // result becomes 0: at a width of 100 the centred start would be 50 - 121 = -71.
    struct Case {
        const char* Label;
        int Width;
        int Height;
        int X;
        int Y;
    };
    // The block: 24 label characters + 5 value characters, 10 pixels apart = 242 pixels wide;
    // nine lines of 19 pixels = 171 high.
    const std::vector<Case> cases = {
        {"centred", 600, 400, 300 - 121, 200 - 85},
        {"too small: from the corner", 100, 100, 0, 0},
        {"too narrow only", 200, 400, 0, 200 - 85},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Label);
        RecordingCanvas canvas(k.Width, k.Height);
        stat.PaintTo(canvas);
        const auto fills = canvas.OpsOf(CanvasOp::Kind::FillRect);
        // Stops here if nothing was filled, since the next checks read the first fill. That one
        // must cover the whole panel, as a later one would wipe out text.
        ASSERT_FALSE(fills.empty());
        EXPECT_EQ(fills[0].Area, Rect(0, 0, k.Width, k.Height));
        EXPECT_EQ(fills[0].Color, clWindow);
        // An ASSERT cannot be used in a lambda that returns a value, so a missing text is reported
        // and yields (-1, -1), which matches no expected corner.
        const auto at = [&](const AnsiString& text) {
            const CanvasOp* op = canvas.FindText(text);
            EXPECT_NE(op, nullptr) << text;
            return op ? TPoint{op->Area.Left, op->Area.Top} : TPoint{-1, -1};
        };
        EXPECT_EQ(at("Time recorded today:"), (TPoint{k.X, k.Y}));
        EXPECT_EQ(at("Current time:"), (TPoint{k.X, k.Y + 8 * 19}));
        // Values end at the block's right edge, 242 pixels from its left: "3:00" is 4 * 8 = 32
        // pixels wide and starts that much earlier, "15:00" 40.
        EXPECT_EQ(at("3:00"), (TPoint{k.X + 242 - 32, k.Y}));
        EXPECT_EQ(at("15:00"), (TPoint{k.X + 242 - 40, k.Y + 8 * 19}));
    }
    SetTextMeasure(previous);
}

TEST_F(LiveStatistics, Screenshot) {
    FrozenClock clock(At(2024, 3, 6, 15));
    Recorded project({{At(2024, 3, 6, 9), At(2024, 3, 6, 12)},
                      {At(2024, 3, 4, 10), At(2024, 3, 4, 18)},
                      {At(2024, 3, 6, 14), 0}});
    RTStat stat(nullptr, &project.Tree.Document);
    stat.resize(420, 260);
    stat.show();
    stat.CollectSessions();
    const QImage picture = SaveScreenshot(stat, "live-statistics");
    // Names at the left, figures at the right: both halves of every third of the height hold
    // drawn text.
    const QColor background = CommonColor(picture);
    // The division drops a remainder of at most two pixel rows at the bottom; a height of 260
    // gives bands of 86.
    const int width = picture.width(), third = picture.height() / 3;
    for (int band = 0; band < 3; ++band)
        for (int half = 0; half < 2; ++half)
            EXPECT_GT(PixelsUnlike(picture, background,
                                   QRect(half * width / 2, band * third, width / 2, third)),
                      20)
                << "band " << band << ", half " << half;
}

} // namespace
