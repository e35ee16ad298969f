/*
 * Turns the document's sessions into a table of whole weeks and gives the text for its cells,
 * titles and CSV lines. Configure settles the detail levels and the first Sunday, has BuildWeeks
 * make a complete table aside, then takes it over and sorts it. The text methods read that stored
 * state: WeekStarts ties a header row to its week, and LabelSystems ties a label column to its
 * category system. Cell text is worked out on request, so export follows the current row order and
 * format settings.
 */
#include "reports/core/TimesheetModel.h"

#include "document/CategoryPaths.h"
#include "document/HalvaneFile.h"
#include "platform/core/FormatPieces.h"
#include "platform/core/FormatSettings.h"
#include "platform/core/Text.h"
#include "services/core/CsvRow.h"
#include "services/core/DateHelpers.h"
#include "services/core/Languages.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace {

// The longest file name the file systems take, in bytes.
constexpr size_t MaxFileNameBytes = 255;

// The first `limit` bytes of `text` or fewer, never splitting a UTF-8 character.
AnsiString CutToBytes(const AnsiString& text, size_t limit) {
    if (text.size() <= limit)
        return text;
    // text[end] is the first byte dropped. While it is a continuation byte (10xxxxxx) the cut lies
    // inside a character, so it moves back to the lead byte, which is dropped too. With limit 251
    // and a two-byte character at 250 and 251, 250 bytes remain.
    size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end);
}

} // namespace

TDateTime WeekTime::Sum() const {
    TDateTime sum = 0;
    for (TDateTime day : Days)
        sum += day;
    return sum;
}

AnsiString HoursText(TDateTime span) {
    const double hours = span * 24;
    // Tested before rounding: 0.08 hours would print as "0.1" but gives an empty text. BuildWeeks
    // drops category rows by the same threshold.
    if (std::trunc(hours * 10) == 0)
        return "";
    return FloatToStrF(hours, TFloatFormat::ffFixed, 10, 1);
}

AnsiString YearlessDateFormat() {
    std::vector<TFormatPiece> pieces = FormatPieces(FormatSettings.ShortDateFormat);
    // The texts between the fields, separators included, as one piece each.
    const auto isField = [](const TFormatPiece& piece) {
        return piece.Kind == TFormatPiece::Field || piece.Kind == TFormatPiece::HalfDay;
    };
    // Merges neighbouring texts so that at most one piece lies between two fields; the single
    // steps to a neighbour below rely on this. Stepping k back after the erase compares the grown
    // piece with its new neighbour.
    for (size_t k = 1; k < pieces.size(); ++k) {
        if (!isField(pieces[k - 1]) && !isField(pieces[k])) {
            pieces[k - 1].Source += pieces[k].Source;
            pieces.erase(pieces.begin() + std::ptrdiff_t(k));
            --k;
        }
    }
    // Searched only after the merging, because erasing from the vector invalidates iterators.
    const auto year = std::find_if(pieces.begin(), pieces.end(), [](const TFormatPiece& piece) {
        return piece.Kind == TFormatPiece::Field && piece.Letter == 'Y' && piece.Count >= 3;
    });
    if (year == pieces.end())
        return FormatSettings.ShortDateFormat;
    const bool fieldAfter = std::any_of(year + 1, pieces.end(), isField);
    // first and last bound a half-open range to erase. For dd/mm/yyyy no field follows the year,
    // so first steps back over the second slash and dd/mm remains.
    auto first = year, last = year + 1;
    if (fieldAfter) {
        // 2026. 03. 05.: the year goes with the text up to the next field.
        if (!isField(*last))
            ++last;
    } else {
        // 5.03.2026 г.: the year goes with the text from the field before it, and with what
        // follows it unless that only closes the date as the other fields are closed
        // (5.3.2026.).
        if (first != pieces.begin() && !isField(*(first - 1)))
            --first;
        // For d.m.yyyy. the closing dot stays and now closes the month, giving "d.m."; a text with
        // any other character in it goes with the year.
        if (last != pieces.end() &&
            !std::all_of(last->Source.begin(), last->Source.end(), [](char c) {
                return c == ' ' || c == '.' || c == '/' || c == FormatSettings.DateSeparator;
            }))
            ++last;
    }
    pieces.erase(first, last);
    AnsiString format;
    for (const TFormatPiece& piece : pieces)
        format += piece.Source;
    return Trim(format);
}

AnsiString ProposedCsvFileName(const AnsiString& title) {
    AnsiString name;
    // The filter's dates in the title may hold direction marks, which a file name must not.
    for (char c : WithoutDirectionMarks(title)) {
        // Where char is signed, the bytes of a non-ASCII UTF-8 character are negative and would
        // pass the test for control characters; as unsigned values they are kept unchanged.
        const auto byte = static_cast<unsigned char>(c);
        if (c == ' ' || c == '/')
            name += '_';
        else if (c == ':')
            name += ' ';
        else if (byte < 0x20 || byte == 0x7F || c == '\\' || c == '*' || c == '?' || c == '"' ||
                 c == '<' || c == '>' || c == '|')
            name += '_';
        else
            name += c;
    }
    const AnsiString extension = ".csv";
    // Leaves 255 - 4 = 251 bytes for the name, so the extension survives the cut. An empty name
    // also passes the test below and becomes "timesheet".
    name = CutToBytes(name, MaxFileNameBytes - extension.size());
    // "." and ".." name folders, not files.
    if (name.find_first_not_of('.') == AnsiString::npos)
        name = "timesheet";
    return name + extension;
}

// Both rows must be category rows, since Categories is empty in the other kinds and is indexed
// here without a check.
bool CategoryColumnLess::operator()(const WeekTime& a, const WeekTime& b) const {
    const size_t system = static_cast<size_t>(System);
    return CompareCategoryPaths(a.Categories[system], b.Categories[system]);
}

void TimesheetModel::Configure(const std::vector<int>& levels, TDateTime date, int weeks) {
    // Everything is worked out aside and taken over at the end, so a build that fails leaves the
    // table as it was, never half made.
    const size_t systems = Document->CatSystems.size();
    std::vector<int> detail(systems, 0);
    std::vector<int> labels;
    for (size_t i = 0; i < systems; ++i) {
        // Detail levels 0, 2, 1 give LabelSystems {1, 2}: a system at level 0 gets no column, so
        // column and system numbers can differ.
        detail[i] = i < levels.size() ? std::max(levels[i], 0) : 0;
        if (detail[i] != 0)
            labels.push_back(static_cast<int>(i));
    }
    weeks = std::max(weeks, 0);
    // DayOfWeek counts from Sunday = 1, so a Wednesday (4) goes back three days and a Sunday stays
    // where it is.
    const int firstDay = DayNumberOf(date) - (DayOfWeek(date) - 1);
    Table table = BuildWeeks(detail, firstDay, weeks);

    DetailLevels = std::move(detail);
    LabelSystems = std::move(labels);
    LabelColumns = static_cast<int>(LabelSystems.size());
    WeekCount = weeks;
    FirstDay = firstDay;
    Rows = std::move(table.Rows);
    WeekStarts = std::move(table.WeekStarts);
    GrandTotals = table.GrandTotals;
    // Has to come last: sorting reads the label columns, week starts, week count and rows assigned
    // above.
    SortRows();
}

void TimesheetModel::ClearRows() {
    Rows.clear();
    // The lone 0 is also what BuildWeeks returns for a period of no weeks.
    WeekStarts.assign(1, 0);
    GrandTotals = {};
}

TimesheetModel::Table TimesheetModel::BuildWeeks(const std::vector<int>& levels, int firstDay,
                                                 int weeks) const {
    Table table;
    // WeekStarts gets one entry more than there are weeks. Two weeks with one and two category
    // rows give {0, 4, 9}: header, category, total and spacer fill rows 0 to 3, the second week
    // fills 4 to 8, and row 9 is the grand total.
    table.WeekStarts.push_back(0);
    if (weeks == 0)
        return table;

    // Each week's category rows in the order their combination first occurs in the sessions,
    // with an index to find a combination's row again.
    struct Week {
        std::vector<WeekTime> Rows;
        // Holds an index because a pointer into Rows would dangle when the vector grows. The map's
        // order follows pointer values and never reaches the table.
        std::map<std::vector<Category*>, size_t> RowOf;
        std::array<TDateTime, 7> Totals{};
    };
    std::vector<Week> weekList(static_cast<size_t>(weeks));
    const TDateTime now = Now();
    std::vector<Category*> reduced;

    for (Period* session : Document->Sessions) {
        if (!Document->SessionPassesFilterAt(session, now))
            continue;
        const TDateTime start = session->Start;
        const TDateTime stop = session->Stopped ? session->StopTime : now;
        // The weeks whose days the session touches; a value no date has touches none.
        double first = std::floor((std::trunc(start) - firstDay) / 7);
        // floor keeps earlier sessions out: five days before the period gives -1, where truncation
        // would give week 0. The values stay double until clamped, so that a huge date cannot
        // overflow the int cast, and a NaN fails the comparison below.
        double last = std::floor((std::trunc(stop) - firstDay) / 7);
        first = std::max(first, 0.0);
        last = std::min(last, static_cast<double>(weeks - 1));
        if (!(first <= last))
            continue;

        reduced = session->Categories;
        for (size_t i = 0; i < reduced.size(); ++i) {
            const int depth = reduced[i]->Depth();
            // The depth asked for is capped at depth - 1: level 3 with a Depth() of 2 asks for
            // min(3, 1) = 1. The reduction must precede the lookup, as the reduced combination is
            // the key that merges sessions into one row.
            reduced[i] = reduced[i]->AncestorAtDepth(std::min(levels[i], depth - 1));
        }

        for (int w = static_cast<int>(first); w <= static_cast<int>(last); ++w) {
            Week& week = weekList[static_cast<size_t>(w)];
            // week.Rows.size() is the index the new row gets from the push_back below; for a known
            // combination the stored index is left alone.
            auto [found, added] = week.RowOf.try_emplace(reduced, week.Rows.size());
            if (added) {
                WeekTime row;
                row.Kind = CategoryRow;
                row.Categories = reduced;
                week.Rows.push_back(std::move(row));
            }
            WeekTime& row = week.Rows[found->second];
            const TDateTime sunday = firstDay + 7.0 * w;
            for (size_t d = 0; d < 7; ++d) {
                // Splits the session at midnight: Monday 22:00 to Tuesday 01:30 adds 2 hours to
                // Monday and 1.5 to Tuesday. A session ending exactly at Sunday 00:00 also reaches
                // the new week, but adds nothing there.
                const TDateTime part = OverlapSpan(sunday + d, sunday + d + 1, start, stop);
                // A session that stops before it starts (a damaged file) adds nothing.
                if (part > 0) {
                    row.Days[d] += part;
                    week.Totals[d] += part;
                }
            }
        }
    }

    for (Week& week : weekList) {
        table.Rows.push_back(WeekTime{});
        // Rows under 0.1 hour are left out; their time stays in the week's total.
        for (WeekTime& row : week.Rows)
            if (std::trunc(row.Sum() * 24 * 10) != 0)
                table.Rows.push_back(std::move(row));
        WeekTime total;
        total.Kind = TotalRow;
        total.Days = week.Totals;
        table.Rows.push_back(total);
        for (size_t d = 0; d < 7; ++d)
            table.GrandTotals[d] += week.Totals[d];
        if (weeks > 1) {
            WeekTime spacer;
            spacer.Kind = SpacerRow;
            table.Rows.push_back(spacer);
        }
        table.WeekStarts.push_back(static_cast<int>(table.Rows.size()));
    }
    // Added after the last WeekStarts entry, so that entry is this row's index. A single week
    // needs no grand total, its own total row being the same.
    if (weeks > 1) {
        WeekTime grand;
        grand.Kind = TotalRow;
        grand.Days = table.GrandTotals;
        table.Rows.push_back(grand);
    }
    return table;
}

void TimesheetModel::SortRows() {
    if (SortColumn < 0 || SortColumn >= LabelColumns)
        return;
    const CategoryColumnLess less{LabelSystems[static_cast<size_t>(SortColumn)]};
    for (int w = 0; w < WeekCount; ++w) {
        // Skips the week's header; the scan then stops at the total row, so only category rows
        // move and WeekStarts stays valid.
        auto first = Rows.begin() + WeekStarts[static_cast<size_t>(w)] + 1;
        auto end = first;
        while (end != Rows.end() && end->Kind == CategoryRow)
            ++end;
        // Being stable, a sort by a second column keeps the previous column's order among equal
        // rows.
        std::stable_sort(first, end, less);
    }
    RowsReordered();
}

int TimesheetModel::WeekOfRow(int row) const {
    // Exact for header rows only: with starts {0, 4, 9} row 4 gives week 1, but row 5 already
    // gives 2.
    return static_cast<int>(std::lower_bound(WeekStarts.begin(), WeekStarts.end(), row) -
                            WeekStarts.begin());
}

AnsiString TimesheetModel::CellText(int column, int row, bool withYear, bool drawn) const {
    if (row < 0 || row >= RowCount() || column < 0)
        return "";
    const WeekTime& line = Rows[static_cast<size_t>(row)];
    const int labels = LabelColumns;
    if (column < labels) {
        switch (line.Kind) {
        case WeekHeaderRow:
            return WeekLabel(row, drawn);
        case CategoryRow: {
            const Category* category =
                line.Categories[static_cast<size_t>(LabelSystems[static_cast<size_t>(column)])];
            return category ? category->PathText() : AnsiString(NoCategoryText);
        }
        case TotalRow:
            return AppLanguages.Text("Total");
        default:
            return "";
        }
    }
    if (column > labels + 7)
        return "";
    if (line.Kind == WeekHeaderRow && column < labels + 7) {
        const TDateTime day = FirstDay + 7.0 * WeekOfRow(row) + (column - labels);
        return DateTimeText(day, drawn, withYear ? AnsiString("ddddd") : YearlessDateFormat());
    }
    // Header and spacer rows hold zero time, so they come out blank here. The total is rounded
    // after adding: three days of 1.26 hours show 1.3 each but total 3.8.
    return HoursText(column == labels + 7 ? line.Sum()
                                          : line.Days[static_cast<size_t>(column - labels)]);
}

AnsiString DaySpanText(TDateTime first, TDateTime last, bool drawn) {
    return DateText(first, drawn) + " " + AppLanguages.Text("untilIncl") + " " +
           DateText(last, drawn);
}

AnsiString TimesheetModel::WeekLabel(int row, bool drawn) const {
    const TDateTime sunday = FirstDay + 7.0 * WeekOfRow(row);
    return DaySpanText(sunday, sunday + 6, drawn);
}

AnsiString TimesheetModel::PeriodText() const {
    // The - 1 makes the end inclusive: two weeks end on FirstDay + 13, a Saturday.
    return DaySpanText(FirstDay, FirstDay + 7.0 * WeekCount - 1);
}

AnsiString TimesheetModel::TimesheetTitle() const {
    AnsiString title = AppLanguages.Text("views.Timesheet");
    const AnsiString filter = Document->GetFilterText(false);
    if (!filter.empty())
        title += " " + filter;
    return title + " " + PeriodText();
}

bool TimesheetModel::DayHasTime(int day) const {
    // Total rows are scanned too, so a day counts even when its only time was in rows left out as
    // too short.
    for (const WeekTime& row : Rows)
        if (row.Days[static_cast<size_t>(day)] > 0)
            return true;
    return false;
}

std::vector<ExportColumn> TimesheetModel::ExportedColumns(const std::vector<int>& widths) const {
    const int labels = LabelColumns;
    const int columns = labels + 8;
    // Columns without a given width count as 0, thus collapsed; surplus widths are ignored.
    std::vector<int> used(static_cast<size_t>(columns), 0);
    for (int c = 0; c < columns && c < static_cast<int>(widths.size()); ++c)
        used[static_cast<size_t>(c)] = widths[static_cast<size_t>(c)];
    // A grid squeezed so far that no column shows anything would print nothing at all.
    if (std::none_of(used.begin(), used.end(), [](int w) { return w >= MinShownColumnWidth; }))
        for (int c = 0; c < columns; ++c)
            used[static_cast<size_t>(c)] =
                c < labels ? DefaultLabelWidth
                           : 5 * DayColumnUnits[static_cast<size_t>(c - labels)];

    // A collapsed weekday that has to be shown gets the width of the shown weekdays.
    int shownDays = 0, shownDayWidth = 0;
    for (int d = 0; d < 7; ++d)
        if (used[static_cast<size_t>(labels + d)] >= MinShownColumnWidth) {
            ++shownDays;
            shownDayWidth += used[static_cast<size_t>(labels + d)];
        }
    // The average in whole pixels: shown days of 100 and 61 give 80. With no weekday shown it is 5
    // * 20 = 100.
    const int collapsedDayWidth = shownDays ? shownDayWidth / shownDays : 5 * DayColumnUnits[1];

    std::vector<ExportColumn> shown;
    for (int c = 0; c < columns; ++c) {
        const int width = used[static_cast<size_t>(c)];
        const bool weekday = c >= labels && c < labels + 7;
        if (width >= MinShownColumnWidth)
            shown.push_back({c, width});
        else if (weekday && DayHasTime(c - labels))
            shown.push_back({c, collapsedDayWidth});
    }
    return shown;
}

std::vector<AnsiString> TimesheetModel::CsvLines(const std::vector<ExportColumn>& columns,
                                                 const std::vector<AnsiString>& captions) const {
    std::vector<AnsiString> lines;
    std::vector<AnsiString> fields;
    // A missing caption still takes an empty field, which keeps the header aligned with the rows.
    for (const ExportColumn& column : columns)
        fields.push_back(static_cast<size_t>(column.Column) < captions.size()
                             ? captions[static_cast<size_t>(column.Column)]
                             : AnsiString());
    WriteCsvRow(lines, fields);
    for (int row = 0; row < RowCount(); ++row) {
        for (const ExportColumn& column : columns)
            fields.push_back(CellText(column.Column, row, true));
        // fields is not cleared in this loop, which therefore depends on WriteCsvRow leaving it
        // empty; otherwise each line would repeat the cells before it.
        WriteCsvRow(lines, fields);
    }
    return lines;
}
