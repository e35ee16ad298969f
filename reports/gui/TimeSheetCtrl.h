#pragma once
// The timesheet as an owner-drawn grid: the label columns (one per category system shown), the
// weekday columns Sunday .. Saturday and Total are the sections of the list's header, in that
// order, so a section's index is its column. The weekend columns start collapsed to 5 pixels;
// the user widens them by dragging. A click on a label column sorts the rows of every week by
// it. The sheet is built again with the same settings after every change of the document: its
// rows point at categories, which an undo or a merge may free.
//
// Its commands save the sheet as a CSV file and print it through a print preview
// (TimeSheetCtrlExport.cpp).
#include "reports/core/TimesheetModel.h"
#include "views/DocumentObserver.h"
#include "views/GridCtrl.h"

class HalvaneFile;
class QObject;
class TimeSheetCtrl;

class TimeSheetView : public DocumentObserver<> {
public:
    TimeSheetView(TimeSheetCtrl* owner, HalvaneFile* document);

    void Update(doc* source) override;

    TimeSheetCtrl* Owner;

protected:
    void DocumentGone() override;
};

class TimeSheetCtrl : public GridCtrl, public TimesheetModel {
    Q_OBJECT
public:
    TimeSheetCtrl(QWidget* owner, HalvaneFile* document);

    // Rebuilds the sheet (TimesheetModel::Configure), then makes the label sections match it:
    // one per system with a detail level above 0, named after the system, each 2.5 times the
    // average section width. Needs the header of a ListPanel. When the build throws, the grid
    // stays as it was.
    void Configure(const std::vector<int>& levels, TDateTime date, int weeks) override;
    // The document changed: the rows are built again for the period and levels in use; when
    // that fails they are dropped.
    void DocumentChanged();
    // The document is gone: nothing is shown any more.
    void DocumentDestroyed();

    int GetCount() override;
    bool RowHasSeparator(int row) override;
    void SetupColumns() override;
    void DrawCellContent(Canvas& canvas, int row, int column, int left, int y, int right) override;
    bool HasColumnLine(int row, int column) override;
    void ColumnClicked(int section) override;
    // A column needs room for its caption and the texts of the sheet's rows (the week labels in
    // a label column), as configured.
    int NeededWidth(int position) const override;

    // --- CSV export and printing ---

    // Asks for a file (proposing a name made of the title), writes the sheet, offers to open it.
    void ExportCsv();
    // The columns the export shows (ExportedColumns), a line each for the captions and the rows,
    // CR LF line ends. Throws EFileError when the file cannot be written.
    void WriteCsv(const AnsiString& fileName);
    // Lays the sheet out on pages and shows them in the print preview, from which they print.
    void PrintTimesheet();
    // Paints one page: the caption line on the first page only, then rows from PrintRow on as
    // long as they fit; sets `morePages` when rows are left. Columns get the page's width in
    // proportion to their width in the grid.
    void PrintPage(QObject* sender, int pageIndex, Canvas& canvas, const TRect& pageRect,
                   const TRect& printRect, bool& morePages);
    // A printed cell: category paths shortened to `maxWidth` on the canvas, else CellText
    // without the year.
    AnsiString PrintCellText(int column, int row, int maxWidth, Canvas& canvas);
    // What each printed column's texts need on the canvas in their printed styles, the room a
    // cell keeps beside its text included: its caption, its whole category paths, its figures
    // and dates. The week label runs across the label columns: what it needs beyond the others
    // of them (at their `widths`) counts for the first.
    std::vector<int> PrintedContentWidths(const std::vector<ExportColumn>& columns,
                                          const std::vector<int>& widths, Canvas& canvas, int room);

    // The next row to print; -1 while the caption line is still to come.
    int PrintRow = -1;

    // The widths and captions of the header sections, by column.
    std::vector<int> SectionWidths() const;
    std::vector<AnsiString> SectionCaptions() const;

protected:
    void RowsReordered() override;

private:
    // What the section of `column` needs for its caption and its texts now.
    int ColumnNeed(int column) const;

    TimeSheetView View;
    // What each column needs, measured when the sheet is configured.
    std::vector<int> ColumnNeeds;
};
