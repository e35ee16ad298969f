#pragma once
// The weekly timesheet of a project as a table. The period is a run of whole weeks, Sunday to
// Saturday. Each week has a header row, one row per combination of categories that received
// time that week (each category first reduced to its system's detail level, so the time of a
// subcategory counts in its ancestor), and a total row; with several weeks a spacer row follows
// each week and a grand total row ends the table. The systems with a detail level above 0 get a
// label column each; the columns after them are Sunday .. Saturday and Total.
//
// This is the model and the text of every cell; drawing, export and printing build on it.
#include "platform/core/AnsiString.h"
#include "platform/core/DateTime.h"

#include <array>
#include <cstdint>
#include <deque>
#include <vector>

class Category;
class HalvaneFile;

// Row kinds.
constexpr uint8_t WeekHeaderRow = 0;
constexpr uint8_t CategoryRow = 1;
constexpr uint8_t TotalRow = 2;
constexpr uint8_t SpacerRow = 3;

// One row of the timesheet.
struct WeekTime {
    // Time per weekday in days; index 0 is Sunday, 6 Saturday.
    std::array<TDateTime, 7> Days{};
    // Category rows: one category per category system, in the document's system order, each
    // reduced to its system's detail level. Empty in the other kinds.
    std::vector<Category*> Categories;
    uint8_t Kind = WeekHeaderRow;

    TDateTime Sum() const;
};

// A column narrower than this many pixels is collapsed: it shows no text in the grid.
constexpr int MinShownColumnWidth = 10;
// The widths of the weekday and Total columns a fresh sheet starts with, in units of 5 pixels:
// the weekend columns collapsed, Monday to Friday 100 pixels, Total 120.
constexpr std::array<int, 8> DayColumnUnits = {1, 20, 20, 20, 20, 20, 1, 24};
// A label column's width when there is nothing to take it from.
constexpr int DefaultLabelWidth = 250;

// A column that a CSV file or a printout shows, with the width the printout gives it.
struct ExportColumn {
    int Column = 0;
    int Width = 0;
};

// "1.3" for 1.26 hours: the hours of a span (in days) with one decimal and the decimal separator
// of the format settings; empty under 0.1 hour.
AnsiString HoursText(TDateTime span);
// The short date format without its four-digit year and the separators and words that go with it
// (dd/mm/yyyy gives dd/mm, d/mm/yyyy "г". gives d/mm), no blank left at either end; a two-digit
// year stays.
AnsiString YearlessDateFormat();
// The name proposed for a CSV file of the sheet titled `title`: direction marks are left out,
// blanks and slashes become "_", colons blanks, every other character a file name cannot hold
// (control characters, \ * ? " < > |) becomes "_", and the name is cut to fit the file-name limit
// with ".csv" after it.
AnsiString ProposedCsvFileName(const AnsiString& title);
// "<first> until <last>" in short dates. `drawn` isolates each date, so that a right-to-left
// locale's date reads as the locale writes it beside the words; files take the plain text.
AnsiString DaySpanText(TDateTime first, TDateTime last, bool drawn = false);

// Orders category rows by their category in one system (its path, name by name from the root).
struct CategoryColumnLess {
    int System;
    bool operator()(const WeekTime& a, const WeekTime& b) const;
};

class TimesheetModel {
public:
    explicit TimesheetModel(HalvaneFile* document) : Document(document) {}
    virtual ~TimesheetModel() = default;
    TimesheetModel(const TimesheetModel&) = delete;
    TimesheetModel& operator=(const TimesheetModel&) = delete;

    // Takes the detail levels (one per category system; negative and missing ones count as 0),
    // the period (`weeks` weeks from the Sunday on or before `date`) and rebuilds the rows from
    // the sessions that pass the document's filter. The clock is read once: a running session
    // counts up to that moment. A damaged session makes the document throw; then the table stays
    // as it was.
    virtual void Configure(const std::vector<int>& levels, TDateTime date, int weeks);
    // Empties the table (no rows, no totals); the settings stay.
    void ClearRows();
    // Sorts the category rows of every week by the label column SortColumn; equal rows keep
    // their order. Nothing happens when SortColumn is not a label column.
    void SortRows();
    // The index of the week a header row starts (the number of week starts before the row).
    int WeekOfRow(int row) const;
    // The text of a cell: week labels, category paths, "Total", dates (with or without the
    // year) in the weekday columns of header rows, hours elsewhere. `drawn` isolates the dates,
    // the week labels' too, for the grid and paper (see DateText); files take the plain text.
    AnsiString CellText(int column, int row, bool withYear, bool drawn = false) const;
    // "<Sunday> until <Saturday>" of the week a header row starts, full short dates; `drawn`
    // isolates each date for a line on screen or paper (see DaySpanText).
    AnsiString WeekLabel(int row, bool drawn = false) const;
    // The whole period, full short dates.
    AnsiString PeriodText() const;
    // The sheet's name, the filter when there is one, and the period.
    AnsiString TimesheetTitle() const;
    // The columns a CSV file and a printout show, given the widths of the grid's columns (label
    // columns first). Every column at least MinShownColumnWidth wide is shown; so is a collapsed
    // weekday column whose day holds time, since the Total column counts that time, at the
    // width of the shown weekday columns. When no column is wide enough the sheet's starting
    // widths stand in for the grid's.
    std::vector<ExportColumn> ExportedColumns(const std::vector<int>& widths) const;
    // The lines of the CSV file: the captions of the columns, then every row; each line as
    // WriteCsvRow writes it.
    std::vector<AnsiString> CsvLines(const std::vector<ExportColumn>& columns,
                                     const std::vector<AnsiString>& captions) const;
    int RowCount() const { return static_cast<int>(Rows.size()); }

    // Per weekday, the sum of all week totals.
    std::array<TDateTime, 7> GrandTotals{};
    // Per category system, the detail level in use (0 and up).
    std::vector<int> DetailLevels;
    // For each label column, the index of its category system.
    std::vector<int> LabelSystems;
    // The first row of every week, then the number of rows before the grand total row.
    std::vector<int> WeekStarts;
    int WeekCount = 0;
    std::deque<WeekTime> Rows;
    HalvaneFile* Document;
    // The day number of the period's first Sunday; -1 until configured.
    int FirstDay = -1;
    int LabelColumns = 0;
    // The label column the rows of each week are sorted by.
    int SortColumn = 0;

protected:
    // Told after SortRows reordered the rows, so a view can repaint.
    virtual void RowsReordered() {}

private:
    struct Table {
        std::deque<WeekTime> Rows;
        std::vector<int> WeekStarts;
        std::array<TDateTime, 7> GrandTotals{};
    };
    Table BuildWeeks(const std::vector<int>& levels, int firstDay, int weeks) const;
    // True when any row holds time on weekday `day`.
    bool DayHasTime(int day) const;
};
