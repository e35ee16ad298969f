// Scroll-bar arithmetic: positions stay in min..max - page + 1, codes move by lines, pages or to
// the thumb, and the wheel turns 120 units into whole steps, keeping what is left.
#include "platform/gui/ScrollBarState.h"

#include <QScrollBar>
#include <gtest/gtest.h>

#include <vector>

TEST(ScrollBarState, ClampsThePositionToTheRangeLessThePage) {
    struct Case {
        const char* Name;
        int Min, Max, Page, Pos;
        // The highest position is Max - Page + 1: for 0..99 with a page of 10 that is 90, so 95
        // comes back as 90. A page of 0 stops at Max itself, 99. Where the highest position falls
        // below Min, as in 0..1 with a page of 100, Min wins.
        int Expected;
        // True only while the highest position lies above Min: in 0..9 a page of 9 leaves position
        // 1 and shows the bar, a page of 10 leaves only 0 and hides it.
        bool Visible;
    };
    const Case cases[] = {
        {"inside", 0, 99, 10, 42, 42, true},
        {"last page", 0, 99, 10, 95, 90, true},
        {"below min", 0, 99, 10, -3, 0, true},
        {"no page", 0, 99, 0, 120, 99, true},
        {"page covers everything", 0, 9, 10, 5, 0, false},
        {"page just fits", 0, 9, 9, 5, 1, true},
        {"empty list", 0, -1, 10, 5, 0, false},
        {"range from 5", 5, 20, 4, 2, 5, true},
        {"switched-off bar", 0, 1, 100, 7, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ScrollBarState state;
        state.SetInfo(c.Min, c.Max, c.Page);
        EXPECT_EQ(c.Expected, state.SetPos(c.Pos));
        EXPECT_EQ(c.Expected, state.Pos());
        EXPECT_EQ(c.Visible, state.Visible());
    }
}

TEST(ScrollBarState, ANewRangePullsThePositionBack) {
    ScrollBarState state;
    state.SetInfo(0, 99, 10);
    state.SetPos(80);
    // No SetPos follows, so SetInfo itself has to bring 80 down to 49 - 10 + 1 = 40.
    state.SetInfo(0, 49, 10);
    EXPECT_EQ(40, state.Pos());
}

TEST(ApplyScrollCode, MovesByLinesPagesOrToTheThumb) {
    struct Case {
        ScrollCode Code;
        // Result from position 20 with the thumb at 77 and a page of 5. The codes for top, bottom
        // and end of scrolling leave the position alone.
        int Expected;
    };
    const Case cases[] = {
        {SB_LINEUP, 19},   {SB_LINEDOWN, 21},      {SB_PAGEUP, 15},
        {SB_PAGEDOWN, 25}, {SB_THUMBPOSITION, 77}, {SB_THUMBTRACK, 77},
        {SB_TOP, 20},      {SB_BOTTOM, 20},        {SB_ENDSCROLL, 20},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.Expected, ApplyScrollCode(20, c.Code, 77, 5)) << "code " << c.Code;
}

TEST(WheelAccumulator, TurnsDeltasIntoStepsAndKeepsTheRest) {
    struct Case {
        const char* Name;
        std::vector<int> Deltas;
        // Steps run against the sign of the delta, and the remainder has the sign of the steps.
        // Five deltas of -10 add up to 30 on the third, one step with 6 left, then to 26 on the
        // fifth, one step with 2 left.
        std::vector<int> Steps;
        int Remainder;
    };
    const Case cases[] = {
        {"one notch away from the user", {120}, {-5}, 0},
        {"one notch towards the user", {-WheelDelta}, {5}, 0},
        {"small deltas add up", {23, 23}, {0, -1}, -22},
        {"a fine wheel", {-10, -10, -10, -10, -10}, {0, 0, 1, 0, 1}, 2},
        {"turning back uses the rest", {-30, 30}, {1, -1}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // With 24 units to a step, a notch of 120 gives five. One accumulator takes all deltas of
        // a case, since the rest must carry over from call to call.
        WheelAccumulator wheel(24);
        std::vector<int> steps;
        for (int delta : c.Deltas)
            steps.push_back(wheel.Steps(delta));
        EXPECT_EQ(c.Steps, steps);
        EXPECT_EQ(c.Remainder, wheel.Remainder);
    }
}

TEST(SyncScrollBar, ShowsTheStateWithoutSignals) {
    ScrollBarState state;
    state.SetInfo(0, 99, 10);
    state.SetPos(30);
    QScrollBar bar(Qt::Vertical);
    int emitted = 0;
    // Connected before the sync, because the move from 0 to 30 is a change that QScrollBar would
    // normally report.
    QObject::connect(&bar, &QScrollBar::valueChanged, [&] { ++emitted; });
    SyncScrollBar(&bar, state);
    EXPECT_EQ(0, bar.minimum());
    // Qt's maximum is the last position the thumb can take, not the last line: 99 - 10 + 1.
    EXPECT_EQ(90, bar.maximum());
    EXPECT_EQ(10, bar.pageStep());
    EXPECT_EQ(30, bar.value());
    EXPECT_EQ(0, emitted);
    EXPECT_EQ(SB_PAGEDOWN, ScrollCodeOfAction(QAbstractSlider::SliderPageStepAdd));
    EXPECT_EQ(SB_THUMBTRACK, ScrollCodeOfAction(QAbstractSlider::SliderMove));
}
