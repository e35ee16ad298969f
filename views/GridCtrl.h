#pragma once
// A column list with a current column: the cell (selected row, current column) is highlighted
// and carries the focus rectangle, and Left and Right move the current column.
#include "views/ColListCtrl.h"

class GridCtrl : public ColListCtrl {
    Q_OBJECT
public:
    explicit GridCtrl(QWidget* parent = nullptr);

    void KeyDown(int& key, Qt::KeyboardModifiers shift) override;
    void ColumnMouseDown(int column) override;
    void DrawCell(Canvas& canvas, int row, int column, int left, int y, int right) override;

    // Clamps to 0..ColumnCount() - 1 and repaints when the column changes.
    void SetCurrentColumn(int column);

    // The current column is a header position, as ColumnAtX gives it; the column shown there is
    // ColumnIdAt(CurrentColumn).
    int PrevColumn = 0;
    bool CellFocusRect = true;
    bool CellFill = true;
    int CurrentColumn = 0;
};
