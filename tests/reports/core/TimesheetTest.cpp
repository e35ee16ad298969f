// The weekly timesheet: rows per week and category combination at a detail level, totals that
// equal the sessions' time, sorting, the texts of the cells and the CSV lines.
#include "platform/core/Exception.h"
#include "platform/core/Random.h"
#include "services/core/DateHelpers.h"
#include "tests/reports/TimesheetFixture.h"
#include "tests/support/FrozenClock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

struct SessionSpec {
    TDateTime Start;
    int Minutes; // -1: still running
    const char* Client;
    const char* Activity;
};

// Any negative length marks a session without a stop. Its time then depends on the clock at the
// moment of the build, so such cases need a frozen clock.
void AddAll(TimesheetProject& project, const std::vector<SessionSpec>& sessions) {
    for (const SessionSpec& s : sessions) {
        Category* client = project.Client(s.Client);
        Category* activity = project.Activity(s.Activity);
        if (s.Minutes < 0)
            project.AddRunning(s.Start, client, activity);
        else
            project.Add(s.Start, s.Minutes, client, activity);
    }
}

// A week is a header, its category rows and a total; a spacer separates it from what follows. Only
// a sheet of several weeks ends with a second total over all of them: 2.0 hours on Saturday and
// 2.0 on the next Sunday give "Total|2.0||||||2.0|4.0". A week without sessions still has its
// header and an empty total.
TEST(TimesheetBuild, RowsPerWeekAndCategoryCombination) {
    struct Case {
        const char* Name;
        std::vector<SessionSpec> Sessions;
        // One level for each system. Above 0 it gives a label column and says how many path levels
        // are kept, so Work/B/Deep becomes Work at level 1; 0 or less gives no column and no
        // split. A path shorter than the level is kept whole.
        std::vector<int> Levels;
        // Any moment of the first week will do: the sheet goes back to the Sunday on or before it.
        TDateTime Date;
        int Weeks;
        // Cells under a tenth of an hour are empty, and a row whose sum is under it is dropped,
        // though its time stays in the total: 5 and 60 minutes make 1.1 beside the single row of
        // 1.0. The sums use the exact times, so two cells of 4 minutes look empty while their
        // total shows 0.1.
        std::vector<std::string> Rows;
    };
    // Columns: one label per system with a level above 0, Sunday .. Saturday, Total.
    const Case cases[] = {
        {"one session on Monday, the client at level 1",
         {{Dec(14, 9), 150, "Acme/Design", "Build"}},
         {1, 0},
         Dec(16, 12),
         1,
         {"H", "Acme||2.5||||||2.5", "Total||2.5||||||2.5"}},
        {"level 1 counts subcategories in their top-level category",
         {{Dec(14, 9), 60, "Work/A", "Build"}, {Dec(15, 9), 120, "Work/B/Deep", "Build"}},
         {1, 0},
         Dec(13, 0),
         1,
         {"H", "Work||1.0|2.0|||||3.0", "Total||1.0|2.0|||||3.0"}},
        {"a level deeper than the category keeps the category",
         {{Dec(14, 9), 60, "Work", "Build"}, {Dec(14, 10), 60, "Work/A/Deep", "Build"}},
         {3, 0},
         Dec(13, 0),
         1,
         {"H", "Work||1.0||||||1.0", "Work \\ A \\ Deep||1.0||||||1.0", "Total||2.0||||||2.0"}},
        {"two label columns split rows; a system at level 0 does not",
         {{Dec(14, 9), 60, "Acme", "Build"},
          {Dec(14, 10), 60, "Acme", "Test"},
          {Dec(15, 10), 30, "Acme", "Build"}},
         {1, 1},
         Dec(13, 0),
         1,
         {"H", "Acme|Build||1.0|0.5|||||1.5", "Acme|Test||1.0||||||1.0",
          "Total|Total||2.0|0.5|||||2.5"}},
        {"no label column: one row of all the time",
         {{Dec(14, 9), 60, "Acme", "Build"}, {Dec(14, 10), 60, "Bolt", "Test"}},
         {0, -3},
         Dec(13, 0),
         1,
         {"H", "|2.0||||||2.0", "|2.0||||||2.0"}},
        {"a session across midnight is split over its days",
         {{Dec(15, 22), 240, "Acme", "Build"}},
         {1, 0},
         Dec(15, 0),
         1,
         {"H", "Acme|||2.0|2.0||||4.0", "Total|||2.0|2.0||||4.0"}},
        {"Saturday night into Sunday counts in both weeks",
         {{Dec(19, 22), 240, "Acme", "Build"}},
         {1, 0},
         Dec(13, 0),
         2,
         {"H", "Acme|||||||2.0|2.0", "Total|||||||2.0|2.0", "-", "H", "Acme|2.0|||||||2.0",
          "Total|2.0|||||||2.0", "-", "Total|2.0||||||2.0|4.0"}},
        {"a row under six minutes is left out but counts in the total",
         {{Dec(14, 9), 5, "Acme", "Build"}, {Dec(14, 10), 60, "Bolt", "Build"}},
         {1, 0},
         Dec(13, 0),
         1,
         {"H", "Bolt||1.0||||||1.0", "Total||1.1||||||1.1"}},
        {"four minutes show as an empty cell, the row's eight as 0.1",
         {{Dec(14, 9), 4, "Acme", "Build"}, {Dec(15, 9), 4, "Acme", "Build"}},
         {1, 0},
         Dec(13, 0),
         1,
         {"H", "Acme||||||||0.1", "Total||||||||0.1"}},
        {"a running session counts up to the build",
         {{Dec(17, 9), -1, "Acme", "Build"}},
         {1, 0},
         Dec(17, 0),
         1,
         {"H", "Acme|||||3.5|||3.5", "Total|||||3.5|||3.5"}},
        {"sessions outside the period are not shown",
         {{Dec(12, 9), 60, "Acme", "Build"}, {Dec(20, 9), 60, "Acme", "Build"}},
         {1, 0},
         Dec(16, 0),
         1,
         {"H", "Total||||||||"}},
        {"no weeks, no rows", {{Dec(14, 9), 60, "Acme", "Build"}}, {1, 0}, Dec(13, 0), 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Gives the session running since 9:00 on the 17th its 3.5 hours.
        FrozenClock clock(Dec(17, 12, 30));
        TimesheetProject project;
        AddAll(project, c.Sessions);
        TimesheetModel sheet(&project.Project.Document);
        sheet.Configure(c.Levels, c.Date, c.Weeks);
        EXPECT_EQ(c.Rows, SheetText(sheet));
        // The dates of the cases lie between the 13th and the 17th, and all lead to the same
        // Sunday.
        EXPECT_EQ(DayNumberOf(Dec(13, 0)), sheet.FirstDay);
        // One entry more than there are weeks, so that the end of a week can be found from the
        // start of the next; with no weeks one entry is left. Asserted because the loop below
        // indexes it.
        ASSERT_EQ(size_t(c.Weeks + 1), sheet.WeekStarts.size());
        for (int w = 0; w < c.Weeks; ++w) {
            const int header = sheet.WeekStarts[size_t(w)];
            EXPECT_EQ(WeekHeaderRow, sheet.Rows[size_t(header)].Kind);
            EXPECT_EQ(w, sheet.WeekOfRow(header));
        }
    }
}

// Compares the sheet with a count that splits nothing: each minute of each session is put into its
// day. Errors at midnight, at the change of the week or at the edges of the period would make the
// two differ.
TEST(TimesheetBuild, WeekTotalsEqualTheSessionsMinuteByMinute) {
    FrozenClock clock(Dec(17, 12, 0));
    TimesheetProject project;
    const char* clients[] = {"Acme", "Acme/Design", "Bolt", "Bolt/Deep/Er"};
    const char* activities[] = {"Build", "Test"};
    // A fixed seed gives the same sequence of random numbers on each run, so a failure can be
    // repeated.
    SeedRandom(7);
    // Sessions on whole minutes, up to 30 hours long, from before the period to after it.
    std::vector<std::pair<int, int>> spans; // start and stop in minutes from 6 December
    for (int i = 0; i < 60; ++i) {
        // Starts are spread over 35 days from 6 December, while the period covers the 21 days from
        // the 13th. Some sessions can thus lie before it, after it or across its edges.
        const int start = RandomLong() % (35 * 1440);
        // From 1 to 1800 minutes, so a session is never empty and can touch three days.
        const int length = 1 + RandomLong() % (30 * 60);
        spans.push_back({start, start + length});
        project.Add(Dec(6, 0) + start / 1440.0, length, project.Client(clients[RandomLong() % 4]),
                    project.Activity(activities[RandomLong() % 2]));
    }
    TimesheetModel sheet(&project.Project.Document);
    // 15 December is a Tuesday; the three weeks start on Sunday the 13th and end with 2 January.
    sheet.Configure({2, 1}, Dec(15, 8), 3);

    // Minutes per day of the period, counted one minute at a time.
    std::vector<int> minutes(21, 0);
    // Seven days after the origin of the spans. A minute 11520 is then (11520 - 10080) / 1440 = 1,
    // the Monday.
    const int periodStart = 7 * 1440; // 13 December
    for (const auto& [start, stop] : spans)
        for (int m = start; m < stop; ++m)
            if (m >= periodStart && m < periodStart + 21 * 1440)
                ++minutes[size_t((m - periodStart) / 1440)];

    ASSERT_EQ(3, sheet.WeekCount);
    // Collects the week totals by weekday, to be compared with the sheet's last row.
    std::array<TDateTime, 7> grand{};
    for (int w = 0; w < 3; ++w) {
        // The entry after a week's own start is the row behind its spacer, so two rows back is the
        // week's total. With rows H, Acme, Total, spacer the next start is 4 and the total is row
        // 2. For the last week the extra entry of WeekStarts serves the same purpose.
        const WeekTime& total = sheet.Rows[size_t(sheet.WeekStarts[size_t(w + 1)] - 2)];
        ASSERT_EQ(TotalRow, total.Kind);
        TDateTime shown = 0;
        for (int d = 0; d < 7; ++d) {
            // The tolerance of 1e-9 days is less than a tenth of a millisecond: it absorbs the
            // rounding of added day fractions but not a lost minute.
            EXPECT_NEAR(minutes[size_t(7 * w + d)] / 1440.0, total.Days[size_t(d)], 1e-9)
                << "week " << w << " day " << d;
            grand[size_t(d)] += total.Days[size_t(d)];
        }
        // Walks from below the header to the first row that is no category row, which is the
        // week's total.
        for (int r = sheet.WeekStarts[size_t(w)] + 1; sheet.Rows[size_t(r)].Kind == CategoryRow;
             ++r)
            shown += sheet.Rows[size_t(r)].Sum();
        // Only an upper bound can be checked, since rows under a tenth of an hour are missing from
        // the sheet but not from the total.
        EXPECT_LE(shown, total.Sum() + 1e-9) << "rows left out only ever lower the rows' sum";
    }
    const WeekTime& last = sheet.Rows.back();
    EXPECT_EQ(TotalRow, last.Kind);
    for (int d = 0; d < 7; ++d)
        EXPECT_NEAR(grand[size_t(d)], last.Days[size_t(d)], 1e-9);
}

// Configure must finish the new table before it replaces the old one, settings included. If it
// threw halfway through changing them, the rows would no longer fit the number of label columns or
// weeks.
TEST(TimesheetBuild, AFailedBuildLeavesTheTableAsItWas) {
    TimesheetProject project;
    project.Add(Dec(14, 9), 60, project.Client("Acme"), project.Activity("Build"));
    TimesheetModel sheet(&project.Project.Document);
    sheet.Configure({1, 0}, Dec(14, 0), 1);
    const std::vector<std::string> before = SheetText(sheet);

    // A session that lacks a category of one system: the document refuses it.
    Period* damaged = project.Add(Dec(15, 9), 60, project.Client("Bolt"), nullptr);
    // Removes the null activity, leaving one reference where the document has two systems.
    damaged->Categories.pop_back();
    // Levels, date and number of weeks all differ from the first call, so a setting taken over too
    // early would show below: 2 label columns, 2 weeks or a first day of 20 December.
    EXPECT_THROW(sheet.Configure({1, 1}, Dec(21, 0), 2), Exception);
    EXPECT_EQ(before, SheetText(sheet));
    EXPECT_EQ(1, sheet.LabelColumns);
    EXPECT_EQ(1, sheet.WeekCount);
    EXPECT_EQ(DayNumberOf(Dec(13, 0)), sheet.FirstDay);
}

// Sorting works within each week; headers and totals keep their places. It is stable, so rows with
// equal keys stay in the order they already had, which is the build order after Configure and the
// former sort order after a change of SortColumn.
TEST(TimesheetSort, RowsOfEachWeekFollowTheSortColumnsCategoryPaths) {
    TimesheetProject project;
    // Added so that the build order is neither order.
    project.Add(Dec(14, 9), 60, project.Client("beta"), project.Activity("Test"));
    project.Add(Dec(14, 10), 60, project.Client("Alpha/Sub"), project.Activity("Build"));
    project.Add(Dec(14, 11), 60, project.Client("Alpha"), project.Activity("Test"));
    project.Add(Dec(14, 12), 60, project.Client("Alpha"), project.Activity("Build"));
    project.Add(Dec(21, 9), 60, project.Client("beta"), project.Activity("Build"));
    project.Add(Dec(21, 10), 60, project.Client("Alpha"), project.Activity("Test"));
    TimesheetModel sheet(&project.Project.Document);

    // Reads columns 0 and 1 as labels, which is right only while both systems have a label column.
    // With a single one, column 1 is Sunday, so the last check collects its rows itself.
    auto labels = [&sheet] {
        std::vector<std::string> rows;
        for (int r = 0; r < sheet.RowCount(); ++r)
            if (sheet.Rows[size_t(r)].Kind == CategoryRow)
                rows.push_back(sheet.CellText(0, r, false) + "/" + sheet.CellText(1, r, false));
        return rows;
    };
    // Sorts by the first column without SortColumn having been set here.
    sheet.Configure({2, 1}, Dec(14, 0), 2);
    // By client, case ignored, a parent before its subcategories; equal clients in build order.
    EXPECT_EQ((std::vector<std::string>{"Alpha/Test", "Alpha/Build", "Alpha \\ Sub/Build",
                                        "beta/Test", "Alpha/Test", "beta/Build"}),
              labels());

    sheet.SortColumn = 1;
    // Setting SortColumn alone moves nothing; the rows change places in this call.
    sheet.SortRows();
    // Equal activities keep the order they had.
    EXPECT_EQ((std::vector<std::string>{"Alpha/Build", "Alpha \\ Sub/Build", "Alpha/Test",
                                        "beta/Test", "beta/Build", "Alpha/Test"}),
              labels());

    // The sort column stays; when it is no label column any more the build order stands.
    sheet.Configure({0, 2}, Dec(14, 0), 1);
    // Only activities have a label column now, so column 1 is a day. The setting is kept but is
    // not used for sorting.
    EXPECT_EQ(1, sheet.SortColumn);
    sheet.Configure({2, 0}, Dec(14, 0), 1);
    std::vector<std::string> order;
    // Row 0 is the week header. The rows end at the total, so no count is needed.
    for (int r = 1; sheet.Rows[size_t(r)].Kind == CategoryRow; ++r)
        order.push_back(sheet.CellText(0, r, false));
    // The order in which the clients first occur in the sessions. Alpha appears once, as its two
    // activities fall into one row when activities have no column.
    EXPECT_EQ((std::vector<std::string>{"beta", "Alpha \\ Sub", "Alpha"}), order);
}

// In the header row column 0 holds the week, 1 to 7 the dates from Sunday to Saturday, and 8
// nothing. The last argument of CellText decides whether the dates keep their year; the week label
// in column 0 has full dates even when it is false.
TEST(TimesheetCells, WeekHeadersShowTheWeekAndItsDates) {
    struct Case {
        const char* Name;
        AnsiString ShortDate;
        // Takes the place of each '/' in the format, so "yyyy/mm/dd" with '-' gives 2026-12-13.
        char Separator;
        const char* Label;
        const char* SundayWithoutYear;
        const char* SaturdayWithYear;
    };
    const Case cases[] = {
        {"default format", "yyyy/mm/dd", '-', "2026-12-13 until 2026-12-19", "12-13", "2026-12-19"},
        {"day first", "dd/mm/yyyy", '/', "13/12/2026 until 19/12/2026", "13/12", "19/12/2026"},
        {"two-digit year stays", "m/d/yy", '/', "12/13/26 until 12/19/26", "12/13/26", "12/19/26"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TimesheetProject project;
        // Set after the project is made, because its constructor puts the default formats in place
        // first.
        FormatSettings.ShortDateFormat = c.ShortDate;
        FormatSettings.DateSeparator = c.Separator;
        project.Add(Dec(14, 9), 60, project.Client("Acme"), project.Activity("Build"));
        TimesheetModel sheet(&project.Project.Document);
        sheet.Configure({1, 0}, Dec(14, 15), 1); // a Monday: the week starts the day before
        EXPECT_EQ(c.Label, sheet.CellText(0, 0, false));
        EXPECT_EQ(c.Label, sheet.WeekLabel(0));
        EXPECT_EQ(c.SundayWithoutYear, sheet.CellText(1, 0, false));
        EXPECT_EQ(c.SaturdayWithYear, sheet.CellText(7, 0, true));
        EXPECT_EQ("", sheet.CellText(8, 0, true)) << "a header row has no total";
        EXPECT_EQ("", sheet.CellText(9, 0, true)) << "no column past Total";
        // For a sheet of one week the period and the week have the same text.
        EXPECT_EQ(c.Label, sheet.PeriodText());
    }
}

// Taking out the year must also take out one neighbouring separator, or "dd.mm.yyyy" would end in
// a dot and "yyyy-mm-dd" begin with a dash. A year in the middle has one on each side and loses
// just one: "mm/yyyy/dd" becomes "mm/dd". A two-digit year is left in, with the whole format
// unchanged.
TEST(TimesheetCells, YearlessDateFormatDropsTheYearAndItsSeparator) {
    // Restores the format settings at the end of the test, even though the loop overwrites them
    // for each case.
    DefaultFormats formats;
    struct Case {
        const char* Format;
        const char* Yearless;
        const char* Why;
    };
    const Case cases[] = {
        {"dd.mm.yyyy", "dd.mm", "the separator before a last year"},
        {"yyyy-mm-dd", "mm-dd", "the separator after a first year"},
        {"d/m/yyyy", "d/m", "the date separator"},
        {"yyyy/mm/dd", "mm/dd", "the date separator after the year"},
        {"M/d/yy", "M/d/yy", "a two-digit year stays"},
        {"dd.MM.YYYY", "dd.MM", "tokens in any case"},
        {"yyyy/ mm/ dd.", "mm/ dd.", "the blank after the separator goes too"},
        {"d/mm/yyyy \"\xD0\xB3\".", "d/mm", "the word for year goes with the year"},
        {"d\xE2\x80\x8F/m\xE2\x80\x8F/yyyy", "d\xE2\x80\x8F/m",
         "a direction mark before the separator goes with it"},
        {"d/m/yyyy.", "d/m.", "a dot that closes every field stays"},
        {"mm/yyyy/dd", "mm/dd", "a year between the others"},
    };
    for (const Case& c : cases) {
        FormatSettings.ShortDateFormat = c.Format;
        EXPECT_EQ(c.Yearless, YearlessDateFormat()) << c.Format << ": " << c.Why;
    }
}

TEST(TimesheetCells, HoursHaveOneDecimalAndNothingUnderATenth) {
    DefaultFormats formats;
    struct Case {
        double Hours;
        char Separator;
        const char* Text;
    };
    const Case cases[] = {
        {0.05, '.', ""},   {0.0999, '.', ""}, {0.1, '.', "0.1"},     {1.26, '.', "1.3"},
        {40, '.', "40.0"}, {40, ',', "40,0"}, {1234, '.', "1234.0"}, {39.99999999, '.', "40.0"},
    };
    for (const Case& c : cases) {
        FormatSettings.DecimalSeparator = c.Separator;
        // HoursText takes a time in days, like the cells of the sheet.
        EXPECT_EQ(c.Text, HoursText(c.Hours / 24)) << c.Hours;
    }
}

// The title is put together when it is asked for: the category selected and the format changed
// below take effect without another Configure.
TEST(TimesheetTitle, NamesTheSheetTheFilterAndThePeriod) {
    TimesheetProject project;
    TimesheetModel sheet(&project.Project.Document);
    sheet.Configure({1, 0}, Dec(16, 0), 2);
    // Two weeks from Sunday the 13th end on Saturday the 26th; the period text spans both.
    EXPECT_EQ("2026-12-13 until 2026-12-26", sheet.PeriodText());
    EXPECT_EQ("Timesheet 2026-12-13 until 2026-12-26", sheet.TimesheetTitle());
    project.Project.System(0)->SelectCategory(project.Client("Acme"));
    EXPECT_EQ("Timesheet Acme 2026-12-13 until 2026-12-26", sheet.TimesheetTitle());

    // The title names the file: a date filter's dates are plain there too, without the direction
    // marks of a right-to-left locale's format.
    project.Project.Document.FilterMode = 1;
    // The filter's dates stand beside the sheet's own period and do not change it: the title ends
    // with 13/12/2026 until 26/12/2026 as before.
    project.Project.Document.FilterFrom = Dec(1, 0);
    project.Project.Document.FilterTo = Dec(31, 0);
    FormatSettings.ShortDateFormat = "d\u200F/m\u200F/yyyy";
    FormatSettings.DateSeparator = '/';
    EXPECT_EQ("Timesheet Acme, From 1/12/2026 to 31/12/2026 13/12/2026 until 26/12/2026",
              sheet.TimesheetTitle());
}

// Blanks become underscores first and colons become blanks afterwards, so "A: b" turns into "A:_b"
// and then "A _b". Swapping the two steps would give "A__b". Other signs, line breaks and tabs
// included, are replaced one for one, which is why several underscores can stand side by side. A
// title with nothing but dots falls back to the name timesheet.
TEST(TimesheetCsv, ProposedFileNameIsAValidFileName) {
    struct Case {
        const char* Name;
        std::string Title;
        std::string File;
    };
    const Case cases[] = {
        {"blanks and slashes", "Timesheet 13/12/2026 until 19/12/2026",
         "Timesheet_13_12_2026_until_19_12_2026.csv"},
        {"colons become blanks after the blanks were replaced", "A: b", "A _b.csv"},
        {"signs a file name cannot hold", "T \"x\\y*z?<a>|b\"\n\t", "T__x_y_z__a__b___.csv"},
        {"only dots", "..", "timesheet.csv"},
        {"accents stay", "Zeit Ärger", "Zeit_Ärger.csv"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.File, ProposedCsvFileName(c.Title)) << c.Name;

    // A long title is cut to the file-name limit without splitting a character.
    std::string title = "T";
    for (int i = 0; i < 200; ++i)
        title += "é";
    const std::string name = ProposedCsvFileName(title);
    std::string expected = "T";
    // The limit of 255 bytes includes the extension: 1 for T, 125 times 2 for the accented letters
    // and 4 for ".csv" make exactly 255.
    for (int i = 0; i < 125; ++i)
        expected += "é";
    EXPECT_EQ(expected + ".csv", name) << "125 whole two-byte characters fit in 255 bytes";
}

// The sheet of a week with time on Saturday and Sunday, its columns at the widths of a fresh grid
// of one label column (weekend collapsed to 5 pixels).
struct WeekendSheet : TimesheetProject {
    WeekendSheet() {
        Add(Dec(13, 9), 60, Client("Acme"), Activity("Build"));  // Sunday
        Add(Dec(14, 9), 120, Client("Acme"), Activity("Build")); // Monday
        Add(Dec(15, 9), 180, Client("Bolt \"B\""), Activity("Build"));
        // Runs until 2:00 on Sunday the 20th, so only two of its four hours belong to this week.
        Add(Dec(19, 22), 240, Client("Bolt \"B\""), Activity("Build")); // Saturday night
        // Comes after the sessions, because Configure builds the rows from those the document
        // holds at that moment.
        Sheet.Configure({1, 0}, Dec(14, 0), 1);
    }
    // One caption for each sheet column, in the order of the column numbers: the label, Sunday to
    // Saturday, and Total.
    std::vector<AnsiString> Captions() const {
        return {"Clients", "Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Total"};
    }
    // The base class is built before this member, so the document it points to already exists.
    TimesheetModel Sheet{&Project.Document};
};

std::vector<int> Columns(const std::vector<ExportColumn>& columns) {
    std::vector<int> ids;
    for (const ExportColumn& c : columns)
        ids.push_back(c.Column);
    return ids;
}

// A column narrower than 10 pixels counts as collapsed: 5 and 9 do, 10 is exported at its own
// width. If no column is wide enough, the starting widths are used, in which the weekend is again
// collapsed. The only session is on a Monday, so no weekend day is kept for its time.
TEST(TimesheetCsv, CollapsedColumnsAreLeftOutUnlessTheirDayHoldsTime) {
    TimesheetProject project;
    project.Add(Dec(14, 9), 60, project.Client("Acme"), project.Activity("Build"));
    TimesheetModel sheet(&project.Project.Document);
    sheet.Configure({1, 0}, Dec(14, 0), 1);
    struct Case {
        const char* Name;
        // Indexed by sheet column: the label, seven days from Sunday, and the total.
        std::vector<int> Widths;
        std::vector<int> Columns;
        std::vector<int> PrintWidths;
    };
    const Case cases[] = {
        {"weekend collapsed",
         {250, 5, 100, 100, 100, 100, 100, 5, 120},
         {0, 2, 3, 4, 5, 6, 8},
         {250, 100, 100, 100, 100, 100, 120}},
        {"Sunday widened to 10",
         {250, 10, 100, 100, 100, 100, 100, 5, 120},
         {0, 1, 2, 3, 4, 5, 6, 8},
         {250, 10, 100, 100, 100, 100, 100, 120}},
        {"everything squeezed: the starting widths stand in",
         {9, 5, 5, 5, 5, 5, 5, 5, 9},
         {0, 2, 3, 4, 5, 6, 8},
         {250, 100, 100, 100, 100, 100, 120}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Works on the widths handed in, so the export can be checked without a grid on the
        // screen.
        const std::vector<ExportColumn> columns = sheet.ExportedColumns(c.Widths);
        EXPECT_EQ(c.Columns, Columns(columns));
        std::vector<int> widths;
        for (const ExportColumn& column : columns)
            widths.push_back(column.Width);
        EXPECT_EQ(c.PrintWidths, widths);
    }
}

TEST(TimesheetCsv, LinesParseBackAndEveryRowAddsUpToItsTotal) {
    WeekendSheet week;
    const std::vector<ExportColumn> columns =
        week.Sheet.ExportedColumns({250, 5, 100, 100, 100, 100, 100, 5, 120});
    // Sunday and Saturday hold time: shown although collapsed, at the weekdays' width.
    ASSERT_EQ((std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}), Columns(columns));
    // A collapsed day that has to be shown cannot use its own 5 pixels, which would leave no room
    // for its hours.
    EXPECT_EQ(100, columns[1].Width);
    const std::vector<AnsiString> lines = week.Sheet.CsvLines(columns, week.Captions());

    std::vector<std::vector<std::string>> table;
    for (const AnsiString& line : lines)
        table.push_back(ParseCsvLine(line));
    const std::vector<std::vector<std::string>> expected = {
        {"Clients", "Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Total"},
        {"2026-12-13 until 2026-12-19", "2026-12-13", "2026-12-14", "2026-12-15", "2026-12-16",
         "2026-12-17", "2026-12-18", "2026-12-19", ""},
        {"Acme", "1.0", "2.0", "", "", "", "", "", "3.0"},
        {"Bolt \"B\"", "", "", "3.0", "", "", "", "2.0", "5.0"},
        {"Total", "1.0", "2.0", "3.0", "", "", "", "2.0", "8.0"},
    };
    // The week header is a row of the file as well, with full dates and an empty total. Parsing
    // undoes the quoting, so Bolt "B" comes back as it was entered.
    EXPECT_EQ(expected, table);
    // Skips the captions and the week header, which hold no hours.
    for (size_t r = 2; r < table.size(); ++r) {
        double sum = 0;
        for (size_t d = 1; d <= 7; ++d)
            sum += table[r][d].empty() ? 0 : std::stod(table[r][d]);
        // Leaving out the collapsed Sunday would break this: Acme would show 2.0 on Monday beside
        // a total of 3.0.
        EXPECT_DOUBLE_EQ(std::stod(table[r][8]), sum) << table[r][0];
    }
}

} // namespace
