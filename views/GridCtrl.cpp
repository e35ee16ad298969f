/*
 * Adds a current column to the row selection of the list, moved by Left, Right or a press on a
 * column. Colours are left to the cells: the constructor turns off row colouring and the row's
 * focus rectangle, and DrawCell paints both for a single cell.
 */
#include "views/GridCtrl.h"

#include <algorithm>

GridCtrl::GridCtrl(QWidget* parent) : ColListCtrl(parent) {
    RowColors = false;
    FocusRect = false;
    RowLines = false;
}

void GridCtrl::KeyDown(int& key, Qt::KeyboardModifiers shift) {
    ColListCtrl::KeyDown(key, shift);
    if (key == Qt::Key_Left)
        SetCurrentColumn(CurrentColumn - 1);
    else if (key == Qt::Key_Right)
        SetCurrentColumn(CurrentColumn + 1);
}

void GridCtrl::ColumnMouseDown(int column) {
    PrevColumn = CurrentColumn;
    SetCurrentColumn(column);
}

void GridCtrl::SetCurrentColumn(int column) {
    // The lower bound comes last, so a grid without columns gets 0 and not -1.
    column = std::min(column, ColumnCount() - 1);
    column = std::max(column, 0);
    if (column != CurrentColumn)
        Invalidate();
    CurrentColumn = column;
}

void GridCtrl::DrawCell(Canvas& canvas, int row, int column, int left, int y, int right) {
    // `column` is a column id: the current position is turned into the id it shows.
    const bool current = row == Selected && column == ColumnIdAt(CurrentColumn);
    if (!RowColors) {
        canvas.SetBrushColor(current ? clHighlight : clWindow);
        canvas.FontColor = current ? clHighlightText : clWindowText;
    }
    // Where PaintTo drew a separator, the cell stops one pixel short (17 of 18) so that its fill
    // does not cover the line.
    const TRect cell = Rect(left, y, right, y + RowHeight - (RowHadSeparator ? 1 : 0));
    if (CellFill)
        canvas.FillRect(cell);
    DrawCellContent(canvas, row, column, left, y, right);
    // Drawn after the content, which would otherwise paint over it.
    if (CellFocusRect && current && hasFocus()) {
        canvas.SetBrushStyle(BrushStyle::Clear);
        canvas.FontColor = clWhite;
        canvas.DrawFocusRect(cell);
    }
}
