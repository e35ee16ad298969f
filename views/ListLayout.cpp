/*
 * Stores a column list's scroll position, selection and section widths in a block, and rebuilds
 * them from such a record. The record carries no field tags, so saving and loading must keep the
 * same order and sizes. Loading first makes the default sections from the list's columns and then
 * lets the stored pairs overwrite their widths, which is why a short or absent record still leaves
 * a full set of columns. The panel functions pass the work on to the panel's list.
 */
#include "views/ListLayout.h"

#include "services/core/Block.h"
#include "views/ColListCtrl.h"
#include "views/ListPanel.h"

#include <QGuiApplication>
#include <QScreen>

#include <climits>

namespace {

std::uint32_t BytesLeft(const Block& block, std::uint32_t position) {
    // Both values are unsigned, so the comparison has to come first: position 12 in a block of
    // length 10 would otherwise wrap round to a huge number instead of giving 0.
    return position < block.Length() ? block.Length() - position : 0;
}

// Reads an int32 only when all four bytes are there; a cut-off value is left unread.
bool ReadWholeInt32(const Block& block, std::uint32_t& position, std::int32_t& value) {
    if (BytesLeft(block, position) < 4)
        return false;
    ReadInt32(block, position, value);
    return true;
}

// A stored width this wide or wider cannot be meant; the column gets its default instead.
int ScreenWidth() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().width() : INT_MAX;
}

} // namespace

void SaveColumnLayout(ColListCtrl* control, Block& block) {
    AppendInt32(block, control->Top);
    AppendInt32(block, control->Selected);
    // Without a header the record ends after two numbers, and the loader stops at the same point
    // for such a list.
    if (!control->Header)
        return;
    const THeaderSections& sections = control->Header->Sections;
    AppendInt32(block, sections.Count());
    for (int i = 0; i < sections.Count(); ++i) {
        AppendInt32(block, control->WidthToKeep(i));
        AppendInt32(block, control->ColumnIdAt(i));
    }
}

void LoadColumnLayout(ColListCtrl* control, const Block* block, std::uint32_t& position) {
    if (block) {
        std::int32_t top = control->Top;
        std::int32_t selected = control->Selected;
        if (ReadWholeInt32(*block, position, top))
            control->SetTopRow(top);
        if (ReadWholeInt32(*block, position, selected))
            control->SetSelected(selected);
    }
    if (!control->Header)
        return;

    std::int32_t count = 0;
    if (block)
        ReadWholeInt32(*block, position, count);
    // Only the pairs that are really there are read: a damaged count never drives a loop.
    if (count < 0)
        count = 0;
    // A pair takes 8 bytes: with a count of 100 and 20 bytes left, 2 pairs are read. This bound is
    // what lets the loop below call ReadInt32 without checking again.
    if (block && std::uint32_t(count) > BytesLeft(*block, position) / 8)
        count = std::int32_t(BytesLeft(*block, position) / 8);

    THeaderSections& sections = control->Header->Sections;
    const std::vector<ColInfo>& columns = control->Columns;
    // DisplayOrder and the sections are emptied and refilled together, since entry p must name the
    // column that section p shows. Columns without width units are skipped, so units of 3, 0 and 4
    // give two sections, for columns 0 and 2.
    control->DisplayOrder.clear();
    sections.Clear();
    for (size_t c = 0; c < columns.size(); ++c) {
        if (columns[c].WidthUnits == 0)
            continue;
        THeaderSection* section = sections.Add();
        section->Text = columns[c].Caption;
        section->SetWidth(5 * columns[c].WidthUnits);
        control->DisplayOrder.push_back(int(c));
    }

    const int screenWidth = ScreenWidth();
    for (std::int32_t k = 0; k < count && !columns.empty(); ++k) {
        std::int32_t width = 0, index = 0;
        ReadInt32(*block, position, width);
        ReadInt32(*block, position, index);
        // Odd values are pulled into range rather than dropped: with 5 columns, width 3 and index
        // 9 become width 10 and index 4. An index whose column has no section changes nothing, and
        // of two pairs for one column the later wins.
        if (width < 10)
            width = 10;
        if (index < 0)
            index = 0;
        if (index >= std::int32_t(columns.size()))
            index = std::int32_t(columns.size()) - 1;
        // The sections stay in definition order; a pair only says whose width it is.
        for (size_t p = 0; p < control->DisplayOrder.size(); ++p) {
            if (control->DisplayOrder[p] != index)
                continue;
            THeaderSection* section = sections[int(p)];
            const ColInfo& column = columns[size_t(index)];
            section->Text = column.Caption;
            // On a screen 1920 pixels wide, a stored 5000 for a column of 15 units becomes 75.
            section->SetWidth(width >= screenWidth ? 5 * column.WidthUnits : width);
            break;
        }
    }

    if (!control->KeepHeaderClicks)
        control->DisableHeaderClicks();
    control->Header->FitHeight();
    control->TakeSectionWidths();
    control->FitColumns();
}

void LoadColumnLayout(ColListCtrl* control) {
    // With a null block the position is neither read nor moved; it only fills the reference
    // parameter.
    std::uint32_t position = 0;
    LoadColumnLayout(control, nullptr, position);
}

void SaveListPanelLayout(ListPanel* panel, Block& block) {
    SaveColumnLayout(panel->List, block);
}

void LoadListPanelLayout(ListPanel* panel, const Block* block, std::uint32_t& position) {
    LoadColumnLayout(panel->List, block, position);
}
