#pragma once
// The session list window: the sessions of one category (filed exactly there), or those that
// touch one day, latest start first, each with a bar of its time over the 24 hours, its time
// span, its length and its category in every system. From the list the user changes a session
// (Enter or a double click on the time), moves it to another category (on a category column),
// deletes it (Delete) and saves the list as CSV. It changes the document only through the
// document's operations and fills itself again after each change; it is shown modally.
#include "platform/core/AnsiString.h"
#include "platform/core/DateTime.h"
#include "views/GridCtrl.h"

#include <QDialog>

#include <vector>

class Category;
class HalvaneFile;
class ListPanel;
class Period;
class QLabel;
class QPushButton;
class TListForm;

// The grid of the window: row r shows the form's Listed[r]; an empty list keeps one empty row.
class SessionGrid : public GridCtrl {
public:
    explicit SessionGrid(TListForm* form);

    int GetCount() override;
    void SetupColumns() override;
    void DrawCellContent(Canvas& canvas, int row, int column, int left, int y, int right) override;
    bool HasColumnLine(int row, int column) override;
    void KeyDown(int& key, Qt::KeyboardModifiers shift) override;
    void DblClick() override;
    // The widest time span and category path of the sessions in view with their margins; the
    // bar and the length need no more than they were given.
    int ContentWidth(int position) const override;

    TListForm* Form;
};

class TListForm : public QDialog {
public:
    // With `dayMode` the sessions that touch the day of `date`; otherwise those of `category`.
    TListForm(QWidget* owner, TDateTime date, bool dayMode, HalvaneFile* document,
              Category* category);

    // Lists the filtered sessions again, keeping the current row on the same session when it is
    // still listed, and the current column and the top row.
    void FillGrid();
    // The command of the current cell: the edit dialog on the time columns, the category dialog
    // on a category column.
    void EditSelected();
    // Asks, then deletes the session of the current row (a running one is stopped first).
    void DeleteSelected();
    // The header line and a line per row, columns 1 to k + 2; CR LF line ends.
    std::vector<AnsiString> CsvLines() const;
    void ExportCsv(const AnsiString& fileName);
    void SaveBClick();
    bool FormKeyDown(int key, Qt::KeyboardModifiers modifiers);

    // The session of grid row `row`, null for none.
    Period* SessionAt(int row) const;
    // The text of a column of a session as the CSV writes it (columns 1 .. k + 2); `drawn` gives
    // the time span as the grid draws it, each date and time isolated (Period::TimeSpanText).
    AnsiString CellText(const Period* session, int column, bool drawn = false) const;
    AnsiString ColumnCaption(int column) const;
    int ColumnCount() const;

    HalvaneFile* Document;
    Category* ListedCategory;
    std::vector<Period*> Listed;
    bool DayMode;
    int Day;

    QWidget* Panel1;
    QLabel* KeyL;
    QPushButton* SaveB;
    SessionGrid* Grid;
    ListPanel* GridPanel;

protected:
    void resizeEvent(QResizeEvent* event) override;
};
