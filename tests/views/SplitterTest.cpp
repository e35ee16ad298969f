// Splitters between aligned panels: drags move the border and keep both panels at their minimum,
// the drag line follows the pointer, a lost drag ends without resizing, observers hear of each
// completed drag.
#include "platform/gui/AlignLayout.h"
#include "tests/support/GuiRecordingCanvas.h"
#include "tests/support/GuiScreenshot.h"
#include "views/LxSplitter.h"
#include "views/LxSplitterVert.h"

#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Counts the calls and ignores the document passed in, so the tests check how often a splitter
// reports, not what it reports.
class CountingObserver : public view {
public:
    int Updates = 0;
    int Destroyed = 0;
    void Update(doc*) override { ++Updates; }
    void DocDestroyed(doc*) override { ++Destroyed; }
};

// `along` is the position on the drag axis and the other coordinate stays at 2, so 52 becomes (52,
// 2) side by side and (2, 52) when stacked. sendEvent delivers before it returns, so a test can
// check the effect on its next line.
void SendMouse(QWidget& target, QEvent::Type type, int along, bool vertical, Qt::MouseButton button,
               Qt::MouseButtons buttons) {
    const QPointF at = vertical ? QPointF(2, along) : QPointF(along, 2);
    QMouseEvent event(type, at, target.mapToGlobal(at), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(&target, &event);
}

void MoveWithLeftButton(QWidget& splitter, int along, bool vertical) {
    // A move is caused by no button; what makes it part of a drag is the left button among those
    // held.
    SendMouse(splitter, QEvent::MouseMove, along, vertical, Qt::NoButton, Qt::LeftButton);
}

void Release(QWidget& splitter, int along, bool vertical) {
    // The left button causes the event and is therefore no longer among those held.
    SendMouse(splitter, QEvent::MouseButtonRelease, along, vertical, Qt::LeftButton, Qt::NoButton);
}

void Press(QWidget& splitter, int along, bool vertical) {
    SendMouse(splitter, QEvent::MouseButtonPress, along, vertical, Qt::LeftButton, Qt::LeftButton);
}

// A window with a first panel of `firstSize`, a splitter after it and a fill panel, laid out by
// alignment: side by side for the vertical-line splitter, stacked for the horizontal-line one.
struct SplitWindow {
    QWidget Window;
    AlignLayout* Layout;
    QWidget* First;
    SplitterControl* Splitter;
    QWidget* Fill;
    CountingObserver Observer;

    // A `windowSize` of 0 stands for the default along the drag axis, 400 wide or 300 high. The
    // controls are created in the order they should stand in, and Realign runs once all three
    // exist.
    SplitWindow(bool vertical, int firstSize, int windowSize = 0)
        : Layout(new AlignLayout(&Window)) {
        Window.resize(vertical ? 400 : (windowSize ? windowSize : 400),
                      vertical ? (windowSize ? windowSize : 300) : 300);
        First = new QWidget(&Window);
        First->resize(vertical ? 10 : firstSize, vertical ? firstSize : 10);
        Layout->AddControl(First, vertical ? alTop : alLeft);
        if (vertical)
            Splitter = new LxSplitterVert(&Window);
        else
            Splitter = new LxSplitter(&Window);
        Fill = new QWidget(&Window);
        Layout->AddControl(Fill, alClient);
        Layout->Realign();
        Splitter->ResizeNotifier.AttachView(&Observer);
    }
    // The observer is the last member, so it dies before the window, which deletes the splitter as
    // its child. Detaching here keeps the splitter's notifier from calling an observer that is
    // gone. A test that deletes the splitter itself must set the pointer to null.
    ~SplitWindow() {
        if (Splitter)
            Splitter->ResizeNotifier.DetachView(&Observer);
    }
    // Size along the drag axis, the only one a drag should change.
    int Size(QWidget* panel, bool vertical) const {
        return vertical ? panel->height() : panel->width();
    }
};

void Colour(QWidget* panel, QColor color) {
    // A child widget does not paint its palette's window colour unless this is on, and the panels
    // could not be told apart in the screenshots.
    panel->setAutoFillBackground(true);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, color);
    panel->setPalette(palette);
}

} // namespace

TEST(SplitterDrag, MovesTheBorderAndKeepsBothPanelsAtTheirMinimum) {
    // Pointer positions are in the splitter's coordinates; it is 5 pixels thick, so a drag that
    // starts in its middle starts at 2.
    struct Case {
        const char* Name;
        bool Vertical;
        int FirstSize;
        // Pointer positions sent between the press at 2 and the release. The release repeats the
        // last one, or 2 if there is none.
        std::vector<int> Moves;
        // Expected sizes; together with the 5 pixels of the splitter they add up to the window, as
        // in 150 + 5 + 245 = 400.
        int First, Fill, Notifications;
    };
    // The border moves by the last position minus the start: {2, 80, 30} gives 100 + 28 = 128. At
    // the far end the limit is 400 - 5 - 20 = 375. A panel of 10 is already under the minimum, so
    // it stays at 10 when dragged smaller but grows by 38 to 48.
    const Case cases[] = {
        // Side by side in a 400 pixel wide window.
        {"right by 50", false, 100, {2, 52}, 150, 245, 1},
        {"left by 30", false, 100, {2, -28}, 70, 325, 1},
        {"only the last position counts", false, 100, {2, 80, 30}, 128, 267, 1},
        {"the left panel keeps 20 pixels", false, 100, {2, -200}, 20, 375, 1},
        {"the fill panel keeps 20 pixels", false, 100, {2, 1000}, 375, 20, 1},
        {"the first move is kept in range too", false, 100, {-500}, 20, 375, 1},
        {"a click without a move changes nothing", false, 100, {}, 100, 295, 0},
        {"a drag back to the start changes nothing", false, 100, {2, 60, 2}, 100, 295, 1},
        {"a panel under the minimum shrinks no further", false, 10, {2, -50}, 10, 385, 1},
        {"a panel under the minimum can grow", false, 10, {2, 40}, 48, 347, 1},
        // Stacked in a 300 pixel high window; the minimum is 30.
        {"down by 40", true, 100, {2, 42}, 140, 155, 1},
        {"up by 20", true, 100, {2, -18}, 80, 215, 1},
        {"the upper panel keeps 30 pixels", true, 100, {2, -500}, 30, 265, 1},
        {"the lower panel keeps 30 pixels", true, 100, {2, 500}, 265, 30, 1},
    };
    for (const Case& c : cases) {
        SplitWindow window(c.Vertical, c.FirstSize);
        Press(*window.Splitter, 2, c.Vertical);
        for (int at : c.Moves)
            MoveWithLeftButton(*window.Splitter, at, c.Vertical);
        Release(*window.Splitter, c.Moves.empty() ? 2 : c.Moves.back(), c.Vertical);
        EXPECT_EQ(c.First, window.Size(window.First, c.Vertical)) << c.Name;
        EXPECT_EQ(c.Fill, window.Size(window.Fill, c.Vertical)) << c.Name;
        // A drag that returns to its start still counts as completed and is reported once, whereas
        // a click without a move is not reported.
        EXPECT_EQ(c.Notifications, window.Observer.Updates) << c.Name;
        // The splitter follows the border.
        const QRect at = window.Splitter->geometry();
        // The first panel starts at 0, so its size is also the position of the splitter's near
        // edge.
        EXPECT_EQ(c.First, c.Vertical ? at.top() : at.left()) << c.Name;
        EXPECT_FALSE(window.Splitter->Dragging()) << c.Name;
    }
}

TEST(SplitterDrag, NeighbourAfterTheSplitterGivesWhatTheOtherGains) {
    // tree | splitter | list | fill: the list is the right neighbour, so the fill keeps its width.
    QWidget window;
    window.resize(600, 300);
    auto* layout = new AlignLayout(&window);
    auto* tree = new QWidget(&window);
    tree->setGeometry(0, 0, 150, 10);
    layout->AddControl(tree, alLeft);
    auto* splitter = new LxSplitter(&window);
    auto* list = new QWidget(&window);
    // The list starts far to the right of the tree and the splitter, in keeping with the order the
    // test expects after Realign.
    list->setGeometry(20000, 0, 200, 10);
    layout->AddControl(list, alLeft);
    auto* fill = new QWidget(&window);
    layout->AddControl(fill, alClient);
    layout->Realign();
    // The sizes below hold only from this start: 150 + 5 + 200 leaves 245 of the 600 pixels for
    // the fill panel.
    ASSERT_EQ(150, splitter->x());

    // No press is sent: a move with the left button held is enough to start the drag.
    MoveWithLeftButton(*splitter, 2, false);
    MoveWithLeftButton(*splitter, 500, false);
    Release(*splitter, 500, false);
    // The pointer travels 498 pixels, but the list can give only 180 before it is down to 20. The
    // tree therefore ends at 150 + 180 = 330 and the list starts at 330 + 5 = 335.
    EXPECT_EQ(330, tree->width());
    EXPECT_EQ(20, list->width());
    EXPECT_EQ(245, fill->width());
    EXPECT_EQ(335, list->x());
}

TEST(SplitterDrag, LineFollowsThePointerUntilTheRelease) {
    struct Case {
        const char* Name;
        bool Vertical;
        // The border at 100 plus the 60 pixels dragged, as thick as the splitter and as long as
        // the window's other side.
        QRect Line;
    };
    const Case cases[] = {
        {"SplitterSideBySide", false, QRect(160, 0, 5, 300)},
        {"SplitterStacked", true, QRect(0, 160, 400, 5)},
    };
    for (const Case& c : cases) {
        SplitWindow window(c.Vertical, 100);
        Colour(window.First, QColor(200, 220, 240));
        Colour(window.Fill, QColor(250, 250, 240));
        // isVisible() is true only for widgets whose window is shown, so the line can be checked
        // only in a shown window.
        window.Window.show();
        QApplication::processEvents();

        MoveWithLeftButton(*window.Splitter, 2, c.Vertical);
        MoveWithLeftButton(*window.Splitter, 62, c.Vertical);
        ASSERT_TRUE(window.Splitter->Dragging()) << c.Name;
        const QWidget* line = window.Splitter->DragLine();
        ASSERT_NE(nullptr, line) << c.Name;
        EXPECT_TRUE(line->isVisible()) << c.Name;
        EXPECT_EQ(c.Line, line->geometry()) << c.Name;
        EXPECT_EQ(60, window.Splitter->DragOffset()) << c.Name;
        // Nothing moves before the release.
        EXPECT_EQ(100, window.Size(window.First, c.Vertical)) << c.Name;
        SaveScreenshot(window.Window, QString(c.Name) + "Dragging");

        Release(*window.Splitter, 62, c.Vertical);
        // Uses the pointer taken during the drag, so the line has to be hidden at the release and
        // not deleted.
        EXPECT_FALSE(line->isVisible()) << c.Name;
        EXPECT_EQ(160, window.Size(window.First, c.Vertical)) << c.Name;
        SaveScreenshot(window.Window, QString(c.Name) + "Released");
    }
}

// Each case drags by 68, loses the drag and then still sends the release. Had the drag survived,
// the first panel would end at 168 and the observer would hear of it.
TEST(SplitterDrag, LostDragEndsWithoutResizing) {
    struct Case {
        const char* Name;
        // A plain function pointer, so the lambdas below cannot capture anything.
        void (*Lose)(SplitterControl& splitter);
    };
    const Case cases[] = {
        {"window deactivated",
         [](SplitterControl& s) {
             // The event goes straight to the splitter, so the case does not depend on the window
             // system moving the activation.
             QEvent deactivate(QEvent::WindowDeactivate);
             QApplication::sendEvent(&s, &deactivate);
         }},
        {"splitter hidden", [](SplitterControl& s) { s.hide(); }},
        {"move without the button (its release went elsewhere)",
         [](SplitterControl& s) {
             SendMouse(s, QEvent::MouseMove, 70, false, Qt::NoButton, Qt::NoButton);
         }},
        {"a new press before any release", [](SplitterControl& s) { Press(s, 70, false); }},
        {"ended by its owner", [](SplitterControl& s) { s.CancelDrag(); }},
    };
    for (const Case& c : cases) {
        SplitWindow window(false, 100);
        // The window is shown so that hiding the splitter is a real change from visible to hidden.
        window.Window.show();
        QApplication::processEvents();
        MoveWithLeftButton(*window.Splitter, 2, false);
        MoveWithLeftButton(*window.Splitter, 70, false);
        ASSERT_TRUE(window.Splitter->Dragging()) << c.Name;

        c.Lose(*window.Splitter);
        EXPECT_FALSE(window.Splitter->Dragging()) << c.Name;
        EXPECT_FALSE(window.Splitter->DragLine()->isVisible()) << c.Name;
        // The late release must find no drag to complete. After the new press it counts as a click
        // without a move, which is not reported either.
        Release(*window.Splitter, 70, false);
        EXPECT_EQ(100, window.First->width()) << c.Name;
        EXPECT_EQ(0, window.Observer.Updates) << c.Name;
    }
}

TEST(SplitterDrag, DoesNothingWithoutTwoTouchingNeighbours) {
    struct Case {
        const char* Name;
        bool HideFill;
        bool MoveFill;
    };
    const Case cases[] = {
        {"the panel after it is hidden", true, false},
        {"the panel after it does not touch it", false, true},
    };
    for (const Case& c : cases) {
        QWidget window;
        window.resize(400, 300);
        auto* tree = new QWidget(&window);
        tree->setGeometry(0, 0, 100, 300);
        auto* splitter = new LxSplitter(&window);
        splitter->setGeometry(100, 0, 5, 300);
        auto* fill = new QWidget(&window);
        // The splitter covers 100 to 104, so a panel at 105 touches it and one at 110 leaves a gap
        // of 5 pixels.
        fill->setGeometry(c.MoveFill ? 110 : 105, 0, 200, 300);
        // This window is never shown, so isVisible() is false for every panel in it; only the
        // explicit hide() sets this one apart. Drags in the tests above work in windows that are
        // not shown.
        if (c.HideFill)
            fill->hide();
        CountingObserver observer;
        splitter->ResizeNotifier.AttachView(&observer);

        MoveWithLeftButton(*splitter, 2, false);
        MoveWithLeftButton(*splitter, 50, false);
        EXPECT_FALSE(splitter->Dragging()) << c.Name;
        Release(*splitter, 50, false);
        EXPECT_EQ(100, tree->width()) << c.Name;
        EXPECT_EQ(0, observer.Updates) << c.Name;
        // The observer is destroyed before the window and its splitter, so it has to be detached
        // while both still exist.
        splitter->ResizeNotifier.DetachView(&observer);
    }
}

TEST(SplitterDrag, ObserversHearWhenTheSplitterIsDestroyed) {
    SplitWindow window(false, 100);
    // Deleting a child also takes it out of its parent, so the window does not delete it a second
    // time.
    delete window.Splitter;
    window.Splitter = nullptr;
    EXPECT_EQ(1, window.Observer.Destroyed);
}

// Paint is called directly with a recording canvas, so the check covers the drawing calls and
// needs neither a window nor a screen.
TEST(LxSplitterPaint, ShadowOnTheLeftEdgeHighlightOnTheRight) {
    LxSplitter splitter;
    splitter.resize(5, 40);
    RecordingCanvas canvas(5, 40);
    splitter.Paint(canvas);
    const auto lines = canvas.OpsOf(CanvasOp::Kind::Line);
    // Stops the test here if the count is wrong, because the lines are indexed below.
    ASSERT_EQ(2u, lines.size());
    EXPECT_EQ(TRect({0, 0, 0, 40}), lines[0].Area);
    EXPECT_EQ(clBtnShadow, lines[0].Color);
    // The last column of a splitter 5 pixels wide is 5 - 1 = 4.
    EXPECT_EQ(TRect({4, 0, 4, 40}), lines[1].Area);
    EXPECT_EQ(clBtnHighlight, lines[1].Color);
}
