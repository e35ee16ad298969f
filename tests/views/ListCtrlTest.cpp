// The base list: keys, wheel, scroll bar and clicks move whole rows; the selection may be
// invalid and survives rebuilds; painting follows a fixed order on the off-screen bitmap.
#include "views/ListCtrl.h"
#include "tests/support/GuiRecordingCanvas.h"
#include "tests/views/TestLists.h"

#include <QApplication>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace {

// A list whose row count is a plain field. Setting Count tells the list nothing, so a test must
// call UpdateScrollRange after each change before it looks at the scroll position.
class RowList : public ListCtrl {
public:
    int Count = 0;
    int SelectionChanges = 0;
    int GetCount() override { return Count; }
    // Counts the call and then passes it on, so the base list still does its own work on a change
    // of selection.
    void SelectionChanged() override {
        ++SelectionChanges;
        ListCtrl::SelectionChanged();
    }
    // The text starts 2 pixels in and 1 pixel below the top of the row; the areas expected in the
    // paint tests are built on these offsets.
    void DrawRow(Canvas& canvas, int row, int y) override {
        canvas.TextOut(2, y + 1, "row " + std::to_string(row));
    }
};

// A shown list of `rows` rows, `visibleRows` rows high and 200 pixels wide.
void ShowList(RowList& list, int rows, int visibleRows) {
    // The count and the size must both be in place before UpdateScrollRange, which works out the
    // last possible first row from them. Ten visible rows make a height of 10 * 18 = 180 pixels,
    // with no part of a row left over.
    list.Count = rows;
    list.resize(200, visibleRows * list.RowHeight);
    list.show();
    list.UpdateScrollRange();
}

// Sends one wheel turn to the viewport. The pixel delta stays empty and only the angle delta is
// filled; 120 is one notch of a common wheel, and a positive value turns away from the user.
void SendWheel(ListCtrl& list, int delta) {
    QPointF at(10, 10);
    QWheelEvent event(at, list.viewport()->mapToGlobal(at), QPoint(), QPoint(0, delta),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(list.viewport(), &event);
}

} // namespace

TEST(ListCtrl, RowsOfTheTenPointFontAreEighteenPixelsHigh) {
    RowList list;
    EXPECT_EQ(18, list.RowHeight);
}

TEST(ListCtrlKeys, MoveTheSelectionByWholeRowsAndScrollItIntoView) {
    struct Case {
        const char* Name;
        int Rows, StartSelected, StartTop, Key;
        int Selected, Top, Changes;
    };
    // With 30 rows and 10 in view the first row can be at most 30 - 10 = 20. A page is 10 - 1 = 9
    // rows: page down goes from 0 to 9, and page up from 20 to 11, which lies above the first row
    // 15 and so pulls it to 11. On an empty list the last row is -1, so End and Down give -1 while
    // Home gives 0.
    const Case cases[] = {
        {"down", 30, 0, 0, Qt::Key_Down, 1, 0, 1},
        {"down past the last visible row scrolls", 30, 9, 0, Qt::Key_Down, 10, 1, 1},
        {"up on the first row stays", 30, 0, 0, Qt::Key_Up, 0, 0, 0},
        {"up above the first visible row scrolls", 30, 10, 10, Qt::Key_Up, 9, 9, 1},
        {"down on the last row stays", 30, 29, 20, Qt::Key_Down, 29, 20, 0},
        {"end", 30, 3, 0, Qt::Key_End, 29, 20, 1},
        {"home", 30, 15, 10, Qt::Key_Home, 0, 0, 1},
        {"page down moves visible rows - 1", 30, 0, 0, Qt::Key_PageDown, 9, 0, 1},
        {"page down stops at the last row", 30, 25, 20, Qt::Key_PageDown, 29, 20, 1},
        {"page up moves back the same", 30, 20, 15, Qt::Key_PageUp, 11, 11, 1},
        {"page up from an invalid selection", 30, -1, 0, Qt::Key_PageUp, 0, 0, 1},
        {"home on an empty list selects row 0 anyway", 0, 0, 0, Qt::Key_Home, 0, 0, 1},
        {"end on an empty list gives -1", 0, 0, 0, Qt::Key_End, -1, 0, 1},
        {"down on an empty list gives -1", 0, 0, 0, Qt::Key_Down, -1, 0, 1},
        {"up on an empty list with -1 changes nothing", 0, -1, 0, Qt::Key_Up, -1, 0, 0},
        {"other keys do nothing", 30, 5, 0, Qt::Key_A, 5, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        RowList list;
        ShowList(list, c.Rows, 10);
        // Selected is written directly because SetSelected would clamp it, and the cases need
        // starts such as -1, or row 0 in an empty list.
        list.Selected = c.StartSelected;
        list.SetTopRow(c.StartTop);
        // The setup may have counted changes, so the counter starts again here and holds only what
        // the key caused.
        list.SelectionChanges = 0;
        QTest::keyClick(&list, Qt::Key(c.Key));
        EXPECT_EQ(c.Selected, list.Selected);
        EXPECT_EQ(c.Top, list.Top);
        EXPECT_EQ(c.Changes, list.SelectionChanges);
        // The scroll bar has to follow when a key moves the first row, or the next drag would
        // start from a stale position.
        EXPECT_EQ(list.Top, list.verticalScrollBar()->value());
    }
}

// One visible row makes the page step 1 - 1 = 0, so both keys leave row 4 selected and report no
// change.
TEST(ListCtrlKeys, PageKeysDoNotMoveInAListOneRowHigh) {
    RowList list;
    ShowList(list, 30, 1);
    list.SetSelected(4);
    list.SelectionChanges = 0;
    QTest::keyClick(&list, Qt::Key_PageDown);
    QTest::keyClick(&list, Qt::Key_PageUp);
    EXPECT_EQ(4, list.Selected);
    EXPECT_EQ(0, list.SelectionChanges);
}

TEST(ListCtrlWheel, MovesTheFirstRowFiveRowsPerNotchAndKeepsTheRest) {
    struct Case {
        const char* Name;
        int StartTop;
        std::vector<int> Deltas;
        int Top;
        int Remainder;
    };
    // Five rows per notch of 120 make 24 units a row. The remainder has the opposite sign of the
    // delta: 23 is too little and leaves -23, a second 23 makes -46, which is one row up and -22
    // left. Half a notch, 60, moves two rows up and leaves -12; the -60 after it makes 60 - 12 =
    // 48, two rows down and nothing left.
    const Case cases[] = {
        {"a notch away from the user goes towards the first row", 20, {120}, 15, 0},
        {"a notch towards the user goes towards the end", 20, {-120}, 25, 0},
        {"a small delta is kept for later", 20, {23}, 20, -23},
        {"two small deltas make one row", 20, {23, 23}, 19, -22},
        {"the first row stops at 0", 2, {120}, 0, 0},
        {"the first row stops where the last page begins", 88, {-120}, 90, 0},
        {"half a notch back and forth", 20, {60, -60}, 20, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        RowList list;
        ShowList(list, 100, 10);
        list.SetSelected(50);
        // SetSelected scrolls to row 50, so the first row has to be set after it. The selection is
        // then out of view in these cases, and the wheel must not pull the view back to it.
        list.SetTopRow(c.StartTop);
        for (int delta : c.Deltas)
            SendWheel(list, delta);
        EXPECT_EQ(c.Top, list.Top);
        EXPECT_EQ(c.Remainder, list.WheelRemainder);
        EXPECT_EQ(50, list.Selected) << "the wheel never moves the selection";
        EXPECT_EQ(list.Top, list.verticalScrollBar()->value());
    }
}

TEST(ListCtrlScrollBar, ButtonsAndThumbMoveTheFirstRow) {
    struct Case {
        const char* Name;
        int StartTop;
        QAbstractSlider::SliderAction Action;
        int Thumb;
        int Top;
    };
    // A page on the scroll bar is five rows, not the nine of the page keys. From row 4 a page up
    // would reach -1 and stops at 0; from 88 a page down would reach 93 and stops at 90.
    const Case cases[] = {
        {"line down", 4, QAbstractSlider::SliderSingleStepAdd, 0, 5},
        {"line up", 4, QAbstractSlider::SliderSingleStepSub, 0, 3},
        {"page down moves five rows", 4, QAbstractSlider::SliderPageStepAdd, 0, 9},
        {"page up moves five rows", 4, QAbstractSlider::SliderPageStepSub, 0, 0},
        {"page down stops at the last page", 88, QAbstractSlider::SliderPageStepAdd, 0, 90},
        {"thumb", 4, QAbstractSlider::SliderMove, 42, 42},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        RowList list;
        ShowList(list, 100, 10);
        list.SetTopRow(c.StartTop);
        QScrollBar* bar = list.verticalScrollBar();
        // Triggering SliderMove alone would carry no new position. Setting the slider position
        // stands for dragging the thumb, and with tracking on, as it is by default, it raises that
        // action itself.
        if (c.Action == QAbstractSlider::SliderMove)
            bar->setSliderPosition(c.Thumb);
        else
            bar->triggerAction(c.Action);
        EXPECT_EQ(c.Top, list.Top);
        EXPECT_EQ(c.Top, bar->value());
        // 100 rows less the 10 in view give 90, the greatest first row, so the view never scrolls
        // past a full last page.
        EXPECT_EQ(90, bar->maximum()) << "the position ends at rows - page";
    }
}

TEST(ListCtrlMouse, APressSelectsTheRowUnderItAndTakesTheFocus) {
    struct Case {
        const char* Name;
        int Top, Y;
        int Selected;
        int Changes;
    };
    // Row 3 is selected before each press.
    const Case cases[] = {
        {"first visible row", 10, 1, 10, 1},
        {"last pixel of the second visible row", 10, 2 * 18 - 1, 11, 1},
        {"the selected row again", 0, 3 * 18 + 5, 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        RowList list;
        ShowList(list, 30, 10);
        // A widget has the focus only while its window is the active one, so without this the
        // focus check below could not hold.
        QApplication::setActiveWindow(&list);
        list.Selected = 3;
        list.SetTopRow(c.Top);
        list.SelectionChanges = 0;
        // Drops any focus the list got when it was shown; the check below then proves that the
        // press brought it.
        list.clearFocus();
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, QPoint(50, c.Y));
        EXPECT_EQ(c.Selected, list.Selected);
        EXPECT_EQ(c.Changes, list.SelectionChanges);
        EXPECT_TRUE(list.hasFocus());
    }
}

// Three rows end at y 54, so a press at 56 hits the empty space below them. RowAtY answers -1
// there, and that must not be taken over as the selection.
TEST(ListCtrlMouse, APressBelowTheLastRowKeepsTheSelection) {
    RowList list;
    ShowList(list, 3, 10);
    list.SetSelected(1);
    list.SelectionChanges = 0;
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, QPoint(50, 3 * 18 + 2));
    EXPECT_EQ(1, list.Selected);
    EXPECT_EQ(0, list.SelectionChanges);
    EXPECT_EQ(-1, list.RowAtY(3 * 18 + 2));
}

// Row 25 becomes the last of ten visible rows, so the first row is 25 - 10 + 1 = 16. With only 10
// rows the number 25 is kept but no longer counts as a selection; callers have to ask HasSelection
// before they use Selected as an index.
TEST(ListCtrlSelection, StaysWhileTheRowsAreRebuiltAndReturnsWithThem) {
    RowList list;
    ShowList(list, 30, 10);
    list.SetSelected(25);
    EXPECT_EQ(16, list.Top) << "selecting scrolls the row into view";

    list.Count = 10; // rows removed by a rebuild
    list.UpdateScrollRange();
    EXPECT_EQ(25, list.Selected);
    EXPECT_FALSE(list.HasSelection());
    EXPECT_EQ(0, list.Top) << "the first row is pulled back so the view is filled";

    list.Count = 30;
    list.UpdateScrollRange();
    EXPECT_TRUE(list.HasSelection());
    EXPECT_EQ(16, list.Top) << "the selection comes back into view";
}

TEST(ListCtrlSelection, SetSelectedClampsToTheRows) {
    struct Case {
        int Rows, Row, Selected;
    };
    // The upper limit wins over the lower one: with no rows the last row is -1, so asking for row
    // 7 gives -1 and not 0.
    const Case cases[] = {{30, -5, 0}, {30, 99, 29}, {30, 7, 7}, {0, 7, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Rows << " rows, row " << c.Row);
        RowList list;
        ShowList(list, c.Rows, 10);
        list.SetSelected(c.Row);
        EXPECT_EQ(c.Selected, list.Selected);
    }
}

TEST(ListCtrlScrollBar, IsHiddenWhileAllRowsFitAndWhenSwitchedOff) {
    RowList list;
    ShowList(list, 5, 10);
    EXPECT_FALSE(list.verticalScrollBar()->isVisible());
    list.Count = 50;
    list.UpdateScrollRange();
    EXPECT_TRUE(list.verticalScrollBar()->isVisible());
    EXPECT_LT(list.ClientWidth(), 200) << "the bar takes its room from the client area";
    // The 50 rows still do not fit, so the bar goes only because it is switched off, and the
    // client area gets the full 200 pixels back.
    list.DisableScrollBar();
    EXPECT_FALSE(list.verticalScrollBar()->isVisible());
    EXPECT_EQ(200, list.ClientWidth());
}

TEST(ListCtrlPaint, FillsEachRowThenDrawsItThenClosesWithTheBackground) {
    // Keeps text measures independent of the fonts installed: the areas below count 8 pixels for a
    // character and 16 for the height, so "row 0" spans 2 to 2 + 5 * 8 = 42.
    FixedMeasureScope measure;
    RowList list;
    ShowList(list, 3, 10);
    list.Selected = 1;
    RecordingCanvas canvas(list.ClientWidth(), list.ClientHeight());
    list.PaintTo(canvas);

    const int w = list.ClientWidth();
    // Three rows give a fill and a text each, then come the background and the closing line: 3 * 2
    // + 2 = 8. The check has to stop the test on failure, since the loop below indexes the
    // operations.
    ASSERT_EQ(8u, canvas.Ops.size());
    struct Expected {
        CanvasOp::Kind Op;
        TRect Area;
        TColor Color;
        const char* Text;
    };
    // The order matters as much as the areas: a fill after its text would paint over it. The rows
    // end at 3 * 18 = 54, where the background takes over down to 180, and the grey line goes on
    // top of the background.
    const Expected expected[] = {
        {CanvasOp::Kind::FillRect, {0, 0, w, 18}, clWindow, ""},
        {CanvasOp::Kind::Text, {2, 1, 2 + 5 * 8, 17}, clWindowText, "row 0"},
        {CanvasOp::Kind::FillRect, {0, 18, w, 36}, clHighlight, ""},
        {CanvasOp::Kind::Text, {2, 19, 2 + 5 * 8, 35}, clHighlightText, "row 1"},
        {CanvasOp::Kind::FillRect, {0, 36, w, 54}, clWindow, ""},
        {CanvasOp::Kind::Text, {2, 37, 2 + 5 * 8, 53}, clWindowText, "row 2"},
        {CanvasOp::Kind::FillRect, {0, 54, w, 180}, clWindow, ""},
        {CanvasOp::Kind::Line, {0, 54, w, 54}, clGray, ""},
    };
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(expected[i].Op, canvas.Ops[i].Op);
        EXPECT_EQ(expected[i].Area, canvas.Ops[i].Area);
        EXPECT_EQ(expected[i].Color, canvas.Ops[i].Color);
        EXPECT_EQ(AnsiString(expected[i].Text), canvas.Ops[i].Text);
    }
    EXPECT_FALSE(canvas.Ops[1].Fill) << "row text is drawn on a clear brush";
}

TEST(ListCtrlPaint, SeparatorLinesTakeTheLastPixelOfTheirRows) {
    FixedMeasureScope measure;
    RowList list;
    ShowList(list, 2, 10);
    list.RowLines = true;
    RecordingCanvas canvas(list.ClientWidth(), list.ClientHeight());
    list.PaintTo(canvas);
    const int w = list.ClientWidth();
    auto fills = canvas.OpsOf(CanvasOp::Kind::FillRect);
    // Each row is now two fills, 17 pixels of background and 1 pixel of line, and the rest of the
    // client area is the fifth. Fill 3 is the line of the second row, at 18 + 17 = 35.
    ASSERT_EQ(5u, fills.size());
    EXPECT_EQ((TRect{0, 0, w, 17}), fills[0].Area);
    EXPECT_EQ((TRect{0, 17, w, 18}), fills[1].Area);
    EXPECT_EQ(clBlack, fills[1].Color);
    EXPECT_EQ((TRect{0, 35, w, 36}), fills[3].Area);
    EXPECT_TRUE(canvas.OpsOf(CanvasOp::Kind::Line).empty())
        << "no grey closing line while separator lines are on";
}

TEST(ListCtrlPaint, StopsAtTheFirstRowBelowTheBottomEdge) {
    FixedMeasureScope measure;
    RowList list;
    ShowList(list, 100, 10);
    list.SetTopRow(40);
    RecordingCanvas canvas(list.ClientWidth(), list.ClientHeight());
    list.PaintTo(canvas);
    auto texts = canvas.Texts();
    // Rows 40 to 49 fill the 180 pixels exactly and row 50 starts at y 180, just outside. Painting
    // stops only at a row that starts below the edge, so row 50 is still drawn and row 51 is not.
    ASSERT_EQ(11u, texts.size()) << "ten whole rows and the one that starts at the bottom edge";
    EXPECT_EQ("row 40", texts.front());
    EXPECT_EQ("row 50", texts.back());
}

TEST(ListCtrlPaint, AnEmptyListDrawsTheBackgroundAndTheLineAtTheTop) {
    FixedMeasureScope measure;
    RowList list;
    ShowList(list, 0, 10);
    RecordingCanvas canvas(list.ClientWidth(), list.ClientHeight());
    list.PaintTo(canvas);
    // With no rows the background starts at y 0 and covers the whole client area, and the closing
    // line lies at y 0 too.
    ASSERT_EQ(2u, canvas.Ops.size());
    EXPECT_EQ((TRect{0, 0, list.ClientWidth(), list.ClientHeight()}), canvas.Ops[0].Area);
    EXPECT_EQ((TRect{0, 0, list.ClientWidth(), 0}), canvas.Ops[1].Area);
}

TEST(ListCtrlPaint, TheFocusedListMarksItsSelectedRow) {
    FixedMeasureScope measure;
    RowList list;
    ShowList(list, 5, 10);
    list.Selected = 2;
    // The mark is drawn only with the focus, and the list can have that only in the active window.
    QApplication::setActiveWindow(&list);
    list.setFocus();
    ASSERT_TRUE(list.hasFocus());
    RecordingCanvas canvas(list.ClientWidth(), list.ClientHeight());
    list.PaintTo(canvas);
    auto marks = canvas.OpsOf(CanvasOp::Kind::FocusRect);
    ASSERT_EQ(1u, marks.size());
    // Row 2 spans y 36 to 54. The mark ends one pixel short of the client width, unlike the fill
    // of the row.
    EXPECT_EQ((TRect{0, 36, list.ClientWidth() - 1, 54}), marks[0].Area);

    list.FocusRect = false;
    // A fresh canvas, because the first one still holds the mark recorded before the switch was
    // turned off.
    RecordingCanvas without(list.ClientWidth(), list.ClientHeight());
    list.PaintTo(without);
    EXPECT_TRUE(without.OpsOf(CanvasOp::Kind::FocusRect).empty());
}

TEST(ListCtrlPaint, PaintsThroughOneBitmapOfTheClientSize) {
    RowList list;
    ShowList(list, 12, 10);
    list.SetSelected(2);
    // Grabbing the widget makes it paint, so the off-screen bitmap has to be read after this line.
    const QImage shot = list.grab().toImage();
    ASSERT_NE(nullptr, list.Offscreen());
    EXPECT_EQ(list.ClientWidth(), list.Offscreen()->width());
    EXPECT_EQ(list.ClientHeight(), list.Offscreen()->height());
    // The selected row is filled with the highlight colour.
    const QRgb highlight = ColorToQColor(clHighlight, list.palette()).rgb();
    // y 2 * 18 + 9 = 45 is the middle of row 2, and x 100 lies to the right of its short text, so
    // the pixel shows the bare fill.
    EXPECT_EQ(highlight, list.Offscreen()->pixel(100, 2 * 18 + 9));
    EXPECT_EQ(highlight, shot.pixel(100, 2 * 18 + 9)) << "the bitmap is what the screen shows";
    EXPECT_NE(highlight, shot.pixel(100, 3 * 18 + 9));
    SaveScreenshot(list, "ListCtrl");
}
