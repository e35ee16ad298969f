// The layout record of a list (first row, selection, section widths and columns) as stored in
// the settings, and the keeper that stores the host's width in front of it.
#include "views/ListLayout.h"
#include "platform/gui/AlignLayout.h"
#include "platform/gui/ControlLayout.h"
#include "services/core/Block.h"
#include "tests/views/TestLists.h"
#include "views/ListPanel.h"
#include "views/VorListPanel.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <gtest/gtest.h>

#include <cstring>
#include <random>

namespace {

// A shown panel with a header around a list of 30 rows with the columns Name (20 units),
// Hidden (0), Start (10) and Length (10); no layout applied yet. The list's client area (beside
// its scroll bar) is `clientWidth` wide and 10 rows high.
struct Panel {
    // The list has to be laid out and shown before the width of its scroll bar is known. The
    // second resize then adds the difference between the list and its client area, which leaves a
    // client area of exactly `clientWidth`.
    explicit Panel(int clientWidth = 400) {
        List->Count = 30;
        Host.resize(clientWidth, 200);
        Host.show();
        Host.resize(clientWidth + List->width() - List->ClientWidth(), 200);
    }
    // Must stay declared before Host: members are initialised in this order, and Host is built
    // from the pointer.
    TestColList* List = new TestColList;
    ListPanel Host{nullptr, nullptr, List, nullptr, true};

    // The widths come in the order of the sections on screen, not by column number. Hidden has no
    // section, so there are three values for four columns.
    std::vector<int> Widths() const {
        std::vector<int> widths;
        for (int i = 0; i < List->Header->Sections.Count(); ++i)
            widths.push_back(List->Header->Sections[i]->Width());
        return widths;
    }
};

// Builds a stored record from whole 32-bit values, 4 bytes each; a list layout starts with the
// first row, the selection and the number of width and column pairs.
Block MakeBlock(std::initializer_list<std::int32_t> values) {
    Block block;
    for (std::int32_t v : values)
        AppendInt32(block, v);
    return block;
}

// A copy in a vector can be compared by value and is printed byte by byte when a check fails.
std::vector<unsigned char> Bytes(const Block& block) {
    return std::vector<unsigned char>(block.Data(), block.Data() + block.Length());
}

int ScreenWidth() {
    return QGuiApplication::primaryScreen()->geometry().width();
}

} // namespace

TEST(SaveColumnLayout, WritesRowsThenEachSectionsWidthAndColumn) {
    Panel panel(400);
    LoadColumnLayout(panel.List);
    panel.List->SetTopRow(3);
    panel.List->SetSelected(5);
    Block block;
    SaveColumnLayout(panel.List, block);
    // Sections 200, 100, 100 px showing the columns 0, 2 and 3.
    const std::vector<unsigned char> expected = {
        3,    0, 0, 0, 5, 0, 0, 0, 3, 0, 0, 0, //
        0xC8, 0, 0, 0, 0, 0, 0, 0,             //
        0x64, 0, 0, 0, 2, 0, 0, 0,             //
        0x64, 0, 0, 0, 3, 0, 0, 0,             //
    };
    EXPECT_EQ(expected, Bytes(block));
}

TEST(SaveColumnLayout, AListWithoutHeaderStoresOnlyItsRows) {
    TestColList* list = new TestColList;
    ListPanel host(nullptr, nullptr, list, nullptr, false);
    // The count has to be set before SetSelected, which clamps to the rows and would turn 7 into
    // -1 in an empty list.
    list->Count = 30;
    host.resize(300, 200);
    host.show();
    list->SetSelected(7);
    Block block;
    SaveColumnLayout(list, block);
    // The record ends after the two row numbers. There is no section count, not even a zero, so it
    // is 8 bytes long.
    EXPECT_EQ((std::vector<unsigned char>{0, 0, 0, 0, 7, 0, 0, 0}), Bytes(block));
}

TEST(LoadColumnLayout, AppliesStoredWidthsToTheirColumns) {
    const int screen = ScreenWidth();
    struct Case {
        const char* Name;
        std::vector<std::int32_t> Pairs; // width, column index, ...
        std::vector<int> Widths;         // the panel is made exactly this wide in total
    };
    // A section without a usable stored width takes its default, which is 100 pixels for the 20
    // units of Name and 50 for 10 units. Pairs are matched by column: {70, 3, 60, 2, 90, 0} gives
    // 90, 60, 70 in the fixed section order. Index 99 is pulled back to column 3, while index 1 is
    // a real column with no section, so its width is dropped.
    const Case cases[] = {
        {"widths as stored", {60, 0, 70, 2, 80, 3}, {60, 70, 80}},
        {"a width of 5 becomes 10", {5, 0, 60, 2, 70, 3}, {10, 60, 70}},
        {"a width as wide as the screen gives the default",
         {screen, 0, 60, 2, 70, 3},
         {100, 60, 70}},
        {"a column index of 99 means the last column", {80, 99}, {100, 50, 80}},
        {"a negative column index means the first column", {80, -7}, {80, 50, 50}},
        {"a column without a section is skipped", {80, 1}, {100, 50, 50}},
        {"stored order does not reorder the sections", {70, 3, 60, 2, 90, 0}, {90, 60, 70}},
        {"count 0 builds the default header", {}, {100, 50, 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        int total = 0;
        for (int w : c.Widths)
            total += w;
        // With the client exactly as wide as the stored widths, fitting keeps them as they are.
        Panel panel(total);
        // The count is the number of pairs, half the number of values: {60, 0, 70, 2, 80, 3} gives
        // 3.
        Block block = MakeBlock({0, 0, std::int32_t(c.Pairs.size() / 2)});
        for (std::int32_t v : c.Pairs)
            AppendInt32(block, v);
        // Goes in as the place to start reading and comes back as the place after the record, so
        // that a caller can read what follows in the same block.
        std::uint32_t position = 0;
        LoadColumnLayout(panel.List, &block, position);
        EXPECT_EQ(c.Widths, panel.Widths());
        EXPECT_EQ((std::vector<int>{0, 2, 3}), panel.List->DisplayOrder);
        EXPECT_EQ("Length", panel.List->Header->Sections[2]->Text);
        EXPECT_EQ(block.Length(), position) << "the whole record is read";
    }
}

TEST(LoadColumnLayout, RestoresTheFirstRowAndTheSelectionWithinTheRows) {
    struct Case {
        const char* Name;
        std::int32_t Top, Selected;
        int ExpectedTop, ExpectedSelected;
    };
    // 30 rows, 10 visible (the list is 184 px high: 10 whole rows).
    const Case cases[] = {
        {"as stored", 12, 15, 12, 15},
        {"a selection past the end is the last row", 0, 99, 20, 29},
        {"a first row past the last page is the last page", 50, 25, 20, 25},
        {"negative values are the first row", -4, -9, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Panel panel;
        // The zero count leaves the default header, so these cases depend on the two row numbers
        // alone.
        Block block = MakeBlock({c.Top, c.Selected, 0});
        std::uint32_t position = 0;
        LoadColumnLayout(panel.List, &block, position);
        EXPECT_EQ(c.ExpectedTop, panel.List->Top);
        EXPECT_EQ(c.ExpectedSelected, panel.List->Selected);
    }
}

TEST(LoadColumnLayout, DamagedOrShortRecordsApplyWhatIsWhole) {
    struct Case {
        const char* Name;
        std::vector<unsigned char> Bytes;
        int Top, Selected;
        std::vector<int> Widths; // at a client width of 400
    };
    // First row 4 and selection 6, the whole start of a record; the cases add damaged endings to
    // it.
    const std::vector<unsigned char> rows = {4, 0, 0, 0, 6, 0, 0, 0};
    auto with = [&](std::vector<unsigned char> tail) {
        std::vector<unsigned char> all = rows;
        all.insert(all.end(), tail.begin(), tail.end());
        return all;
    };
    // Pairs: (300, column 0) and (100, column 2) give 300 : 100 : 50 before fitting.
    const std::vector<unsigned char> twoPairs = {0x2C, 1, 0, 0, 0, 0, 0, 0,
                                                 100,  0, 0, 0, 2, 0, 0, 0};
    auto tail = [&](std::vector<unsigned char> count, std::vector<unsigned char> rest) {
        count.insert(count.end(), rest.begin(), rest.end());
        return with(count);
    };
    // Reading stops at the first value that is not whole, and what came before it stays applied.
    // The huge count therefore yields just the two pairs present: 300 : 100 : 50 adds up to 450
    // and is fitted to 400 as 267, 89 and 44. In the half pair the second width is cut, so the
    // other sections keep their default 50, and 300 + 50 + 50 needs no fitting. A negative count
    // reads no pairs at all.
    const Case cases[] = {
        {"empty block", {}, 0, 0, {200, 100, 100}},
        {"cut inside the selection", {4, 0, 0, 0, 6, 0}, 4, 0, {200, 100, 100}},
        {"rows only", rows, 4, 6, {200, 100, 100}},
        {"count cut short", with({2, 0}), 4, 6, {200, 100, 100}},
        {"huge count with two whole pairs",
         tail({0xF0, 0xFF, 0xFF, 0x7F}, twoPairs),
         4,
         6,
         {267, 89, 44}},
        {"count 3 with one and a half pairs",
         tail({3, 0, 0, 0}, {0x2C, 1, 0, 0, 0, 0, 0, 0, 100, 0, 0}),
         4,
         6,
         {300, 50, 50}},
        {"negative count", tail({0xFF, 0xFF, 0xFF, 0xFF}, twoPairs), 4, 6, {200, 100, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Panel panel(400);
        Block block;
        // The empty case leaves the block untouched, since an empty vector may have no data
        // pointer to hand over.
        if (!c.Bytes.empty())
            block.Append(c.Bytes.data(), std::uint32_t(c.Bytes.size()));
        std::uint32_t position = 0;
        LoadColumnLayout(panel.List, &block, position);
        EXPECT_EQ(c.Top, panel.List->Top);
        EXPECT_EQ(c.Selected, panel.List->Selected);
        EXPECT_EQ(c.Widths, panel.Widths());
    }
}

TEST(LoadColumnLayout, ASavedLayoutComesBackTheSame) {
    Block block;
    {
        Panel first(400);
        LoadColumnLayout(first.List);
        // Together with the last section's 100 the two widths make 400 again, the client width of
        // both panels, so fitting has nothing to change when the layout is loaded.
        first.List->Header->Sections[0]->SetWidth(150);
        first.List->Header->Sections[1]->SetWidth(150);
        first.List->SetTopRow(8);
        // Row 11 is in view when the first row is 8, so neither saving nor restoring the selection
        // scrolls the list away from row 8.
        first.List->SetSelected(11);
        SaveColumnLayout(first.List, block);
    }
    Panel second(400);
    std::uint32_t position = 0;
    LoadColumnLayout(second.List, &block, position);
    EXPECT_EQ((std::vector<int>{150, 150, 100}), second.Widths());
    EXPECT_EQ(8, second.List->Top);
    EXPECT_EQ(11, second.List->Selected);
}

TEST(LoadColumnLayout, RestoringAvoidsSelectionsTheViewRefuses) {
    class Refusing : public TestColList {
    public:
        // LoadColumnLayout asks this before it takes over the stored selection; with false the
        // current one stays, here 2 and not the stored 9.
        bool CanRestoreSelection() override { return false; }
    };
    auto* list = new Refusing;
    ListPanel host(nullptr, nullptr, list, nullptr, true);
    list->Count = 30;
    host.resize(400, 200);
    host.show();
    list->Selected = 2;
    Block block = MakeBlock({0, 9, 0});
    std::uint32_t position = 0;
    LoadColumnLayout(list, &block, position);
    EXPECT_EQ(2, list->Selected);
}

TEST(VorListPanel, LoadTakesTheStoredWidthOrKeepsTheCurrentOne) {
    struct Case {
        const char* Name;
        bool WithBlock;
        std::vector<std::int32_t> Values;
        TAlign Align;
        int Width;
        int StoredWidth;
    };
    // The first value is the host's width; the three zeros after it are the list's first row,
    // selection and section count. A width of 0 counts as not stored.
    const Case cases[] = {
        {"stored width", true, {250, 0, 0, 0}, alNone, 250, 250},
        {"stored width 0 keeps the current width", true, {0, 0, 0, 0}, alNone, 400, 400},
        {"no block keeps the current width", false, {}, alNone, 400, 400},
        {"an empty block keeps the current width", true, {}, alNone, 400, 400},
        {"a host that fills its parent is never resized", true, {250, 0, 0, 0}, alClient, 400, 250},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        auto* list = new TestColList;
        list->Count = 30;
        auto* host = new ListPanel(nullptr, nullptr, list, nullptr, true);
        host->resize(400, 200);
        SetControlAlign(host, c.Align);
        VorListPanel keeper(list, host);
        Block block;
        for (std::int32_t v : c.Values)
            AppendInt32(block, v);
        keeper.Load(c.WithBlock ? &block : nullptr);
        EXPECT_EQ(c.Width, host->width());
        // For the host that fills its parent the two widths differ: it stays 400 wide on screen,
        // but the keeper remembers the stored 250. In the other cases both are the same.
        EXPECT_EQ(c.Align == alClient && c.Values.size() ? 250 : c.Width, keeper.GetStoredWidth());
        EXPECT_EQ(3, host->Header->Sections.Count()) << "the columns are built in any case";
    }
}

TEST(VorListPanel, OnlyTheFirstLoadCounts) {
    auto* list = new TestColList;
    auto* host = new ListPanel(nullptr, nullptr, list, nullptr, true);
    host->resize(400, 200);
    VorListPanel keeper(list, host);
    Block first = MakeBlock({300, 0, 0, 0});
    Block second = MakeBlock({120, 0, 0, 0});
    keeper.Load(&first);
    // A later load must not undo the width in use, so the 120 of the second block goes neither to
    // the host nor to the stored width.
    keeper.Load(&second);
    EXPECT_EQ(300, host->width());
    EXPECT_EQ(300, keeper.GetStoredWidth());
}

TEST(VorListPanel, SaveWritesTheStoredWidthBeforeTheListLayout) {
    auto* list = new TestColList;
    list->Count = 30;
    auto* host = new ListPanel(nullptr, nullptr, list, nullptr, true);
    host->resize(400, 200);
    host->show();
    VorListPanel keeper(list, host);
    // Loading without a block still builds the columns and takes the current 400 as the stored
    // width; the sizes expected below need both.
    keeper.Load(nullptr);
    list->SetSelected(2);
    Block saved;
    keeper.Save(&saved);
    Block expected = MakeBlock({400});
    SaveColumnLayout(list, expected);
    EXPECT_EQ(Bytes(expected), Bytes(saved));
    // 4 bytes for the host's width, 8 for the first row and the selection, 4 for the section count
    // and 8 for each of the three sections: 40 in all.
    EXPECT_EQ(4u + 8 + 4 + 3 * 8, saved.Length());
}

TEST(VorListPanel, DeletingTheKeeperDeletesTheHostAndTheList) {
    auto* list = new TestColList;
    auto* host = new ListPanel(nullptr, nullptr, list, nullptr, true);
    // A QPointer turns null when its object is destroyed, so the two can be checked after the
    // keeper has gone without touching freed memory.
    QPointer<QWidget> watchedList = list;
    QPointer<QWidget> watchedHost = host;
    { VorListPanel keeper(list, host); }
    EXPECT_FALSE(watchedHost);
    EXPECT_FALSE(watchedList);

    // A host that its parent deleted first is not deleted again.
    auto* parent = new QWidget;
    auto* list2 = new TestColList;
    auto* host2 = new ListPanel(nullptr, parent, list2, nullptr, false);
    VorListPanel keeper(list2, host2);
    // Deletes the host as a child of the parent while the keeper still exists. The keeper's
    // pointer must be null from here on, because its destructor runs at the end of the test and
    // would otherwise delete the host a second time.
    delete parent;
    EXPECT_EQ(nullptr, keeper.Host.data());
}

TEST(VorListPanel, AHostPlacedByAlignmentKeepsTheStoredWidth) {
    QWidget window;
    auto* layout = new AlignLayout(&window);
    auto* list = new TestColList;
    auto* host = new ListPanel(nullptr, &window, list, nullptr, true);
    auto* rest = new QWidget(&window);
    layout->AddControl(host, alLeft);
    layout->AddControl(rest, alClient);
    window.resize(600, 300);
    window.show();
    VorListPanel keeper(list, host);
    Block block = MakeBlock({220, 0, 0, 0});
    // The window is already laid out and visible, so the new width has to reach the layout as
    // well: the host becomes 220 wide and its neighbour has to move to x 220.
    keeper.Load(&block);
    EXPECT_EQ(220, host->width());
    EXPECT_EQ(300, host->height()) << "a left panel is stretched along its side";
    EXPECT_EQ(220, rest->x()) << "the panel beside it takes the rest";
}

TEST(LoadColumnLayout, RandomDamageNeverBreaksTheList) {
    // The seed is fixed, so each run goes through the same records and a round that fails can be
    // repeated.
    std::mt19937 random(20261217);
    // One panel serves all rounds, so a record that left the list in a bad state would also show
    // in the rounds after it.
    Panel panel(400);
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE(round);
        std::vector<unsigned char> bytes(random() % 48);
        for (unsigned char& b : bytes)
            b = static_cast<unsigned char>(random());
        // Every third record claims a huge or negative section count.
        if (bytes.size() >= 12 && round % 3 == 0) {
            // Among the rounds divisible by 3 the even ones get -2 and the odd ones the huge
            // count: round 0 is negative, round 3 huge.
            const std::int32_t count = round % 2 ? 0x7FFFFFF0 : -2;
            // Offset 8 is where the section count lies, after the 4 bytes of the first row and the
            // 4 of the selection; the length check above makes sure all 12 bytes exist.
            std::memcpy(bytes.data() + 8, &count, 4);
        }
        Block block;
        if (!bytes.empty())
            block.Append(bytes.data(), std::uint32_t(bytes.size()));
        std::uint32_t position = 0;
        LoadColumnLayout(panel.List, &block, position);
        // The position may stop short of the end when the record is cut or has bytes left over,
        // but it must not pass the end.
        EXPECT_LE(position, block.Length()) << "nothing is read past the record";
        EXPECT_GE(panel.List->Top, 0);
        // 30 rows less 10 in view: the same limit of 20 as for an undamaged record.
        EXPECT_LE(panel.List->Top, 20);
        EXPECT_GE(panel.List->Selected, 0);
        EXPECT_LE(panel.List->Selected, 29);
        EXPECT_EQ((std::vector<int>{0, 2, 3}), panel.List->DisplayOrder);
        std::vector<int> widths = panel.Widths();
        // Stops the test if a section is missing, because the sum below reads three elements.
        ASSERT_EQ(3u, widths.size());
        // Whatever widths were read, fitting has to share out the client width exactly, with no
        // pixel lost to rounding.
        EXPECT_EQ(400, widths[0] + widths[1] + widths[2]);
    }
}
