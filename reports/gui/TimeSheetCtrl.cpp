/*
 * Shows a timesheet as a grid whose rows come from the TimesheetModel base and whose columns are
 * header sections: one label column per chosen category system, then the seven weekdays and a
 * total. Configure rebuilds the rows and then fits the sections to the new number of label
 * columns; drawing and width measuring read both, so the two must agree. A small observer passes
 * on document changes, which rebuild the rows with the same settings, and the document's end,
 * which empties them. A FirstDay of -1 means that there is nothing to rebuild.
 */
#include "reports/gui/TimeSheetCtrl.h"

#include "document/CatSys.h"
#include "document/Category.h"
#include "document/HalvaneFile.h"
#include "platform/core/FormatSettings.h"
#include "platform/core/Text.h"
#include "platform/gui/TextMeasure.h"
#include "services/core/Languages.h"
#include "views/CategoryPathText.h"
#include "views/ColumnWidths.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <numeric>

namespace {

// The weekday and Total sections that SetupColumns registers.
constexpr int DayColumns = static_cast<int>(DayColumnUnits.size());

} // namespace

TimeSheetView::TimeSheetView(TimeSheetCtrl* owner, HalvaneFile* document)
    : DocumentObserver(document), Owner(owner) {}

void TimeSheetView::Update(doc*) {
    Owner->DocumentChanged();
}

void TimeSheetView::DocumentGone() {
    Owner->DocumentDestroyed();
}

TimeSheetCtrl::TimeSheetCtrl(QWidget* owner, HalvaneFile* document)
    : GridCtrl(owner), TimesheetModel(document), View(this, document) {
    RowLines = true;
    FreeSectionWidths = true;
    KeepHeaderClicks = true;
}

// Rebuilds the rows, then adds or removes label sections in front of the fixed weekday and Total
// sections. Everything up to the model's Configure only reads the header, so an exception from
// there leaves the sections as they were.
void TimeSheetCtrl::Configure(const std::vector<int>& levels, TDateTime date, int weeks) {
    // The sections as they are now: the label sections in front of the weekday columns.
    const int oldLabels = Header ? std::max(Header->Sections.Count() - DayColumns, 0) : 0;
    int labelWidth = DefaultLabelWidth;
    if (Header && Header->Sections.Count() > 0) {
        const std::vector<int> widths = SectionWidths();
        const double sum = std::accumulate(widths.begin(), widths.end(), 0.0);
        // Label columns get two and a half times the mean width of the present sections: a mean of
        // 80 pixels gives 200. It is measured before any section changes, so the result does not
        // depend on how many are added or removed.
        labelWidth = static_cast<int>(std::trunc(2.5 * sum / double(widths.size())));
    }

    // Must come before the header work, which reads LabelColumns, LabelSystems and the new rows.
    TimesheetModel::Configure(levels, date, weeks);

    if (Header) {
        THeaderSections& sections = Header->Sections;
        for (int c = 0; c < LabelColumns; ++c) {
            THeaderSection* section = nullptr;
            if (c < oldLabels) {
                section = sections[c];
            } else {
                // A new section is appended behind the Total and then moved to its label position,
                // which pushes the weekday sections to the right. Going from one label to three
                // reuses section 0 and inserts sections 1 and 2.
                section = sections.Add();
                section->SetIndex(c);
                section->AllowClick = true;
            }
            section->Text =
                Document->CatSystems[static_cast<size_t>(LabelSystems[static_cast<size_t>(c)])]
                    ->GetName();
            section->SetMinWidth(0);
            // ColumnNeed measures the section's caption, so the text has to be set before this.
            section->SetWidth(std::max(labelWidth, ColumnNeed(c)));
        }
        // The label sections no longer needed lie right behind the new ones.
        for (int surplus = oldLabels - LabelColumns; surplus > 0; --surplus)
            sections.Delete(LabelColumns);
        // A section's index is its column.
        DisplayOrder.resize(static_cast<size_t>(sections.Count()));
        std::iota(DisplayOrder.begin(), DisplayOrder.end(), 0);
        // Weekday columns are measured again too, since their cell texts come from the new rows.
        // NeededWidth answers from this list.
        ColumnNeeds.clear();
        for (int c = 0; c < sections.Count(); ++c)
            ColumnNeeds.push_back(ColumnNeed(c));
        Header->FitHeight();
    }
    SetCurrentColumn(CurrentColumn);
    UpdateLayout();
    Invalidate();
}

void TimeSheetCtrl::DocumentChanged() {
    // Not configured yet: there is nothing to build again.
    if (FirstDay == -1)
        return;
    try {
        // Only the model is configured again. The levels are unchanged, so the sections still fit,
        // and the widths set in the header are left alone.
        TimesheetModel::Configure(DetailLevels, FirstDay, WeekCount);
    } catch (const std::exception&) {
        // Told from inside a document operation, which must not fail for a view. The old rows
        // may name freed categories, so they go; the next change of a setting reports the cause.
        ClearRows();
    }
    UpdateLayout();
    Invalidate();
}

// Drops the rows, which may refer to categories of the document, and marks the control as not
// configured, so that a later DocumentChanged returns at once.
void TimeSheetCtrl::DocumentDestroyed() {
    ClearRows();
    FirstDay = -1;
}

int TimeSheetCtrl::GetCount() {
    return RowCount();
}

// The line goes below the row just before a total: with a week header, two categories and a total,
// row 2 has it. The last row has no successor to look at and gets none.
bool TimeSheetCtrl::RowHasSeparator(int row) {
    return row >= 0 && row + 1 < RowCount() && Rows[static_cast<size_t>(row + 1)].Kind == TotalRow;
}

// Registers only the weekday and Total columns. Configure adds the label sections and finds their
// number by subtracting these from the section count, so a column added here must be counted in
// DayColumns as well.
void TimeSheetCtrl::SetupColumns() {
    LabelColumns = 0;
    // 7 January 2007 was a Sunday: the captions run Sunday to Saturday in the short day names.
    for (int d = 0; d < 7; ++d)
        AddColumn(FormatDateTime("ddd", EncodeDate(2007, 1, 7 + d)),
                  DayColumnUnits[static_cast<size_t>(d)]);
    AddColumn(AppLanguages.Text("Total"), DayColumnUnits[7]);
}

void TimeSheetCtrl::DrawCellContent(Canvas& canvas, int row, int column, int left, int y,
                                    int right) {
    if (row < 0 || row >= RowCount())
        return;
    const WeekTime& line = Rows[static_cast<size_t>(row)];
    const int labels = LabelColumns;
    // A column narrower than the minimum leaves its weekday and total cells blank instead of
    // showing cut-off figures. Label cells are still drawn, shortened to the space there is.
    const bool collapsed = right - left + 1 < MinShownColumnWidth;
    if (column < labels) {
        AnsiString text;
        if (line.Kind == WeekHeaderRow) {
            text = WeekLabel(row, true);
        } else if (line.Kind == CategoryRow) {
            const Category* category =
                line.Categories[static_cast<size_t>(LabelSystems[static_cast<size_t>(column)])];
            bool complete = true;
            AnsiString full;
            text = CategoryPathText(category, CurrentTextMeasure(), canvas.Font, right - left - 4,
                                    complete, full);
        } else if (line.Kind == TotalRow) {
            text = AppLanguages.Text("Total");
        }
        // A category path is already shortened to the cell; other labels end in an ellipsis.
        canvas.TextOut(left + 2, y, canvas.EllipsizedText(text, right - left - 4));
        return;
    }
    if (column > labels + 7 || collapsed)
        return;
    // In a week's header row the weekday cells hold text aligned to the left, and the Total column
    // stays empty. In the other rows values are aligned to the right.
    if (line.Kind == WeekHeaderRow) {
        if (column < labels + 7)
            canvas.TextOut(left + 2, y, CellText(column, row, false, true));
        return;
    }
    const AnsiString text = CellText(column, row, false);
    canvas.TextOut(right - canvas.TextWidth(text) - 2, y, text);
}

// Finds the width a column needs for its caption and its cell texts. A label column counts only
// the week labels among its cells, so a long category path does not widen it.
int TimeSheetCtrl::ColumnNeed(int column) const {
    std::vector<AnsiString> texts;
    for (int row = 0; row < RowCount(); ++row) {
        // Category paths are shortened to their cell anyway.
        if (column >= LabelColumns)
            texts.push_back(CellText(column, row, false));
        else if (Rows[static_cast<size_t>(row)].Kind == WeekHeaderRow)
            texts.push_back(WeekLabel(row, true));
    }
    // A cell's text keeps 2 pixels from each side.
    return NeededColumnWidth(Header->font(), Header->Sections[column]->Text, HeaderRoom, font(),
                             texts, CellRoom(2));
}

int TimeSheetCtrl::NeededWidth(int position) const {
    return position >= 0 && position < static_cast<int>(ColumnNeeds.size())
               ? ColumnNeeds[static_cast<size_t>(position)]
               : 0;
}

bool TimeSheetCtrl::HasColumnLine(int, int) {
    return true;
}

// Clicks on weekday and Total sections do nothing; only label columns sort. SortColumn is set
// first because SortRows takes no argument.
void TimeSheetCtrl::ColumnClicked(int section) {
    if (section < 0 || section >= LabelColumns)
        return;
    SortColumn = section;
    SortRows();
}

// A new order changes neither the number of rows nor any width, so repainting is enough and the
// layout stays.
void TimeSheetCtrl::RowsReordered() {
    Invalidate();
}

// Empty when there is no header; Configure checks for sections before it divides by the number of
// widths.
std::vector<int> TimeSheetCtrl::SectionWidths() const {
    std::vector<int> widths;
    if (Header)
        for (int i = 0; i < Header->Sections.Count(); ++i)
            widths.push_back(Header->Sections[i]->Width());
    return widths;
}

// Listed in the same section order as SectionWidths, so equal positions in the two lists belong to
// the same column.
std::vector<AnsiString> TimeSheetCtrl::SectionCaptions() const {
    std::vector<AnsiString> captions;
    if (Header)
        for (int i = 0; i < Header->Sections.Count(); ++i)
            captions.push_back(Header->Sections[i]->Text);
    return captions;
}
