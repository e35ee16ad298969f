// Panels placed by alignment: the order of the edges, the order by position within one edge,
// hidden and unaligned panels, too little room, and the layout following its window.
#include "platform/gui/AlignLayout.h"
#include "tests/support/GuiScreenshot.h"

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Start serves two purposes: its position sorts panels that share an edge, and its width or height
// is the thickness the panel keeps. The other dimension is replaced by the room available, so a
// top panel's width of 10 becomes 400.
struct Panel {
    const char* Name;
    TAlign Align;
    QRect Start;
    bool Hidden = false;
};

// Rectangles are compared as text so that a failure prints readable numbers.
std::string Text(const QRect& r) {
    std::ostringstream out;
    out << "(" << r.x() << ", " << r.y() << ", " << r.width() << " x " << r.height() << ")";
    return out.str();
}

// A window of the given size holding the panels in the order given, laid out once.
struct PanelWindow {
    // Must stay the first member: members are built in the order they are declared, and the layout
    // is created on this window. The window is also the parent of the panels and deletes them, so
    // the pointers below are good only as long as this object lives.
    QWidget Window;
    AlignLayout* Layout;
    // Holds hidden panels too, so an index here matches the index in the list given to the
    // constructor.
    std::vector<QWidget*> Panels;

    PanelWindow(int width, int height, const std::vector<Panel>& panels)
        : Layout(new AlignLayout(&Window)) {
        Window.resize(width, height);
        for (const Panel& panel : panels) {
            auto* widget = new QWidget(&Window);
            widget->setObjectName(panel.Name);
            widget->setGeometry(panel.Start);
            // While the window has not been shown, none of its panels is visible, yet only those
            // hidden here may be left out. The layout therefore has to tell an explicitly hidden
            // panel from one that merely waits for its window.
            if (panel.Hidden)
                widget->hide();
            Layout->AddControl(widget, panel.Align);
            Panels.push_back(widget);
        }
        // Called directly because the window is not shown yet and most tests read the geometry
        // right after construction.
        Layout->Realign();
    }
};

// Paints each panel in its own colour and saves the window for a person to look at.
void SaveColouredScreenshot(QWidget& window, const QString& name) {
    const QColor colors[] = {QColor(230, 120, 100), QColor(120, 190, 120), QColor(110, 150, 220),
                             QColor(220, 200, 90),  QColor(180, 130, 200), QColor(120, 200, 200)};
    int i = 0;
    for (QWidget* child : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // A plain child widget otherwise lets its parent's background show through, and the
        // palette colour would not be seen.
        child->setAutoFillBackground(true);
        QPalette palette = child->palette();
        palette.setColor(QPalette::Window, colors[i++ % 6]);
        child->setPalette(palette);
    }
    SaveScreenshot(window, name);
}

} // namespace

TEST(AlignLayout, PlacesPanelsByAlignmentAndPosition) {
    struct Case {
        const char* Name;
        std::vector<Panel> Panels;
        // One rectangle for each panel, in the order of Panels and not in the order on the screen.
        std::vector<QRect> Expected;
    };
    // In the second row, top 30 and bottom 20 are taken over the full width, which leaves 300 - 50
    // = 250 in height; left 50 and right 60 then leave the fill panel 400 - 110 = 290. In the row
    // with too little room, the right panel still ends at the right edge, 400 - 200 = 200, and
    // overlaps the left one. The fill panel gets width 0 there, not the -100 that plain
    // subtraction would give.
    const Case cases[] = {
        {"a fill panel alone takes the whole window",
         {{"fill", alClient, QRect(5, 5, 10, 10)}},
         {QRect(0, 0, 400, 300)}},
        {"top and bottom first, then left and right, the fill panel in the middle",
         {{"fill", alClient, QRect()},
          {"right", alRight, QRect(0, 0, 60, 10)},
          {"left", alLeft, QRect(0, 0, 50, 10)},
          {"bottom", alBottom, QRect(0, 0, 10, 20)},
          {"top", alTop, QRect(0, 0, 10, 30)}},
         {QRect(50, 30, 290, 250), QRect(340, 30, 60, 250), QRect(0, 30, 50, 250),
          QRect(0, 280, 400, 20), QRect(0, 0, 400, 30)}},
        {"top panels stack in the order of their position, not of their adding",
         {{"lower", alTop, QRect(0, 50, 10, 10)}, {"upper", alTop, QRect(0, 0, 10, 20)}},
         {QRect(0, 20, 400, 10), QRect(0, 0, 400, 20)}},
        {"the lowest bottom panel goes to the bottom edge",
         {{"higher", alBottom, QRect(0, 90, 10, 10)}, {"lowest", alBottom, QRect(0, 200, 10, 20)}},
         {QRect(0, 270, 400, 10), QRect(0, 280, 400, 20)}},
        {"the rightmost right panel goes to the right edge",
         {{"inner", alRight, QRect(100, 0, 40, 10)}, {"outer", alRight, QRect(300, 0, 30, 10)}},
         {QRect(330, 0, 40, 300), QRect(370, 0, 30, 300)}},
        {"a panel placed far right lines up after the other left panels",
         {{"far", alLeft, QRect(10000, 0, 5, 10)},
          {"tree", alLeft, QRect(0, 0, 100, 10)},
          {"fill", alClient, QRect()}},
         {QRect(100, 0, 5, 300), QRect(0, 0, 100, 300), QRect(105, 0, 295, 300)}},
        {"panels at the same position keep the order they were added in",
         {{"first", alTop, QRect(0, 0, 10, 10)}, {"second", alTop, QRect(0, 0, 10, 15)}},
         {QRect(0, 0, 400, 10), QRect(0, 10, 400, 15)}},
        {"a hidden panel takes no space and keeps its bounds",
         {{"hidden", alTop, QRect(7, 8, 9, 40), true}, {"fill", alClient, QRect()}},
         {QRect(7, 8, 9, 40), QRect(0, 0, 400, 300)}},
        {"an unaligned panel stays where it was put",
         {{"free", alNone, QRect(33, 44, 55, 66)}, {"top", alTop, QRect(0, 0, 10, 25)}},
         {QRect(33, 44, 55, 66), QRect(0, 0, 400, 25)}},
        {"side panels wider than the window keep their width, the fill panel gets nothing",
         {{"left", alLeft, QRect(0, 0, 300, 10)},
          {"right", alRight, QRect(0, 0, 200, 10)},
          {"fill", alClient, QRect()}},
         {QRect(0, 0, 300, 300), QRect(200, 0, 200, 300), QRect(300, 0, 0, 300)}},
        {"two fill panels share the same space",
         {{"a", alClient, QRect()}, {"top", alTop, QRect(0, 0, 1, 100)}, {"b", alClient, QRect()}},
         {QRect(0, 100, 400, 200), QRect(0, 0, 400, 100), QRect(0, 100, 400, 200)}},
    };
    for (const Case& c : cases) {
        // Each row gets a window of its own, so no geometry carries over from the row before.
        PanelWindow window(400, 300, c.Panels);
        // Must stop the test on a mismatch, because the loop uses one index for both lists.
        ASSERT_EQ(c.Expected.size(), window.Panels.size()) << c.Name;
        for (size_t i = 0; i < c.Expected.size(); ++i)
            EXPECT_EQ(Text(c.Expected[i]), Text(window.Panels[i]->geometry()))
                << c.Name << ": panel " << c.Panels[i].Name;
    }
}

// After the constructor nothing calls Realign here; the layout has to notice resizing, hiding and
// showing by itself.
TEST(AlignLayout, FollowsTheWindowAndPanelsShownOrHidden) {
    PanelWindow window(400, 300,
                       {{"top", alTop, QRect(0, 0, 10, 40)},
                        {"tree", alLeft, QRect(0, 0, 120, 10)},
                        {"fill", alClient, QRect()}});
    QWidget* top = window.Panels[0];
    QWidget* fill = window.Panels[2];
    window.Window.show();
    // Layout requests wait in the event queue, so the events are processed after each change and
    // before the geometry is read.
    QApplication::processEvents();

    window.Window.resize(500, 200);
    QApplication::processEvents();
    // Width 500 - 120 and height 200 - 40.
    EXPECT_EQ(Text(QRect(120, 40, 380, 160)), Text(fill->geometry()));

    top->hide();
    QApplication::processEvents();
    // The 40 pixels of the hidden panel go to the fill panel.
    EXPECT_EQ(Text(QRect(120, 0, 380, 200)), Text(fill->geometry()));

    top->show();
    QApplication::processEvents();
    // The panel comes back with its old height of 40 but with the width the window has now.
    EXPECT_EQ(Text(QRect(0, 0, 500, 40)), Text(top->geometry()));
    EXPECT_EQ(Text(QRect(120, 40, 380, 160)), Text(fill->geometry()));
    SaveColouredScreenshot(window.Window, "AlignLayout");
}

// Thickness is read from the panel's present size, not from the one it was added with. This lets a
// user's change to a panel survive the next layout.
TEST(AlignLayout, ResizedPanelKeepsItsNewSizeWhenRealigned) {
    PanelWindow window(400, 300,
                       {{"tree", alLeft, QRect(0, 0, 120, 10)},
                        {"list", alLeft, QRect(0, 0, 80, 10)},
                        {"fill", alClient, QRect()}});
    window.Panels[0]->resize(150, 10);
    // Before this call the list still stands at x 120, underneath the widened tree. It moves to
    // 150, and the fill panel starts at 150 + 80 = 230 with the remaining 170.
    window.Layout->Realign();
    EXPECT_EQ(Text(QRect(0, 0, 150, 300)), Text(window.Panels[0]->geometry()));
    EXPECT_EQ(Text(QRect(150, 0, 80, 300)), Text(window.Panels[1]->geometry()));
    EXPECT_EQ(Text(QRect(230, 0, 170, 300)), Text(window.Panels[2]->geometry()));
}

TEST(AlignLayout, SizeHintGivesEveryAlignedPanelItsSize) {
    PanelWindow window(400, 300,
                       {{"top", alTop, QRect(0, 0, 10, 30)},
                        {"bottom", alBottom, QRect(0, 0, 10, 20)},
                        {"left", alLeft, QRect(0, 0, 50, 10)},
                        {"right", alRight, QRect(0, 0, 60, 10)},
                        {"fill", alClient, QRect()}});
    // The fill panel asks for 70 x 80.
    window.Panels[4]->setMinimumSize(70, 80);
    // A plain widget has no size hint of its own; equal minimum and maximum sizes give the layout
    // a definite size to ask for.
    window.Panels[4]->setMaximumSize(70, 80);
    // Side panels add to the width and top and bottom panels to the height, which makes 180 x 130.
    EXPECT_EQ(QSize(50 + 60 + 70, 30 + 20 + 80), window.Layout->sizeHint());
    // The minimum stays at zero, so the panels never stop the window from being made smaller than
    // they need.
    EXPECT_EQ(QSize(0, 0), window.Layout->minimumSize());
}
