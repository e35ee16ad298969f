#pragma once
// The layout record of a list: first visible row, selected row and, for a list with a column
// header, each section's width and the column it shows:
//   int32 top, int32 selected [, int32 n, n x (int32 width, int32 column index)]
// all little-endian. Reading takes a record that is short or damaged as far as it is whole.
#include <cstdint>

class Block;
class ColListCtrl;
class ListPanel;

// Appends the layout record of `control`.
void SaveColumnLayout(ColListCtrl* control, Block& block);
// Applies the record at `position` (advanced past what was read). Without a block, or with a
// section count of 0, the header gets its default sections: one per column with width units,
// 5 pixels per unit. Then the sections become unclickable (unless the list keeps header clicks)
// and are fitted to the client width.
void LoadColumnLayout(ColListCtrl* control, const Block* block, std::uint32_t& position);
// The default columns of `control` (no stored record).
void LoadColumnLayout(ColListCtrl* control);

void SaveListPanelLayout(ListPanel* panel, Block& block);
void LoadListPanelLayout(ListPanel* panel, const Block* block, std::uint32_t& position);
