#pragma once
// The sessions that touch one day, latest start first, as a grid: a bar showing where each
// session lies in its day, its time span, its length and its category in every system. A line
// closes each group of sessions that began on the same day. From here a session's times are
// edited, it is moved to another category of one system, or deleted.
#include "platform/core/AnsiString.h"
#include "platform/core/DateTime.h"
#include "views/DocumentObserver.h"
#include "views/GridCtrl.h"

#include <cstdint>
#include <deque>
#include <map>
#include <utility>

class HalvaneFile;
class Period;
class TImageList;
class TimeSpCtrl;

class TimeSpView : public DocumentObserver<> {
public:
    TimeSpView(TimeSpCtrl* owner, HalvaneFile* document);

    void Update(doc* source) override;

    TimeSpCtrl* Owner;

protected:
    void DocumentGone() override;
};

class TimeSpCtrl : public GridCtrl {
    Q_OBJECT
public:
    // Shows the day of `day`; `images` is the main window's shared list.
    TimeSpCtrl(QWidget* owner, HalvaneFile* document, TDateTime day, TImageList* images = nullptr);

    // Shows the day of `date`.
    void SetDay(TDateTime date);
    // Lists the sessions that pass the filter and have an instant on the day.
    void Rebuild();
    // The edit action of a cell: the session dialog for the time columns, the category choice
    // for a system's column.
    void CellAction(int row, int column);
    // Asks, then deletes the selected session (stopping it first when it runs).
    void DeleteSelected();

    int GetCount() override;
    void SetupColumns() override;
    void DrawCellContent(Canvas& canvas, int row, int column, int left, int y, int right) override;
    bool RowHasSeparator(int row) override;
    bool CellHasHint(int column, int row) override;
    AnsiString CellHintText(int column, int row) override;
    void CellMouseDown(int column, int row, Qt::MouseButton button, Qt::KeyboardModifiers shift,
                       int x, int y) override;
    void KeyDown(int& key, Qt::KeyboardModifiers shift) override;
    // The widest time span and category path of the day's sessions with their margins; the bar
    // and the length need no more than they were given.
    int ContentWidth(int position) const override;

    // Full category paths of cells whose path was shortened, by (row, column id).
    std::map<std::pair<int, int>, AnsiString> Hints;
    // The day shown, a whole day number.
    TDateTime Day = 0;
    std::deque<Period*> Rows;
    TimeSpView View;
    int32_t BarColumn = 0;
    int32_t SpanColumn = 1;
    int32_t LengthColumn = 2;
    int32_t FirstSystemColumn = 3;
    HalvaneFile* Document;
    int32_t SystemCount = 0;
    TImageList* Images;

private:
    Period* SessionAt(int row) const;
};
