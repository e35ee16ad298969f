// The timesheet's CSV export and its printout through the print preview.
#include "document/Category.h"
#include "platform/core/Text.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Fonts.h"
#include "platform/gui/ModalForms.h"
#include "platform/gui/PrintPreviewControl.h"
#include "platform/gui/Shell.h"
#include "platform/gui/TextMeasure.h"
#include "reports/gui/TPrintPreviewF.h"
#include "reports/gui/TimeSheetCtrl.h"
#include "services/core/CsvRow.h"
#include "services/core/Languages.h"
#include "views/CategoryPathText.h"
#include "views/ColumnWidths.h"
#include "views/CsvExportDialog.h"

#include <cmath>

void TimeSheetCtrl::ExportCsv() {
    ExportCsvWithDialog(this, AppLanguages.Text("timesheet.csvfilter"),
                        ProposedCsvFileName(TimesheetTitle()),
                        [this](const AnsiString& file) { WriteCsv(file); });
}

void TimeSheetCtrl::WriteCsv(const AnsiString& fileName) {
    SaveCsvFile(fileName, CsvLines(ExportedColumns(SectionWidths()), SectionCaptions()));
}

void TimeSheetCtrl::PrintTimesheet() {
    TPrintPreviewF form(this);
    PrintRow = -1;
    form.SetTitle(AppLanguages.Text("views.Timesheet"));
    form.PreviewControl->OnAddPage = [this](QObject* sender, int page, Canvas& canvas,
                                            const TRect& pageRect, const TRect& printRect,
                                            bool& more) {
        PrintPage(sender, page, canvas, pageRect, printRect, more);
    };
    form.PreviewControl->Add();
    ShowModal(form);
}

void TimeSheetCtrl::PrintPage(QObject*, int, Canvas& canvas, const TRect&, const TRect& printRect,
                              bool& morePages) {
    const int labels = LabelColumns;
    QFont font = MakeFont("Arial", 10);
    font.setPixelSize(FontPixelHeight(10, canvas.PixelsPerInch));
    canvas.Font = font;
    canvas.SetBrushStyle(BrushStyle::Clear);

    // Every printed column gets the page's width in proportion to its width in the grid. There
    // is always one (ExportedColumns falls back to the starting widths), so the sum is never 0.
    const std::vector<ExportColumn> columns = ExportedColumns(SectionWidths());
    long long total = 0;
    for (const ExportColumn& column : columns)
        total += column.Width;
    if (columns.empty() || total <= 0)
        return;
    const long long pageWidth = printRect.Width();
    const int lineHeight = static_cast<int>(std::trunc(1.2 * font.pixelSize()));
    // The left edge and the width on paper of printed column k.
    std::vector<int> lefts, widths;
    long long x = 0;
    for (const ExportColumn& column : columns) {
        lefts.push_back(static_cast<int>(x * pageWidth / total) + printRect.Left);
        widths.push_back(static_cast<int>(column.Width * pageWidth / total));
        x += column.Width;
    }
    // A column whose texts would be cut takes room that another one can spare: on paper the
    // figures need less of the page than their columns have on screen.
    const int room = static_cast<int>(std::ceil(0.2 * lineHeight));
    if (ShareSpareRoom(widths, std::vector<int>(widths.size(), 0),
                       PrintedContentWidths(columns, widths, canvas, room))) {
        int left = printRect.Left;
        for (size_t k = 0; k < columns.size(); ++k) {
            lefts[k] = left;
            left += widths[k];
        }
    }
    canvas.Font = font;
    // Where the weekday columns start: a week label may use all of the label columns.
    int labelsEnd = printRect.Left + static_cast<int>(pageWidth);
    for (size_t k = 0; k < columns.size(); ++k)
        if (columns[k].Column >= labels) {
            labelsEnd = lefts[k];
            break;
        }

    int y = printRect.Top;
    if (PrintRow == -1) {
        font.setBold(true);
        canvas.Font = font;
        const std::vector<AnsiString> captions = SectionCaptions();
        for (size_t k = 0; k < columns.size(); ++k) {
            const int column = columns[k].Column;
            const int left = lefts[k], width = widths[k];
            const AnsiString text = canvas.EllipsizedText(
                static_cast<size_t>(column) < captions.size() ? captions[size_t(column)] : "",
                width);
            const int textX = column < labels ? left : left + width - canvas.TextWidth(text);
            canvas.TextRect(Rect(left, y, left + width, y + lineHeight), textX, y, text);
        }
        y += lineHeight;
        PrintRow = 0;
    }

    for (int row = PrintRow; row < RowCount(); ++row) {
        // A row that does not fit starts the next page, whole. A page always takes one row, so
        // a printable area lower than a line still gets through the sheet.
        if (y + lineHeight > printRect.Bottom && y > printRect.Top) {
            PrintRow = row;
            morePages = true;
            return;
        }
        const uint8_t kind = Rows[static_cast<size_t>(row)].Kind;
        for (size_t k = 0; k < columns.size(); ++k) {
            const int column = columns[k].Column;
            font.setItalic(kind == WeekHeaderRow);
            font.setBold(kind == TotalRow || column == labels + 7);
            canvas.Font = font;
            const int left = lefts[k];
            const int avail = static_cast<int>(std::trunc(widths[k] - 0.2 * lineHeight));
            if (kind == WeekHeaderRow && column < labels) {
                // The week label once, across the label columns.
                if (column == columns.front().Column)
                    canvas.TextRect(Rect(left, y, labelsEnd, y + lineHeight), left, y,
                                    canvas.EllipsizedText(WeekLabel(row, true), labelsEnd - left));
                continue;
            }
            // A category's own name is kept even where its path does not fit; on paper it is
            // shortened like every other text.
            const AnsiString text =
                canvas.EllipsizedText(PrintCellText(column, row, avail, canvas), avail);
            if (text.empty())
                continue;
            const int textX = column < labels ? left : left + avail - canvas.TextWidth(text);
            canvas.TextRect(Rect(left, y, left + std::max(avail, 0), y + lineHeight), textX, y,
                            text);
        }
        y += lineHeight;
    }
    PrintRow = RowCount();
}

std::vector<int> TimeSheetCtrl::PrintedContentWidths(const std::vector<ExportColumn>& columns,
                                                     const std::vector<int>& widths, Canvas& canvas,
                                                     int room) {
    const QFont plain = canvas.Font;
    const auto width = [&](const AnsiString& text, bool bold, bool italic) {
        QFont font = plain;
        font.setBold(bold);
        font.setItalic(italic);
        canvas.Font = font;
        return canvas.TextWidth(text);
    };
    const std::vector<AnsiString> captions = SectionCaptions();
    // The label columns other than the first, which a week label runs across as well.
    int otherLabels = 0;
    for (size_t k = 1; k < columns.size(); ++k)
        if (columns[k].Column < LabelColumns)
            otherLabels += widths[k];
    std::vector<int> contents;
    for (size_t k = 0; k < columns.size(); ++k) {
        const int column = columns[k].Column;
        const bool label = column < LabelColumns;
        int widest = static_cast<size_t>(column) < captions.size()
                         ? width(captions[size_t(column)], true, false)
                         : 0;
        for (int row = 0; row < RowCount(); ++row) {
            const WeekTime& line = Rows[static_cast<size_t>(row)];
            if (line.Kind == WeekHeaderRow && label) {
                if (k == 0)
                    widest =
                        std::max(widest, width(WeekLabel(row, true), false, true) - otherLabels);
                continue;
            }
            AnsiString text;
            if (label && line.Kind == CategoryRow) {
                Category* category =
                    line.Categories[size_t(LabelSystems[static_cast<size_t>(column)])];
                if (category)
                    text = FullPathsText({category});
            } else {
                text = PrintCellText(column, row, 0, canvas);
            }
            if (!text.empty())
                widest = std::max(widest,
                                  width(text, line.Kind == TotalRow || column == LabelColumns + 7,
                                        line.Kind == WeekHeaderRow) +
                                      room);
        }
        contents.push_back(widest);
    }
    canvas.Font = plain;
    return contents;
}

AnsiString TimeSheetCtrl::PrintCellText(int column, int row, int maxWidth, Canvas& canvas) {
    if (row >= 0 && row < RowCount() && column >= 0 && column < LabelColumns) {
        const WeekTime& line = Rows[static_cast<size_t>(row)];
        if (line.Kind == CategoryRow) {
            bool complete = true;
            AnsiString full;
            return CategoryPathText(
                line.Categories[static_cast<size_t>(LabelSystems[static_cast<size_t>(column)])],
                CurrentTextMeasure(), canvas.Font, maxWidth, complete, full);
        }
    }
    // Total rows say "Total" in their label columns only, never over a day's hours. A header
    // row's date is drawn as its own run, as on screen.
    return CellText(column, row, false, true);
}
