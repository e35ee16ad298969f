// The statistics: sessions distributed over bins of hours, days, weeks and months, split by the
// children of a category, the value axis, the CSV lines, and a document left as it was.
#include "reports/core/StatSeries.h"
#include "document/CatSys.h"
#include "platform/core/Exception.h"
#include "services/core/DateHelpers.h"
#include "tests/reports/TimesheetFixture.h"
#include "tests/support/FrozenClock.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Dec counts its days from 1 December 2026; the leap-year cases need dates in 2028 and name year
// and month outright.
TDateTime At(int year, int month, int day, int hour, int minute = 0) {
    return EncodeDate(year, month, day) + EncodeTime(hour, minute, 0, 0);
}

struct SessionSpec {
    TDateTime Start;
    TDateTime Stop; // 0: still running
    const char* Client;
};

// Turns each spec into a session under the activity Build, since these tests split only by
// clients. The length is rounded to whole minutes because day fractions are inexact: an hour may
// come out a hair below 60 and would be cut to 59. A stop before the start keeps its negative
// length, as from 12:00 to 11:00, -60 minutes.
void AddAll(TimesheetProject& project, const std::vector<SessionSpec>& sessions) {
    for (const SessionSpec& s : sessions) {
        Category* client = project.Client(s.Client);
        Category* activity = project.Activity("Build");
        if (s.Stop == 0)
            project.AddRunning(s.Start, client, activity);
        else
            project.Add(s.Start, static_cast<int>(std::llround((s.Stop - s.Start) * 1440)), client,
                        activity);
    }
}

// Each series as "name: bin=h:mm:ss, ..." (the name only when stacking), then the bin range.
std::vector<std::string> SeriesText(const StatSeries& stats) {
    // Gives one line per series plus a last line for the range. A bin without an entry is not
    // printed, so a gap such as 2026-12-16 between the 15th and the 17th shows up as a missing
    // date and not as a zero.
    std::vector<std::string> lines;
    for (int i = 0; i < stats.SeriesCount(); ++i) {
        // Without stacking the line starts empty, and the blank put before each bin explains the
        // leading blank in the expected texts. No sessions still leave one series, hence the "" in
        // that case.
        std::string line = stats.StackCategory ? stats.SeriesName(i) + ":" : "";
        for (const auto& [bin, value] : stats.Series[static_cast<size_t>(i)])
            line += " " + stats.BinText(bin) + "=" + DurationHMS(value);
        lines.push_back(line);
    }
    // BinText is asked for the first and last bin only when there are bins; FirstBin and LastBin
    // are not read for an empty result.
    lines.push_back("range " + (stats.BinCount() > 0 ? stats.BinText(stats.FirstBin) + " .. " +
                                                           stats.BinText(stats.LastBin)
                                                     : std::string("empty")));
    return lines;
}

// The bin in which a session ends is opened even if the end is its very first instant: 9:00 to
// 10:00 gives 1:00:00 at 9 - 10 hour and 0:00:00 at 10 - 11 hour. Hours of the day ignore the
// date, so 23:30 to 0:30 fills the last and the first hour, and the range covers the whole day.
TEST(StatCalculate, DistributesSessionsOverBins) {
    struct Case {
        const char* Name;
        std::vector<SessionSpec> Sessions;
        int Kind;
        // With a stack category only sessions in it or below it count, so Other adds nothing to
        // Work. Each child takes in its deeper levels, Work/B/Deep going to B, and a session on
        // Work itself goes to the last series, "Not in a subcategory".
        const char* Stack; // a category of the Clients system, or null
        std::vector<std::string> Expected;
    };
    // Ends the running sessions: one started at 9:00 on the 16th counts 2:30:00.
    const TDateTime now = Dec(16, 11, 30);
    const Case cases[] = {
        {"hours of the day, a session across two full hours",
         {{Dec(14, 9, 30), Dec(14, 11, 15), "Acme"}},
         StatHoursOfDay,
         nullptr,
         {" 9 - 10 hour=0:30:00 10 - 11 hour=1:00:00 11 - 12 hour=0:15:00",
          "range 9 - 10 hour .. 11 - 12 hour"}},
        {"hours of the day add up over days; an end on the full hour leaves that hour at 0",
         {{Dec(14, 9), Dec(14, 10), "Acme"}, {Dec(15, 9, 45), Dec(15, 10), "Acme"}},
         StatHoursOfDay,
         nullptr,
         {" 9 - 10 hour=1:15:00 10 - 11 hour=0:00:00", "range 9 - 10 hour .. 10 - 11 hour"}},
        {"hours of the day wrap at midnight",
         {{Dec(14, 23, 30), Dec(15, 0, 30), "Acme"}},
         StatHoursOfDay,
         nullptr,
         {" 0 - 1 hour=0:30:00 23 - 24 hour=0:30:00", "range 0 - 1 hour .. 23 - 24 hour"}},
        {"days, across midnight; a session ending at midnight gives the next day an empty bin",
         {{Dec(14, 22), Dec(15, 2), "Acme"}, {Dec(17, 20), Dec(18, 0), "Acme"}},
         StatDays,
         nullptr,
         {" 2026-12-14=2:00:00 2026-12-15=2:00:00 2026-12-17=4:00:00 2026-12-18=0:00:00",
          "range 2026-12-14 .. 2026-12-18"}},
        {"days over a leap day",
         {{At(2028, 2, 28, 23), At(2028, 3, 1, 1), "Acme"}},
         StatDays,
         nullptr,
         {" 2028-02-28=1:00:00 2028-02-29=24:00:00 2028-03-01=1:00:00",
          "range 2028-02-28 .. 2028-03-01"}},
        {"weeks start on Sunday 00:00",
         {{Dec(19, 23), Dec(20, 1), "Acme"}},
         StatWeeks,
         nullptr,
         {" 2026-12-13 until 2026-12-19=1:00:00 2026-12-20 until 2026-12-26=1:00:00",
          "range 2026-12-13 until 2026-12-19 .. 2026-12-20 until 2026-12-26"}},
        {"months: December rolls into January",
         {{Dec(31, 22), Dec(32, 2), "Acme"}},
         StatMonths,
         nullptr,
         {" 2026-12=2:00:00 2027-1=2:00:00", "range 2026-12 .. 2027-1"}},
        {"months: February of a leap year",
         {{At(2028, 2, 28, 0), At(2028, 3, 1, 12), "Acme"}},
         StatMonths,
         nullptr,
         {" 2028-2=48:00:00 2028-3=12:00:00", "range 2028-2 .. 2028-3"}},
        {"a running session counts up to now; a stop before the start counts nothing",
         {{Dec(16, 9), 0, "Acme"}, {Dec(15, 12), Dec(15, 11), "Acme"}},
         StatDays,
         nullptr,
         {" 2026-12-16=2:30:00", "range 2026-12-16 .. 2026-12-16"}},
        {"no sessions", {}, StatDays, nullptr, {"", "range empty"}},
        {"stacked: the last child first, subcategories in their child, the rest last",
         {{Dec(14, 9), Dec(14, 10), "Work/A"},
          {Dec(14, 10), Dec(14, 12), "Work/B/Deep"},
          {Dec(15, 9), Dec(15, 9, 30), "Work"},
          {Dec(15, 10), Dec(15, 13), "Other"}},
         StatDays,
         "Work",
         {"A: 2026-12-14=1:00:00", "B: 2026-12-14=2:00:00", "Not in a subcategory: 2026-12-15=0:30:00",
          "range 2026-12-14 .. 2026-12-15"}},
        {"stacked by a category without children: one series of the rest",
         {{Dec(14, 9), Dec(14, 10), "Work"}, {Dec(14, 11), Dec(14, 12), "Other"}},
         StatDays,
         "Work",
         {"Not in a subcategory: 2026-12-14=1:00:00", "range 2026-12-14 .. 2026-12-14"}},
        {"stacked with a running session: the rest never goes below zero",
         {{Dec(16, 8), 0, "Work/A"}, {Dec(16, 7), Dec(16, 8), "Work"}},
         StatHoursOfDay,
         "Work",
         {"A: 8 - 9 hour=1:00:00 9 - 10 hour=1:00:00 10 - 11 hour=1:00:00 11 - 12 hour=0:30:00",
          "Not in a subcategory: 7 - 8 hour=1:00:00 8 - 9 hour=0:00:00", "range 7 - 8 hour .. 11 - 12 hour"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Set before anything is calculated, so that Now() gives the same instant whenever it is
        // asked and the running sessions have a fixed length.
        FrozenClock clock(now);
        // A new project for each case keeps the sessions of one case out of the sums of the next.
        TimesheetProject project;
        AddAll(project, c.Sessions);
        StatSeries stats;
        stats.Calculate(project.Project.Document, c.Kind,
                        c.Stack ? project.Client(c.Stack) : nullptr, Now());
        EXPECT_EQ(SeriesText(stats), c.Expected);
    }
}

// The root is a stack category like any other, and its children are the top-level categories:
// Work/A counts in Work. The series for the rest stays in the list without a bin, printed as its
// bare name, when no session belongs to it.
TEST(StatCalculate, StackingByTheRootSplitsByTopLevelCategories) {
    FrozenClock clock(Dec(16, 12));
    TimesheetProject project;
    AddAll(project, {{Dec(14, 9), Dec(14, 10), "Work/A"}, {Dec(14, 9), Dec(14, 11), "Home"}});
    StatSeries stats;
    stats.Calculate(project.Project.Document, StatDays, project.Project.System(0)->GetRoot(),
                    Now());
    EXPECT_EQ(SeriesText(stats),
              (std::vector<std::string>{"Home: 2026-12-14=2:00:00", "Work: 2026-12-14=1:00:00",
                                        "Not in a subcategory:", "range 2026-12-14 .. 2026-12-14"}));
}

// Calculate has to count only what the document's filter lets through and to give back the current
// category and the Selected marks unchanged, both after a normal run and after an exception.
TEST(StatCalculate, FollowsTheFilterAndLeavesItAsItWas) {
    FrozenClock clock(Dec(16, 12));
    TimesheetProject project;
    HalvaneFile& document = project.Project.Document;
    AddAll(project, {{Dec(14, 9), Dec(14, 10), "Work/A"},
                     {Dec(14, 10), Dec(14, 12), "Work/B"},
                     {Dec(14, 13), Dec(14, 14), "Other"}});
    CatSys* clients = project.Project.System(0);
    Category* work = project.Client("Work");
    clients->SelectCategory(work);
    // Other is filtered out, leaving Work/A and Work/B; the checks below would prove nothing if
    // the filter had not taken hold.
    ASSERT_EQ(document.FilteredSessions.size(), 2u);

    // Reads the Selected flag of four categories and the root afresh on each call, so that the
    // states before and after can be compared as a whole.
    auto marks = [&] {
        std::vector<bool> selected;
        for (const char* path : {"Work", "Work/A", "Work/B", "Other"})
            selected.push_back(project.Client(path)->Selected);
        selected.push_back(clients->GetRoot()->Selected);
        return selected;
    };
    const std::vector<bool> before = marks();

    StatSeries stats;
    stats.Calculate(document, StatDays, work, Now());
    EXPECT_EQ(SeriesText(stats),
              (std::vector<std::string>{"A: 2026-12-14=1:00:00", "B: 2026-12-14=2:00:00",
                                        "Not in a subcategory:", "range 2026-12-14 .. 2026-12-14"}));
    // Without a stack category the filter still holds: 1:00 and 2:00 make 3:00:00, without the
    // hour of Other.
    stats.Calculate(document, StatDays, nullptr, Now());
    EXPECT_EQ(SeriesText(stats),
              (std::vector<std::string>{" 2026-12-14=3:00:00", "range 2026-12-14 .. 2026-12-14"}));
    EXPECT_EQ(clients->CurrentCategory, work);
    EXPECT_EQ(marks(), before);

    // A damaged session (a reference missing) stops the calculation; the filter stays.
    auto* damaged = new Period(&document);
    damaged->Start = Dec(14, 15);
    damaged->Stop(Dec(14, 16));
    // One category where the project has two systems, so the activity is missing. The session lies
    // in Work, the category being calculated.
    damaged->Categories = {work};
    // Added to Sessions directly, without selecting again, so FilteredSessions should still hold
    // two at the end.
    document.Sessions.push_back(damaged);
    EXPECT_THROW(stats.Calculate(document, StatDays, work, Now()), Exception);
    // The exception must not skip the restoring of the filter: the same checks as after the
    // successful runs apply.
    EXPECT_EQ(clients->CurrentCategory, work);
    EXPECT_EQ(marks(), before);
    EXPECT_EQ(document.FilteredSessions.size(), 2u);
}

// The axis has five steps, and the step is the smallest whole number of units with which five of
// them reach the maximum. For 7:20 that is 7.33 / 5 = 1.47, rounded up to 2 hours. A unit is kept
// up to and including 120 of it, so two minutes are still 120 seconds in steps of 24, and one
// second more moves on to minutes. A maximum of zero keeps a step of 1.
TEST(StatScale, UnitAndStepFollowTheLargestValue) {
    struct Case {
        const char* Name;
        TDateTime Max;
        // Also the index into factor[] below, which needs seconds, minutes and hours to be 0, 1
        // and 2.
        uint8_t Unit;
        int Step;
    };
    // TDateTime counts days, so a second is 1/86400.
    const TDateTime second = 1.0 / 86400, minute = 60 * second, hour = 60 * minute;
    const Case cases[] = {
        {"nothing", 0, StatSeconds, 1},
        {"one second", second, StatSeconds, 1},
        {"a millisecond over 12 s rounds up", 12 * second + 0.001 * second, StatSeconds, 3},
        {"two minutes", 2 * minute, StatSeconds, 24},
        {"two minutes and a second", 2 * minute + second, StatMinutes, 1},
        {"two hours", 2 * hour, StatMinutes, 24},
        {"two hours and a minute", 2 * hour + minute, StatHours, 1},
        {"7:20 reaches 10 hours in steps of 2", 7 * hour + 20 * minute, StatHours, 2},
        {"100 hours", 100 * hour, StatHours, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const StatScale scale = ScaleFor(c.Max);
        EXPECT_EQ(scale.ScaleUnit, c.Unit);
        EXPECT_EQ(scale.ScaleStep, c.Step);
        // Fifths of the units in a day: 86400 / 5, 1440 / 5 and 24 / 5. A maximum in days times
        // this factor is the step before rounding up.
        const float factor[] = {17280.0f, 288.0f, 4.8f};
        EXPECT_EQ(scale.UnitFactor, factor[c.Unit]);
    }
}

// Both sessions fall on one day, A with one hour and B with two. Bars stand on top of each other
// and need 3:00:00, while lines start from zero each and need only the larger, 2:00:00.
TEST(StatScale, BarsScaleToTheStackedTotalAndLinesToTheLargestValue) {
    FrozenClock clock(Dec(16, 12));
    TimesheetProject project;
    AddAll(project, {{Dec(14, 9), Dec(14, 10), "Work/A"}, {Dec(14, 10), Dec(14, 12), "Work/B"}});
    StatSeries stats;
    stats.Calculate(project.Project.Document, StatDays, project.Client("Work"), Now());
    stats.ComputeScale(StatBars);
    EXPECT_EQ(DurationHMS(stats.Scale.MaxValue), "3:00:00");
    // The scale can be computed again for another chart kind without a new Calculate, as the
    // series stay the same.
    stats.ComputeScale(StatLines);
    EXPECT_EQ(DurationHMS(stats.Scale.MaxValue), "2:00:00");
}

// The CSV has a row for each bin from the first to the last, also where the series have none: 15
// December is written with 0:00 in all columns. Quotes and a comma in a category name have to come
// back whole from the parser.
TEST(StatCsv, LinesParseBackToTheBinsAndSeries) {
    FrozenClock clock(Dec(20, 12));
    TimesheetProject project;
    AddAll(project, {{Dec(14, 9), Dec(14, 10, 30), "Work/A"},
                     {Dec(16, 10), Dec(16, 12), "Work/B \"quoted\", too"},
                     {Dec(16, 13), Dec(16, 13, 20), "Work"}});
    StatSeries stats;
    stats.Calculate(project.Project.Document, StatDays, project.Client("Work"), Now());
    std::vector<std::vector<std::string>> rows;
    for (const AnsiString& line : stats.CsvLines())
        rows.push_back(ParseCsvLine(line));
    const std::vector<std::vector<std::string>> expected = {
        {"Date", "A", "B \"quoted\", too", "Not in a subcategory"},
        {"2026-12-14", "1:30", "0:00", "0:00"},
        {"2026-12-15", "0:00", "0:00", "0:00"},
        {"2026-12-16", "0:00", "2:00", "0:20"},
    };
    EXPECT_EQ(rows, expected);

    // The same sessions folded onto the clock: 9:00 to 10:30, 10:00 to 12:00 and 13:00 to 13:20
    // span the hours 9 to 13.
    stats.Calculate(project.Project.Document, StatHoursOfDay, nullptr, Now());
    rows.clear();
    for (const AnsiString& line : stats.CsvLines())
        rows.push_back(ParseCsvLine(line));
    // A header and five hours, among them the empty 12 - 13. Asserted, since rows[5] is read
    // below.
    ASSERT_EQ(rows.size(), 6u);
    // The first "Time" heads the hour column in place of "Date"; the second names the only series
    // when nothing is stacked.
    EXPECT_EQ(rows[0], (std::vector<std::string>{"Time", "Time"}));
    EXPECT_EQ(rows[1], (std::vector<std::string>{"9 - 10 hour", "1:00"}));
    EXPECT_EQ(rows[5], (std::vector<std::string>{"13 - 14 hour", "0:20"}));
}

// A right-to-left locale's date format holds direction marks; the file takes the plain dates.
TEST(StatCsv, DatesAreWrittenWithoutDirectionMarks) {
    FrozenClock clock(Dec(20, 12));
    TimesheetProject project; // starts from the default formats, and leaves them behind
    AddAll(project, {{Dec(14, 9), Dec(14, 10, 30), "Work"}});
    // Must follow the project, whose constructor sets the default formats and would overwrite this
    // one. Its destructor restores the settings.
    FormatSettings.ShortDateFormat = "d\u200F/m\u200F/yyyy";
    FormatSettings.DateSeparator = '/';
    StatSeries stats;
    // 14 December 2026 is a Monday, so its week runs from Sunday the 13th to Saturday the 19th.
    const std::pair<int, std::vector<std::string>> cases[] = {
        {StatDays, {"14/12/2026", "1:30"}},
        {StatWeeks, {"13/12/2026 until 19/12/2026", "1:30"}},
    };
    for (const auto& [kind, row] : cases) {
        stats.Calculate(project.Project.Document, kind, nullptr, Now());
        const std::vector<AnsiString> lines = stats.CsvLines();
        // The header and a single bin, as the one session lies within one day and one week.
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(ParseCsvLine(lines[1]), row);
    }
}

TEST(StatCsv, NoDataGivesTheHeaderOnly) {
    TimesheetProject project;
    StatSeries stats;
    // The time is passed in directly, so no frozen clock is needed.
    stats.Calculate(project.Project.Document, StatWeeks, nullptr, Dec(16, 12));
    EXPECT_EQ(stats.BinCount(), 0);
    const std::vector<AnsiString> lines = stats.CsvLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(ParseCsvLine(lines[0]), (std::vector<std::string>{"Date", "Time"}));
}

} // namespace
