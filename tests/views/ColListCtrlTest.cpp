// Lists with columns: the header's sections are the columns, cells are clipped to them, the
// sections are fitted to the client width, and a resize by the user keeps the total width.
#include "platform/gui/Hints.h"
#include "services/core/Block.h"
#include "tests/support/GuiRecordingCanvas.h"
#include "tests/views/TestLists.h"
#include "views/ListLayout.h"
#include "views/ListPanel.h"

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

#include <numeric>

namespace {

// A panel with a header around a test list, shown at the given size, default columns applied:
// Name (100 px), Start (50), Length (50); the column "Hidden" has no section.
template <typename List> struct Shown {
    // The rows and the size are set before the columns are loaded, so the default widths are
    // fitted to the client width the test asked for. Loading without a stored block means the
    // defaults: at 400 px the sections become 200, 100 and 100, the numbers many tests below build
    // on.
    explicit Shown(int width, int rows = 5, int height = 200) {
        List_->Count = rows;
        Panel.resize(width, height);
        Panel.show();
        LoadColumnLayout(List_);
    }
    // Must stay declared before Panel: members are initialised in this order, and the panel's
    // initialiser is given this pointer. Nothing here deletes the list, because the panel deletes
    // it together with itself.
    List* List_ = new List;
    ListPanel Panel{nullptr, nullptr, List_, nullptr, true};

    // Reads the widths in display order, left to right, so a column without a section has no
    // entry.
    std::vector<int> Widths() const {
        std::vector<int> widths;
        for (int i = 0; i < List_->Header->Sections.Count(); ++i)
            widths.push_back(List_->Header->Sections[i]->Width());
        return widths;
    }
    // Replaces the sections by bare ones without captions. The widths need not add up to the
    // client width; the tests that want them fitted call FitColumns afterwards.
    void SetWidths(const std::vector<int>& widths) {
        THeaderSections& sections = List_->Header->Sections;
        sections.Clear();
        for (int w : widths) {
            THeaderSection* s = sections.Add();
            s->SetWidth(w);
        }
    }
};

int Sum(const std::vector<int>& widths) {
    return std::accumulate(widths.begin(), widths.end(), 0);
}

} // namespace

TEST(ColListCtrlLayout, DefaultColumnsAreSectionsOfFivePixelsPerUnitFittedToTheWidth) {
    Shown<TestColList> shown(400);
    const ColListCtrl& list = *shown.List_;
    ASSERT_EQ(3, list.ColumnCount());
    // The entries are column ids in the order of the sections. Id 1 is missing because it belongs
    // to the column without a section.
    EXPECT_EQ((std::vector<int>{0, 2, 3}), list.DisplayOrder);
    EXPECT_EQ("Name", list.Header->Sections[0]->Text);
    EXPECT_EQ("Start", list.Header->Sections[1]->Text);
    // 100 : 50 : 50 stretched to 400 pixels.
    EXPECT_EQ((std::vector<int>{200, 100, 100}), shown.Widths());
    EXPECT_FALSE(list.Header->Sections[0]->AllowClick);
}

// Checks the widths after a fit, and also the largest width each section may then be dragged to.
TEST(ColListCtrlLayout, FitColumnsScalesToTheClientWidth) {
    struct Case {
        const char* Name;
        std::vector<int> Before;
        int ClientWidth;
        std::vector<int> After;
    };
    // With {100, 50, 50} at 301 px the exact shares are 150.5, 75.25 and 75.25; the first two
    // round to 151 and 75, and the last gets what is left, 75. With {300, 8, 100} at 500 px the 8
    // stays, and the other 492 px are split 300 : 100 into 369 and 123. With {200, 10, 90} at 60
    // px the middle share of 2 is raised to 5, so the last gets 60 - 40 - 5 = 15 instead of 18.
    const Case cases[] = {
        {"doubling", {100, 50, 50}, 400, {200, 100, 100}},
        {"rounding goes to the last section", {100, 50, 50}, 301, {151, 75, 75}},
        {"narrow sections keep their width above 300 px in total",
         {300, 8, 100},
         500,
         {369, 8, 123}},
        {"narrow sections scale up to 300 px in total", {290, 8}, 596, {580, 16}},
        {"no section ends narrower than 5 px", {200, 10, 90}, 60, {40, 5, 15}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // A new list for each case, since a list remembers widths from before it was squeezed and
        // could carry them into the next case.
        Shown<TestColList> shown(c.ClientWidth);
        shown.SetWidths(c.Before);
        shown.List_->FitColumns();
        EXPECT_EQ(c.After, shown.Widths());
        EXPECT_EQ(c.ClientWidth, Sum(shown.Widths()));
        const THeaderSections& sections = shown.List_->Header->Sections;
        // The loop stops before the last section, which has no right neighbour to take from. After
        // the doubling case the first section may grow to 200 + 100 - 5 = 295, which leaves its
        // neighbour 5 px.
        for (int i = 0; i + 1 < sections.Count(); ++i)
            EXPECT_EQ(c.After[size_t(i)] + c.After[size_t(i + 1)] - 5, sections[i]->MaxWidth())
                << "a section may grow only at its neighbour's expense";
        EXPECT_EQ(10000, sections[sections.Count() - 1]->MaxWidth());
    }
}

// A fit with needs starts from the plain proportional widths and then moves pixels to the columns
// that fell below their need.
TEST(ColListCtrlLayout, AFitKeepsWhatAColumnNeedsWhileTheOthersCanGiveIt) {
    struct Case {
        const char* Name;
        std::vector<int> Before;
        // What the Name, Start and Length columns need.
        std::vector<int> Needs;
        int ClientWidth;
        std::vector<int> After;
    };
    // Second case traced: 100 : 50 : 50 scaled to 100 px gives 50, 25, 25, so the last lacks 25 of
    // its 50. The others have 45 and 20 above their 5 px and give 17 and 8, which leaves 33 and
    // 17. In the case with needs 90 and 40, the 40 is met first by taking 10 and 5; the 90 then
    // stays unmet, as the middle column could give only 15 more. With two needs of 40 at 60 px,
    // the first takes 10 from the middle one, and the last may not take from its equal.
    const Case cases[] = {
        {"wide enough: scaled as without a need", {100, 50, 50}, {0, 0, 50}, 400, {200, 100, 100}},
        {"narrower: the others give in proportion to what they have above 5 px",
         {100, 50, 50},
         {0, 0, 50},
         100,
         {33, 17, 50}},
        {"a need counts up to the width the user left",
         {100, 50, 30},
         {0, 0, 50},
         100,
         {47, 23, 30}},
        {"too narrow for the need: all scaled", {100, 50, 50}, {0, 0, 50}, 40, {20, 10, 10}},
        {"the smaller need first, also from a larger need that cannot be met",
         {100, 50, 50},
         {90, 0, 40},
         100,
         {40, 20, 40}},
        {"equal needs never take from each other", {100, 50, 50}, {40, 0, 40}, 60, {40, 5, 15}},
        {"no need: scaled", {100, 50, 50}, {0, 0, 0}, 100, {50, 25, 25}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Shown<TestColList> shown(c.ClientWidth);
        std::vector<ColInfo>& columns = shown.List_->Columns;
        // Needs belong to columns, not to sections, so they are stored by column id: 0, 2 and 3,
        // skipping the one that has no section.
        columns[0].NeededWidth = c.Needs[0];
        columns[2].NeededWidth = c.Needs[1];
        columns[3].NeededWidth = c.Needs[2];
        shown.SetWidths(c.Before);
        shown.List_->FitColumns();
        EXPECT_EQ(c.After, shown.Widths());
        EXPECT_EQ(c.ClientWidth, Sum(shown.Widths()));
    }
}

// The need is the larger of the caption's width and the longest text's width, each with its
// margin. The default width in units of 5 px is the need rounded up, so that the column is not
// narrower than its need.
TEST(ColListCtrlLayout, AFittedColumnIsAsWideAsItsCaptionAndTextsNeed) {
    // Has to be in place before the list is shown, because the columns are measured while Shown is
    // being built.
    FixedMeasureScope fixed;
    struct Probe : TestColList {
        void SetupColumns() override {
            // 8 px per character: the caption needs 4 * 8 + 9, the longest text 6 * 8 + 5 + 18.
            AddFittedColumn("Time", {"1:00", "999:59"}, 18);
            AddFittedColumn("Time span (0 - 24 h)", {});
        }
    };
    Shown<Probe> shown(400);
    // The caption needs 41 and the longest text 71, so the text decides. 71 / 5 is 14.2, which
    // makes 15 units.
    EXPECT_EQ(71, shown.List_->Columns[0].NeededWidth);
    EXPECT_EQ(15, shown.List_->Columns[0].WidthUnits);
    // Without texts the caption alone counts: 20 characters * 8 + 9 = 169, and 169 / 5 = 33.8
    // makes 34 units.
    EXPECT_EQ(169, shown.List_->Columns[1].NeededWidth);
    EXPECT_EQ(34, shown.List_->Columns[1].WidthUnits);
}

// In the normal mode a drag changes two sections and leaves the rest alone; with free widths it
// changes one, and the release then fits them all. In the free case that narrows, 200 : 60 : 100
// adds up to 360 and is stretched to 222, 67 and 111.
TEST(ColListCtrlLayout, DraggingADividerMovesPixelsToTheNeighbour) {
    struct Case {
        const char* Name;
        int Divider;
        int DragBy;
        bool FreeWidths;
        std::vector<int> After;
        // Where the divider is grabbed, from its exact place.
        int Grip = 0;
    };
    // Sections start at 200, 100, 100 (dividers at x = 200, 300, 400).
    const Case cases[] = {
        {"widen the first", 0, 30, false, {230, 70, 100}},
        {"narrow the second", 1, -40, false, {200, 60, 140}},
        {"the neighbour keeps 5 px", 0, 500, false, {295, 5, 100}},
        {"the last section cannot be dragged", 2, -50, false, {200, 100, 100}},
        // The first grows to 230 alone; the end of the drag fits 230 : 100 : 100 to 400.
        {"free widths: the dragged section grows, then all are fitted", 0, 30, true, {214, 93, 93}},
        {"free widths: narrowing works the same way", 1, -40, true, {222, 67, 111}},
        {"grabbed beside the divider and let go unmoved", 0, 0, false, {200, 100, 100}, -2},
        {"grabbed right of the divider and let go unmoved", 1, 0, false, {200, 100, 100}, 3},
        {"grabbed beside the divider, it follows the pointer", 0, 30, false, {230, 70, 100}, -3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Shown<TestColList> shown(400);
        shown.List_->FreeSectionWidths = c.FreeWidths;
        THeaderControl* header = shown.List_->Header;
        // The grip shifts the press and the moves alike, so a correct drag depends only on the
        // distance travelled. If the section's edge jumped to the pointer instead, the cases with
        // a grip and no movement would change the widths.
        const int x = header->Sections[c.Divider]->Right() + c.Grip;
        QTest::mousePress(header, Qt::LeftButton, {}, QPoint(x, 8));
        // The pointer goes halfway first, so the widths must also come out right when a drag
        // arrives in several moves.
        QTest::mouseMove(header, QPoint(x + c.DragBy / 2, 8));
        QTest::mouseMove(header, QPoint(x + c.DragBy, 8));
        QTest::mouseRelease(header, Qt::LeftButton, {}, QPoint(x + c.DragBy, 8));
        EXPECT_EQ(400, Sum(shown.Widths())) << "the total stays the client width";
        EXPECT_EQ(c.After, shown.Widths());
    }
}

// Below 15 px three sections of at least 5 px no longer fit, and the proportions are lost from the
// visible widths. Coming back exactly therefore requires the list to keep the widths from before
// the squeeze and to fit from those, not from the last fitted ones.
TEST(ColListCtrlLayout, SqueezedNarrowAndWidenedAgainEveryColumnComesBack) {
    struct Case {
        const char* Name;
        std::vector<int> Start; // at 400 px
        std::vector<int> NarrowWidths;
        int WideWidth;
        std::vector<int> After;
    };
    const Case cases[] = {
        {"straight to 12 px and back", {200, 100, 100}, {12}, 400, {200, 100, 100}},
        {"in steps down to nothing and back",
         {200, 100, 100},
         {300, 150, 60, 20, 7, 0},
         400,
         {200, 100, 100}},
        {"back wider than before", {200, 100, 100}, {12}, 800, {400, 200, 200}},
        {"narrow columns come back at their width", {380, 10, 10}, {40, 12}, 400, {380, 10, 10}},
        {"squeezed, stretched, squeezed again", {250, 50, 100}, {12, 900, 30}, 400, {250, 50, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Shown<TestColList> shown(400);
        shown.SetWidths(c.Start);
        // The starting widths add up to 400 already, so this fit must leave them as they are.
        shown.List_->FitColumns();
        ASSERT_EQ(c.Start, shown.Widths());
        for (int narrow : c.NarrowWidths) {
            shown.Panel.resize(narrow, 200);
            // Lets pending resize and layout events arrive, so that the fit works with the new
            // client width.
            QApplication::processEvents();
            shown.List_->FitColumns();
            for (int width : shown.Widths())
                EXPECT_GE(width, 5) << "at " << narrow << " px";
        }
        // What is stored while the list is squeezed is what the user gave the columns.
        Block stored;
        SaveColumnLayout(shown.List_, stored);

        shown.Panel.resize(c.WideWidth, 200);
        QApplication::processEvents();
        shown.List_->FitColumns();
        EXPECT_EQ(c.After, shown.Widths());

        // A second list, already at the wide size, starts with the default columns and then takes
        // the stored ones. It must reach the same widths as the first list, which shows that the
        // squeezed widths were not what was stored.
        Shown<TestColList> next(c.WideWidth);
        std::uint32_t position = 0;
        LoadColumnLayout(next.List_, &stored, position);
        EXPECT_EQ(c.After, next.Widths()) << "stored and loaded at the wide size";
    }
}

TEST(ColListCtrlLayout, FreeWidthsLetACollapsedSectionBeWidenedByDragging) {
    Shown<TestColList> shown(400);
    ColListCtrl& list = *shown.List_;
    list.FreeSectionWidths = true;
    // These add up to 400, so the fit has nothing to scale and the 5 px section stays collapsed.
    shown.SetWidths({250, 5, 145});
    list.FitColumns();
    ASSERT_EQ((std::vector<int>{250, 5, 145}), shown.Widths()) << "a narrow section is kept";
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(10000, list.Header->Sections[i]->MaxWidth()) << "fitting caps no section";

    THeaderControl* header = list.Header;
    // The right edge of the collapsed section is at 250 + 5 = 255, only 5 px from the divider on
    // its left; the press must take hold of this section and not of the first. Moving to 300 adds
    // 45 px and makes it 50 wide, 445 in total before the final fit.
    QTest::mousePress(header, Qt::LeftButton, {}, QPoint(255, 8));
    QTest::mouseMove(header, QPoint(280, 8));
    QTest::mouseMove(header, QPoint(300, 8));
    QTest::mouseRelease(header, Qt::LeftButton, {}, QPoint(300, 8));
    // 250 : 50 : 145 fitted to 400 pixels.
    EXPECT_EQ((std::vector<int>{225, 45, 130}), shown.Widths());
}

TEST(ColListCtrlLayout, ColumnAtXIsStrictlyInsideASection) {
    Shown<TestColList> shown(400); // sections 0..200, 200..300, 300..400
    struct Case {
        int X, Column;
    };
    // Both edges of a section are outside it: 0 and 200 give -1, while 1, 199 and 201 give a
    // column. Past the last section there is no column either.
    const Case cases[] = {{0, -1}, {1, 0}, {199, 0}, {200, -1}, {201, 1}, {399, 2}, {450, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(c.Column, shown.List_->ColumnAtX(c.X)) << "x = " << c.X;

    TestColList bare;
    EXPECT_EQ(0, bare.ColumnAtX(1234)) << "a list without header has one column everywhere";
    EXPECT_EQ(1, bare.ColumnCount());
}

// The clip ends one pixel before the section's right edge, at 199 for a section ending at 200,
// which keeps cell text off the column line. Rows are 18 px high.
TEST(ColListCtrlPaint, EachCellIsDrawnInsideItsSectionLessTheColumnLine) {
    FixedMeasureScope measure;
    Shown<TestColList> shown(400, 2);
    TestColList& list = *shown.List_;
    RecordingCanvas canvas(list.ClientWidth(), list.ClientHeight());
    list.PaintTo(canvas);

    struct Expected {
        const char* Text;
        TRect Clip;
    };
    // Display position i shows the column id DisplayOrder[i]: 0, 2, 3.
    const Expected expected[] = {
        {"r0c0", {0, 0, 199, 18}},  {"r0c2", {200, 0, 299, 18}},  {"r0c3", {300, 0, 399, 18}},
        {"r1c0", {0, 18, 199, 36}}, {"r1c2", {200, 18, 299, 36}}, {"r1c3", {300, 18, 399, 36}},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.Text);
        const CanvasOp* op = canvas.FindText(e.Text);
        ASSERT_NE(nullptr, op);
        EXPECT_EQ(e.Clip, op->Clip);
    }
    // Two rows of three sections: the column without a section is not drawn at all.
    EXPECT_EQ(6u, canvas.Texts().size());
    // The clip is given back after the row, so the closing fill covers the whole rest.
    const CanvasOp closing = canvas.OpsOf(CanvasOp::Kind::FillRect).back();
    EXPECT_EQ((TRect{0, 0, 400, list.ClientHeight()}), closing.Clip);
}

TEST(ColListCtrlPaint, ColumnLinesRunAlongTheSectionsRightEdges) {
    FixedMeasureScope measure;
    // The header takes 16 px of the panel, which leaves exactly 36 for the list.
    Shown<TestColList> shown(400, 2, 36 + 16); // the list is two rows high
    TestColList& list = *shown.List_;
    ASSERT_EQ(36, list.height());
    RecordingCanvas canvas(list.ClientWidth(), list.ClientHeight());
    list.PaintTo(canvas);
    std::vector<TRect> lines;
    // Only vertical lines have equal left and right ends; others are dropped. The comparison below
    // also fixes the order: section by section, each from top to bottom.
    for (const CanvasOp& op : canvas.OpsOf(CanvasOp::Kind::Line))
        if (op.Area.Left == op.Area.Right)
            lines.push_back(op.Area);
    // y = 0, 18 and 36 (the loop runs while y is not below the control's height).
    const std::vector<TRect> expected = {
        {199, 0, 199, 18}, {199, 18, 199, 36}, {199, 36, 199, 54},
        {299, 0, 299, 18}, {299, 18, 299, 36}, {299, 36, 299, 54},
        {399, 0, 399, 18}, {399, 18, 399, 36}, {399, 36, 399, 54},
    };
    EXPECT_EQ(expected, lines);
}

// The separator takes the last pixel row of the 18, so the cell's clip ends at 17.
TEST(ColListCtrlPaint, ARowWithASeparatorClipsItsCellsOnePixelShort) {
    FixedMeasureScope measure;
    Shown<TestColList> shown(400, 1);
    TestColList& list = *shown.List_;
    list.RowLines = true;
    RecordingCanvas canvas(list.ClientWidth(), list.ClientHeight());
    list.PaintTo(canvas);
    ASSERT_NE(nullptr, canvas.FindText("r0c0"));
    EXPECT_EQ((TRect{0, 0, 199, 17}), canvas.FindText("r0c0")->Clip);
}

TEST(ColListCtrlMouse, APressReportsTheDisplayColumnAndRow) {
    struct Case {
        const char* Name;
        QPoint At;
        std::pair<int, int> Cell;
        int Selected;
    };
    // Column and row are found separately: y 20 and 40 lie in rows 1 and 2 of 18 px each. A press
    // on a divider has no column but still selects its row, while one below the three rows has a
    // column but no row and leaves the selection at 0.
    const Case cases[] = {
        {"a cell", {250, 20}, {1, 1}, 1},
        {"on a divider", {200, 40}, {-1, 2}, 2},
        {"below the rows", {50, 150}, {0, -1}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Shown<TestColList> shown(400, 3);
        // A known starting row, so that the previous selection can be checked to be 0 after the
        // press.
        shown.List_->Selected = 0;
        QTest::mouseClick(shown.List_->viewport(), Qt::LeftButton, {}, c.At);
        ASSERT_EQ(1u, shown.List_->CellPresses.size());
        EXPECT_EQ(c.Cell, shown.List_->CellPresses[0]);
        EXPECT_EQ(c.Selected, shown.List_->Selected);
        EXPECT_EQ(0, shown.List_->PrevSelected);
    }
}

TEST(ColListCtrlHints, ACellWithAHintShowsItsFullText) {
    Shown<TestColList> shown(400, 3);
    TestColList& list = *shown.List_;
    // The test list codes a cell as row * 10 + column, here row 1, column 2. The column is the
    // display position, unlike in the painted texts, where the number after the c is the column
    // id.
    list.HintCells = {1 * 10 + 2};
    QWidget* client = list.viewport();

    QTest::mouseMove(client, QPoint(350, 20)); // row 1, display column 2
    EXPECT_EQ("full text of r1c2", ControlHint(client));
    EXPECT_EQ(1, list.HintRow);
    EXPECT_EQ(2, list.HintColumn);

    QTest::mouseMove(client, QPoint(50, 20)); // row 1, column 0: no hint
    EXPECT_EQ("", ControlHint(client));

    // Goes back to the cell with a hint first, so that leaving the rows has a hint to clear.
    QTest::mouseMove(client, QPoint(350, 20));
    QTest::mouseMove(client, QPoint(350, 150)); // below the rows
    EXPECT_EQ("", ControlHint(client));
    EXPECT_EQ(-1, list.HintRow);
}

// Shown is not used here because it builds the list and the panel together, and this flag is set
// on the list before the panel exists.
TEST(ColListCtrlHeader, SectionClicksReachTheViewOnlyWhenKept) {
    for (bool keep : {false, true}) {
        SCOPED_TRACE(keep ? "header clicks kept" : "header clicks off");
        TestColList* list = new TestColList;
        list->KeepHeaderClicks = keep;
        ListPanel panel(nullptr, nullptr, list, nullptr, true);
        panel.resize(400, 200);
        panel.show();
        LoadColumnLayout(list);
        // x = 250 is the middle of the second section, far from the dividers at 200 and 300, so
        // the press counts as a click and not as a drag.
        QTest::mouseClick(list->Header, Qt::LeftButton, {}, QPoint(250, 8));
        EXPECT_EQ(keep ? std::vector<int>{1} : std::vector<int>{}, list->ClickedSections);
    }
}

// The parts are stacked without gaps: 24 px of bar and 16 px of header put the list at 40 and
// leave it 200 - 40 = 160.
TEST(ListPanel, StacksTheTopBarTheHeaderAndTheList) {
    auto* list = new TestColList;
    auto* bar = new QWidget;
    bar->setFixedHeight(24);
    ListPanel panel(nullptr, nullptr, list, bar, true);
    panel.resize(300, 200);
    panel.show();
    EXPECT_EQ(0, bar->y());
    EXPECT_EQ(24, panel.Header->y());
    EXPECT_EQ(16, panel.Header->height());
    EXPECT_EQ(40, list->y());
    EXPECT_EQ(160, list->height());
    EXPECT_EQ(4u, list->Columns.size()) << "the panel asks the list for its columns";
}

TEST(ListPanel, DeletingThePanelDeletesItsHeaderAndList) {
    auto* panel = new ListPanel(nullptr, nullptr, new TestColList, nullptr, true);
    // A QPointer becomes null when its object is destroyed, so both can be checked after the
    // delete without touching freed memory.
    QPointer<QWidget> list = panel->List;
    QPointer<QWidget> header = panel->Header;
    delete panel;
    EXPECT_FALSE(list);
    EXPECT_FALSE(header);

    // Without a header the pointers are null in the panel and the list alike, and the list counts
    // as having one column.
    ListPanel bare(nullptr, nullptr, new TestColList, nullptr, false);
    EXPECT_EQ(nullptr, bare.Header);
    EXPECT_EQ(nullptr, bare.List->Header);
    EXPECT_EQ(1, bare.List->ColumnCount());
}

TEST(GridCtrl, LeftAndRightMoveTheCurrentColumnWithinTheSections) {
    struct Case {
        const char* Name;
        int Start;
        int Key;
        int Column;
    };
    const Case cases[] = {
        {"right", 0, Qt::Key_Right, 1},
        {"right stops at the last", 2, Qt::Key_Right, 2},
        {"left", 2, Qt::Key_Left, 1},
        {"left stops at the first", 0, Qt::Key_Left, 0},
        {"down keeps the column", 1, Qt::Key_Down, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Shown<TestGrid> shown(400, 3);
        shown.List_->CurrentColumn = c.Start;
        QTest::keyClick(shown.List_, Qt::Key(c.Key));
        EXPECT_EQ(c.Column, shown.List_->CurrentColumn);
    }
}

// The current column is a display position. A press on a divider reports -1, which the grid turns
// into 0, so the current column stays a valid position.
TEST(GridCtrl, APressMakesTheCellCurrentAndRemembersThePreviousColumn) {
    Shown<TestGrid> shown(400, 3);
    TestGrid& grid = *shown.List_;
    grid.CurrentColumn = 2;
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, QPoint(250, 40));
    EXPECT_EQ(1, grid.CurrentColumn);
    EXPECT_EQ(2, grid.PrevColumn);
    EXPECT_EQ(2, grid.Selected);
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, QPoint(200, 40)); // a divider
    EXPECT_EQ(0, grid.CurrentColumn) << "no column counts as the first";
}

TEST(GridCtrl, HighlightsTheCellThatWasClicked) {
    FixedMeasureScope measure;
    Shown<TestGrid> shown(400, 2);
    TestGrid& grid = *shown.List_;
    // A widget gets the focus only in the active window, and the focus mark checked at the end
    // depends on it.
    QApplication::setActiveWindow(&shown.Panel);
    grid.setFocus();
    ASSERT_TRUE(grid.hasFocus());
    // Header position 1 (x 200..299) shows the column id 2, since the column "Hidden" has no
    // section: the current column is the position, the cell drawn there the one highlighted.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, QPoint(250, 20));
    ASSERT_EQ(1, grid.Selected);
    ASSERT_EQ(1, grid.CurrentColumn);
    RecordingCanvas canvas(grid.ClientWidth(), grid.ClientHeight());
    grid.PaintTo(canvas);

    // Keeps the fills that are exactly one row high, which leaves out the closing fill below the
    // rows. Two rows of three cells make six.
    std::vector<CanvasOp> cellFills;
    for (const CanvasOp& op : canvas.OpsOf(CanvasOp::Kind::FillRect))
        if (op.Area.Bottom - op.Area.Top == 18)
            cellFills.push_back(op);
    ASSERT_EQ(6u, cellFills.size()) << "no row fills: every cell fills itself";
    for (const CanvasOp& op : cellFills) {
        // Row 1 spans y 18 to 36, and the second section spans x 200 to 299 without its column
        // line.
        bool current = op.Area == TRect{200, 18, 299, 36};
        EXPECT_EQ(current ? clHighlight : clWindow, op.Color) << op.Area.Left << "," << op.Area.Top;
    }
    EXPECT_EQ(clHighlightText, canvas.FindText("r1c2")->Color);
    EXPECT_EQ(clWindowText, canvas.FindText("r1c0")->Color);
    EXPECT_EQ(clWindowText, canvas.FindText("r1c3")->Color);
    auto marks = canvas.OpsOf(CanvasOp::Kind::FocusRect);
    ASSERT_EQ(1u, marks.size()) << "the cell carries the focus mark, not the row";
    EXPECT_EQ((TRect{200, 18, 299, 36}), marks[0].Area);
}

// Pixels of the picture in the list's highlight colour: the selected row or cell.
template <typename List> int HighlightedPixels(const Shown<List>& shown, const QImage& picture) {
    // Counted by subtraction: all pixels less those that differ from the highlight colour. The
    // colour comes from the list's own palette, so the count follows the style in use.
    const QColor highlight = shown.List_->palette().color(QPalette::Highlight);
    return picture.width() * picture.height() - PixelsUnlike(picture, highlight);
}

TEST(ListFamilyScreenshots, ColumnListAndGridShowTheirSelection) {
    {
        Shown<TestColList> shown(400, 6, 160);
        // The bounds below are kept well under the full area of the selection, since the text
        // drawn over it and the row height depend on the font.
        shown.List_->SetSelected(2);
        const QImage picture = SaveScreenshot(shown.Panel, "ColListCtrl");
        // The selected row is highlighted across its three columns.
        EXPECT_GT(HighlightedPixels(shown, picture), 150 * 10);
    }
    {
        Shown<TestGrid> shown(400, 6, 160);
        shown.List_->SetSelected(3);
        // Column 2 is the last section, 100 px wide, so the grid's bound is much lower than the
        // one for a whole row.
        shown.List_->SetCurrentColumn(2);
        const QImage picture = SaveScreenshot(shown.Panel, "GridCtrl");
        EXPECT_GT(HighlightedPixels(shown, picture), 30 * 10);
    }
}
