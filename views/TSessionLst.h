#pragma once
// The session-list frame: the sessions that pass the document's filter, newest first (the last
// of the document's filtered list on top), one row each with a bar of the session within its
// day, its time span, its length and its category in every category system. A grey line marks a
// change of day between rows. Enter or a double click edits the session or moves the selected
// sessions to another category, depending on the column; Delete deletes the selected sessions.
//
// Rows are not stored: row i is read from the document whenever it is painted.
#include "platform/core/AnsiString.h"
#include "platform/gui/Rect.h"
#include "views/ColumnWidths.h"
#include "views/DocumentObserver.h"

#include <QFrame>

#include <vector>

class Canvas;
class HalvaneFile;
class Period;
class QTreeView;
class SessionListModel;
class TImageList;
class TSessionLst;

// The frame's observer of the document.
class TSessionLstView : public DocumentObserver<> {
public:
    TSessionLstView(TSessionLst* frame, HalvaneFile* document);

    void Update(doc* source) override;

    TSessionLst* Frame;

protected:
    void DocumentGone() override;
};

struct SessionColumn {
    AnsiString Caption;
    int Width = 0;
    // Columns with an empty id are hidden.
    AnsiString Id;
    // Fitting keeps the column this wide while others can give up the room (0: no need).
    int NeededWidth = 0;
};

class TSessionLst : public QFrame {
    Q_OBJECT
public:
    TSessionLst(QWidget* owner, HalvaneFile* document, TImageList* images);
    ~TSessionLst() override;

    // Rows: one per filtered session, newest first.
    int SessionCount() const;
    // The session of row `i`, null outside the rows.
    Period* SessionAt(int i) const;
    void UpdateRowCount();
    // The text of a cell: the time span, the length, "" for other columns, "0" without a session.
    AnsiString CellText(int row, int column) const;
    // Enter or a double click on `column`: edit the one selected session (time columns) or move
    // the selected sessions to another category (category columns).
    void ActivateCell(int column);
    // Asks, then deletes the selected sessions (stopping the running one first through the main
    // window); the row after the deleted ones, else the one before them, gets the focus.
    void DeleteSelected();
    // Scales the visible columns to the width of the list, keeping what the time columns need
    // while the others can spare it, and room for every caption cut short.
    void FitColumns();
    // Paints what the tree does not: the day separator, the day bar, the running icon with the
    // time span and the category paths. `cell` is the cell's rectangle on the canvas.
    void PaintCell(Canvas& canvas, int row, int column, const TRect& cell);
    // The least height of a row: a line of text two pixels down, and the day separator under it.
    int TextRowHeight() const;

    int AddColumn(const AnsiString& caption, int widthUnits, const AnsiString& id);
    // Adds a column as wide as its caption in the header and each of `contents` in a cell need,
    // with `extra` pixels (an icon) beside the text, measured with the tree's fonts.
    int AddFittedColumn(const AnsiString& caption, const std::vector<AnsiString>& contents,
                        int extra, const AnsiString& id);
    // The caption of `column` as its header section shows it: ending in "…" where the section
    // is too narrow for it.
    AnsiString HeaderCaption(int column) const;
    // The pixels a column keeps beside its caption in the tree's header (what HeaderRoom is to
    // the lists' own header).
    int TreeHeaderRoom() const;
    // The selected rows in ascending order.
    std::vector<int> SelectedRows() const;
    // The column that has the focus (-1 without a current cell).
    int FocusedColumn() const;
    // Makes `row` the only selected row and the current one, in `column`.
    void FocusRow(int row, int column);

    QTreeView* vt;
    TSessionLstView View;
    HalvaneFile* Document;
    TImageList* Images;
    int CatSysCount = 0;
    int SpanGroupColumn = 1;
    int SpanTextColumn = 2;
    int LengthColumn = 3;
    int FirstCategoryColumn = 4;
    std::vector<SessionColumn> ColumnList;
    SessionListModel* Model;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The pixels the widest text the frame writes in `column` takes in the rows in view, with the
    // room beside it; -1 for the columns the tree writes or the frame draws no text in.
    int ContentWidth(int column) const;
    FitStart Fits;
};
