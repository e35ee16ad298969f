#pragma once
// Small lists for the tests of the list family: a fixed number of rows whose cells draw
// "r<row>c<column>", and counters for the notifications a view would react to.
#include "platform/core/AnsiString.h"
#include "platform/gui/TextMeasure.h"
#include "tests/support/GuiScreenshot.h"
#include "views/ColListCtrl.h"
#include "views/GridCtrl.h"

#include <QCoreApplication>
#include <QDir>
#include <QWidget>

#include <string>
#include <vector>

template <typename Base> class CountingList : public Base {
public:
    int Count = 0;
    int SelectionChanges = 0;
    std::vector<std::pair<int, int>> CellPresses; // (column, row)
    std::vector<int> ClickedSections;
    std::vector<int> HintCells; // row * 10 + column that have a hint

    int GetCount() override { return Count; }
    void SelectionChanged() override {
        ++SelectionChanges;
        Base::SelectionChanged();
    }
    void SetupColumns() override {
        this->AddColumn("Name", 20);
        this->AddColumn("Hidden", 0);
        this->AddColumn("Start", 10);
        this->AddColumn("Length", 10);
    }
    void DrawCellContent(Canvas& canvas, int row, int column, int left, int y, int) override {
        canvas.TextOut(left + this->TextMargin, y + 1,
                       "r" + std::to_string(row) + "c" + std::to_string(column));
    }
    void CellMouseDown(int column, int row, Qt::MouseButton, Qt::KeyboardModifiers, int,
                       int) override {
        CellPresses.emplace_back(column, row);
    }
    void ColumnClicked(int section) override { ClickedSections.push_back(section); }
    bool CellHasHint(int column, int row) override {
        for (int cell : HintCells)
            if (cell == row * 10 + column)
                return true;
        return false;
    }
    AnsiString CellHintText(int column, int row) override {
        return "full text of r" + std::to_string(row) + "c" + std::to_string(column);
    }
};

using TestColList = CountingList<ColListCtrl>;
using TestGrid = CountingList<GridCtrl>;

// Swaps in the fixed-width measurer for the life of a test.
class FixedMeasureScope {
public:
    FixedMeasureScope() : Old(SetTextMeasure(&Fixed)) {}
    ~FixedMeasureScope() { SetTextMeasure(Old); }
    FixedTextMeasure Fixed{8, 16};

private:
    TextMeasure* Old;
};
