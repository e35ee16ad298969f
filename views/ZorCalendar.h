#pragma once
// A month-style calendar of whole weeks: a header row of weekday names, a left column with the
// month and year of each week, and one cell per day showing its date, optionally the hours
// recorded, the to-dos due and bars of when the day's sessions ran. Double-clicking a day (or
// Enter) opens it in the main window. Weeks run Sunday to Saturday; the row count follows the
// control's height.
#include "platform/core/AnsiString.h"
#include "platform/core/DateTime.h"
#include "platform/gui/Rect.h"
#include "views/DocumentObserver.h"

#include <QWidget>

#include <cstdint>
#include <functional>
#include <vector>

class Canvas;
class HalvaneFile;
class Period;
class Plan;
class TImageList;
class ZorCalendar;

// A session in one day cell and the row its bar takes there.
struct PeriodPos {
    int32_t Lane = 0;
    Period* Session = nullptr; // not owned
};

// What one day cell shows.
struct CalDay {
    // The part of the day covered by its sessions.
    TDateTime TimeSpent = 0;
    // The sessions that touch the day, in the document's session order.
    std::vector<PeriodPos> Sessions;
    // The open to-dos due that day, in the order of the visible task list.
    std::vector<Plan*> Tasks;
};

// The calendar's observer of the document: every change rebuilds the days.
class ZorCalView : public DocumentObserver<> {
public:
    ZorCalView(ZorCalendar* owner, HalvaneFile* document);

    void Update(doc* source) override;

protected:
    void DocumentGone() override;

private:
    ZorCalendar* Owner;
};

class ZorCalendar : public QWidget {
    Q_OBJECT
public:
    // Cell states, as PaintCell receives them.
    enum CellState : unsigned { gdSelected = 1, gdFocused = 2, gdFixed = 4 };

    // A calendar whose day rows are `linesPerCell` text lines high, with the current week in
    // the last of its six rows and today's column current. `images` gives the to-do picture
    // (may be null: then none is drawn).
    ZorCalendar(QWidget* owner, HalvaneFile* document, int linesPerCell,
                TImageList* images = nullptr);
    ~ZorCalendar() override;

    // Shows the date's week in the middle row, or in the last row, and makes its cell current.
    // Neither fires OnFirstDayChanged.
    void SetDate(TDateTime date);
    void ShowDateInLastRow(TDateTime date);
    // The day of a cell; 0 for a header cell and for a cell outside the grid.
    TDateTime DateOfCell(int column, int row) const;
    TDateTime GetSelectedDate() const;
    void SetShowTimeSpent(bool show);
    void SetShowTasks(bool show);
    // Moves the first day by `n` days, rebuilds, repaints and fires OnFirstDayChanged.
    void ScrollDays(int n);
    // Rebuilds the days and repaints.
    void Refresh();
    // Rebuilds Days from the document for the days shown.
    void Recompute();

    // Opens the current day in the main window: its to-dos in task mode, else its sessions;
    // a day with nothing to show does nothing.
    void OpenDay();
    // The calendar's own keys, before the grid's; a key it consumes is set to 0.
    void CalendarKeyDown(int& key, Qt::KeyboardModifiers shift);
    // Column widths and the row count from the client size.
    void LayoutCells();
    // Paints one cell into `cell`.
    void PaintCell(Canvas& canvas, int column, int row, const TRect& cell, unsigned state);
    // Paints the whole grid, as the screen shows it.
    void PaintTo(Canvas& canvas);

    // Grid geometry.
    int ColCount() const { return int(ColWidths.size()); }
    int RowCount() const { return RowCountValue; }
    int RowHeight(int row) const { return row == 0 ? FixedRowHeight : DefaultRowHeight; }
    TRect CellRect(int column, int row) const;
    // The cell under a client point; false outside every cell.
    bool CellAt(int x, int y, int& column, int& row) const;
    // The current cell; Col is 1..7 and Row is 1..RowCount() - 1.
    int Col() const { return CurrentCol; }
    int Row() const { return CurrentRow; }
    // Makes a day cell current (clamped to the day cells) after asking OnSelectCell.
    void MoveCurrent(int column, int row);

    // Fired by ScrollDays.
    std::function<void(ZorCalendar* sender)> OnFirstDayChanged;
    // Asked before the current cell changes; clearing `canSelect` keeps the old cell.
    std::function<void(ZorCalendar* sender, int column, int row, bool& canSelect)> OnSelectCell;

    // Draw the recorded hours in each day cell; set directly by the owner.
    bool ShowHours = false;
    bool ShowTimeSpent = true;
    bool ShowTasks = false;
    HalvaneFile* Document;
    // The Sunday in the first day row.
    TDateTime FirstDay = 0;
    // One entry per day cell, row by row.
    std::vector<CalDay> Days;
    std::vector<int> ColWidths;
    int DefaultRowHeight = 16;
    int FixedRowHeight = 20;
    TImageList* Images;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // The grid's own handling of a key the calendar left alone.
    void GridKeyDown(int key, Qt::KeyboardModifiers shift);
    // The text of the recorded hours of a day cell.
    static AnsiString HoursText(TDateTime spent);

    int RowCountValue = 6;
    int CurrentCol = 1;
    int CurrentRow = 1;
    ZorCalView View;
};
