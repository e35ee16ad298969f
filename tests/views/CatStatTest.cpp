// Category totals: periods of days and weeks, sums that go to the start period and every
// ancestor, painting of the visible periods only, the header labels, the scroll position across
// document changes, and the CSV export.
#include "document/Period.h"
#include "platform/core/Exception.h"
#include "platform/core/FormatSettings.h"
#include "platform/core/Text.h"
#include "platform/gui/LocaleFormats.h"
#include "services/core/DateHelpers.h"
#include "tests/support/CsvText.h"
#include "tests/support/FrozenClock.h"
#include "tests/support/GuiAnswers.h"
#include "tests/support/GuiRecordingCanvas.h"
#include "tests/support/GuiSizedTextMeasure.h"
#include "tests/support/GuiVisualText.h"
#include "tests/support/TempFolder.h"
#include "tests/views/CatTreeFixture.h"
#include "tests/views/TestLists.h"
#include "views/TCatStat.h"

#include <gtest/gtest.h>

#include <limits>

using journal::Project;

namespace {

TDateTime At(int year, int month, int day, int hour = 0, int min = 0) {
    return EncodeDate(year, month, day) + EncodeTime(hour, min, 0, 0);
}

const TDateTime Hour = 1.0 / 24;
const TDateTime Minute = Hour / 60;

// Clients: Alpha (with Child), beta; sessions added and counted like the document's own.
struct StatProject : Project {
    StatProject() : Project({"Clients"}, {"Alpha/Child", "beta"}) {
        FormatSettings = TFormatSettings{};
    }
    Period* Session(TDateTime start, TDateTime stop, Category* category, bool running = false) {
        auto* session = new Period(&Document);
        session->Start = start;
        if (!running)
            session->Stop(stop);
        session->Categories = {category};
        Document.Sessions.push_back(session);
        if (running)
            Document.AddRunningSession(session);
        return session;
    }
    // Recounts and tells the views, as every edit does.
    void Changed() {
        Document.fullCalc();
        Document.Views.NotifyViews();
    }
};

// The view as the main window shows it: chooser mode in a panel with a header.
struct ShownStat {
    explicit ShownStat(StatProject& project, int width = 500, int height = 200) {
        UseEnglishTexts();
        Stat = new TCatStat(nullptr, CatTreeChooser, &project.Document, project.System(),
                            TestImages());
        Panel = std::make_unique<ListPanel>(nullptr, nullptr, Stat, nullptr, true);
        Panel->resize(width, height);
        Panel->show();
        LoadColumnLayout(Stat);
        Stat->ComputeStatistics();
        Stat->ScrollToLastPeriod();
    }
    TCatStat* operator->() const { return Stat; }
    int RowOf(const Category* category) const {
        for (int r = 0; r < Stat->GetCount(); ++r)
            if (Stat->Items[size_t(r)].Category == category)
                return r;
        return -1;
    }
    // Hours or blocks painted in `row` at a cell width of 200 pixels.
    std::unique_ptr<RecordingCanvas> PaintPeriods(int row, int width = 200) {
        auto canvas = std::make_unique<RecordingCanvas>(600, 200);
        Stat->DrawCellContent(*canvas, row, Stat->PeriodColumn, 100, 0, 100 + width);
        return canvas;
    }
    TCatStat* Stat;
    std::unique_ptr<ListPanel> Panel;
};

} // namespace

TEST(CatStatPeriods, NumbersDaysAndSundayToSaturdayWeeks) {
    StatProject project;
    ShownStat stat(project);
    struct Case {
        const char* Label;
        int Kind;
        TDateTime Time;
        TDateTime ExpectedStart;
    };
    // 3 March 2024 is a Sunday.
    const Case cases[] = {
        {"day, midnight", 0, At(2024, 3, 3), At(2024, 3, 3)},
        {"day, last minute", 0, At(2024, 3, 3, 23, 59), At(2024, 3, 3)},
        {"week, Sunday 00:00 opens its week", 1, At(2024, 3, 3), At(2024, 3, 3)},
        {"week, Saturday night", 1, At(2024, 3, 9, 23, 59), At(2024, 3, 3)},
        {"week, next Sunday", 1, At(2024, 3, 10), At(2024, 3, 10)},
        {"week, first day of the scale", 1, 1.5, 1},
        {"week, mid-week date", 1, At(2024, 2, 29, 12), At(2024, 2, 25)},
        // Before 1899-12-30 a time is its negative day minus the time of day.
        {"day before the scale, morning", 0, CombineDateTime(EncodeDate(1899, 12, 29), 0.25),
         EncodeDate(1899, 12, 29)},
        {"day before the scale, late evening", 0,
         CombineDateTime(EncodeDate(1899, 12, 27), EncodeTime(23, 59, 0, 0)),
         EncodeDate(1899, 12, 27)},
        {"week before the scale, Saturday night", 1,
         CombineDateTime(EncodeDate(1899, 12, 23), EncodeTime(23, 0, 0, 0)),
         EncodeDate(1899, 12, 17)},
        {"week before the scale, Sunday noon", 1, CombineDateTime(EncodeDate(1899, 12, 24), 0.5),
         EncodeDate(1899, 12, 24)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        stat->SetPeriodKind(c.Kind);
        const int32_t i = stat->PeriodIndex(c.Time);
        EXPECT_EQ(c.ExpectedStart, stat->PeriodStart(i));
        if (c.Kind == 1) {
            EXPECT_EQ(1, DayOfWeek(stat->PeriodStart(i)));
        }
    }
}

TEST(CatStatTotals, SessionsCountInTheirStartPeriodForTheirCategoryAndEveryAncestor) {
    StatProject project;
    Category* child = project["Alpha/Child"];
    Category* alpha = project["Alpha"];
    Category* beta = project["beta"];
    Category* root = project.System()->GetRoot();
    // Saturday 2 March 23:00 to Sunday 01:00, and 20 minutes on Monday 4 March.
    project.Session(At(2024, 3, 2, 23), At(2024, 3, 3, 1), child);
    project.Session(At(2024, 3, 4, 9), At(2024, 3, 4, 9, 20), alpha);
    project.Session(At(2024, 3, 4, 10), At(2024, 3, 4, 13), beta);
    project.Changed();
    ShownStat stat(project);

    struct Case {
        const char* Label;
        int Kind;
        Category* Subject;
        TDateTime Day;
        TDateTime Expected;
    };
    const Case cases[] = {
        {"past midnight counts on the start day", 0, child, At(2024, 3, 2), 2 * Hour},
        {"nothing for the next day", 0, child, At(2024, 3, 3), 0},
        {"parent holds the child's time", 0, alpha, At(2024, 3, 2), 2 * Hour},
        {"parent's own time", 0, alpha, At(2024, 3, 4), 20 * Minute},
        {"root sums everything of the day", 0, root, At(2024, 3, 4), 3 * Hour + 20 * Minute},
        {"week before holds Saturday's session", 1, alpha, At(2024, 2, 25), 2 * Hour},
        {"week from Sunday 3 March", 1, root, At(2024, 3, 3), 3 * Hour + 20 * Minute},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        stat->SetPeriodKind(c.Kind);
        const CatStatData* data = stat->StatisticsOf(c.Subject);
        ASSERT_NE(nullptr, data);
        const TDateTime value = data->ValueAt(stat->PeriodIndex(c.Day) - stat->FirstPeriod);
        EXPECT_NEAR(c.Expected, value, 1e-9);
    }
    stat->SetPeriodKind(0);
    EXPECT_EQ(3, stat->PeriodCount);
    EXPECT_EQ(nullptr, stat->StatisticsOf(project["Nobody"]));
}

TEST(CatStatTotals, NoSessionShowsThePresentPeriodEmpty) {
    // Tuesday 15 December 2026.
    FrozenClock clock(2026, 12, 15, 10);
    StatProject project;
    ShownStat stat(project);
    FixedMeasureScope measure;
    struct Case {
        const char* Label;
        int Kind;
        TDateTime Start;
        // The label under the date, then the date.
        std::vector<AnsiString> Header;
    };
    const Case cases[] = {
        {"days", 0, At(2026, 12, 15), {"T", "2026-12-15"}},
        {"weeks", 1, At(2026, 12, 13), {"13", "2026-12-13"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        stat->SetPeriodKind(c.Kind);
        EXPECT_EQ(1, stat->PeriodCount);
        EXPECT_EQ(c.Start, stat->PeriodStart(stat->FirstPeriod));
        EXPECT_TRUE(stat->Statistics.empty());
        EXPECT_TRUE(stat.PaintPeriods(0)->Ops.empty());
        RecordingCanvas header(600, 40);
        stat->DrawPeriodHeader(header, Rect(0, 0, 400, 32));
        EXPECT_EQ(c.Header, header.Texts());
        const std::vector<AnsiString> csv = stat->CsvLines();
        ASSERT_FALSE(csv.empty());
        EXPECT_EQ("\"\",\"" + c.Header[1] + "\"", csv[0]);
    }
}

TEST(CatStatTotals, TimesOfADamagedFileCountOnTheCalendarsFirstAndLastDay) {
    // Far apart enough that the periods between them would overflow an int32.
    StatProject project;
    project.Session(-1.2e9, -1.2e9 + Hour, project["beta"]);
    project.Session(1.2e9, 1.2e9 + 2 * Hour, project["beta"]);
    project.Session(std::numeric_limits<double>::quiet_NaN(), 0, project["Alpha"]);
    project.Changed();
    ShownStat stat(project);
    const TDateTime first = EncodeDate(1, 1, 1), last = EncodeDate(9999, 12, 31);
    EXPECT_EQ(stat->PeriodIndex(first), stat->FirstPeriod);
    EXPECT_EQ(int32_t(last - first) + 1, stat->PeriodCount);
    const CatStatData* beta = stat->StatisticsOf(project["beta"]);
    ASSERT_NE(nullptr, beta);
    // Times near 1.2e9 days are exact to about a hundredth of a second.
    const TDateTime Second = Minute / 60;
    EXPECT_NEAR(Hour, beta->ValueAt(0), Second);
    EXPECT_NEAR(2 * Hour, beta->ValueAt(stat->PeriodCount - 1), Second);
    EXPECT_EQ(stat->PeriodIndex(first),
              stat->PeriodIndex(std::numeric_limits<double>::quiet_NaN()));
}

TEST(CatStatTotals, RunningSessionCountsUntilNow) {
    FrozenClock clock(2024, 3, 5, 12);
    StatProject project;
    project.Session(At(2024, 3, 5, 9), 0, project["beta"], true);
    project.Changed();
    ShownStat stat(project);
    EXPECT_NEAR(3 * Hour, stat->StatisticsOf(project["beta"])->ValueAt(0), 1e-9);
}

TEST(CatStatPainting, HoursRoundAndSelectedRowUsesHighlight) {
    StatProject project;
    project.Session(At(2024, 3, 4, 9), At(2024, 3, 4, 9, 20), project["beta"]);
    project.Session(At(2024, 3, 5, 9), At(2024, 3, 5, 10, 31), project["beta"]);
    project.Changed();
    ShownStat stat(project);
    FixedMeasureScope measure;
    stat->SetHorzScrollPos(0);
    const int beta = stat.RowOf(project["beta"]);
    const int root = 0;
    stat->Selected = root;

    auto plainCanvas = stat.PaintPeriods(beta);
    RecordingCanvas& plain = *plainCanvas;
    EXPECT_EQ((std::vector<AnsiString>{"0", "2"}), plain.Texts());
    const CanvasOp* zero = plain.FindText("0");
    ASSERT_NE(nullptr, zero);
    EXPECT_EQ(clWindowText, zero->Color);
    // Centred in the first 20-pixel cell: 100 + 10 - 4.
    EXPECT_EQ(106, zero->Area.Left);
    const CanvasOp* two = plain.FindText("2");
    EXPECT_EQ(126, two->Area.Left);

    auto selectedCanvas = stat.PaintPeriods(root);
    RecordingCanvas& selected = *selectedCanvas;
    ASSERT_FALSE(selected.OpsOf(CanvasOp::Kind::Text).empty());
    EXPECT_EQ(clHighlightText, selected.OpsOf(CanvasOp::Kind::Text)[0].Color);
    // The cell behind the number is filled with the highlight first.
    ASSERT_FALSE(selected.OpsOf(CanvasOp::Kind::FillRect).empty());
    EXPECT_EQ(clHighlight, selected.OpsOf(CanvasOp::Kind::FillRect)[0].Color);
    EXPECT_EQ(clWindow, plain.OpsOf(CanvasOp::Kind::FillRect)[0].Color);
}

TEST(CatStatPainting, BlocksFillWholeCellsWhateverTheTime) {
    StatProject project;
    project.Session(At(2024, 3, 4, 9), At(2024, 3, 4, 9, 20), project["beta"]);
    project.Session(At(2024, 3, 6, 9), At(2024, 3, 6, 18), project["beta"]);
    project.Changed();
    ShownStat stat(project);
    stat->SetHorzScrollPos(0);
    const int beta = stat.RowOf(project["beta"]);
    stat->Selected = 0;
    stat->SetDisplayMode(1);
    stat->SetDisplayMode(2); // not a mode: stays on blocks

    const std::vector<CanvasOp> blocks = stat.PaintPeriods(beta)->OpsOf(CanvasOp::Kind::FillRect);
    ASSERT_EQ(2u, blocks.size());
    EXPECT_EQ(Rect(100, 1, 120, stat->RowHeight - 1), blocks[0].Area);
    EXPECT_EQ(Rect(140, 1, 160, stat->RowHeight - 1), blocks[1].Area);
    EXPECT_EQ(clWindowText, blocks[0].Color);
    const std::vector<CanvasOp> selected = stat.PaintPeriods(0)->OpsOf(CanvasOp::Kind::FillRect);
    ASSERT_FALSE(selected.empty());
    EXPECT_EQ(clHighlight, selected[0].Color);

    // A cell narrower than 5 pixels draws nothing, in either column.
    RecordingCanvas narrow(600, 200);
    stat->DrawCellContent(narrow, beta, stat->PeriodColumn, 100, 0, 104);
    stat->DrawCellContent(narrow, beta, stat->NameColumn, 0, 0, 4);
    EXPECT_TRUE(narrow.Ops.empty());
}

TEST(CatStatPainting, FiguresOfEveryWidthShowWholeAndApartFromTheirNeighbours) {
    struct Case {
        const char* Label;
        int Kind;
        // Hours of the sessions on consecutive days from Sunday 3 March 2024.
        std::vector<int> Hours;
    };
    const Case cases[] = {
        {"days under 100 hours", 0, {8, 9, 24, 99}},
        {"days of 100 hours and more", 0, {125, 156, 157, 160, 99, 1000}},
        // Each session counts in its week: a week of every day's sessions passes 1000 hours.
        {"weeks", 1, {125, 156, 157, 160, 160, 161, 99, 7, 8, 9, 10, 11, 12, 13}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        StatProject project;
        for (size_t d = 0; d < c.Hours.size(); ++d) {
            const TDateTime start = At(2024, 3, 3, 9) + double(d);
            project.Session(start, start + c.Hours[d] * Hour, project["beta"]);
        }
        project.Changed();
        ShownStat stat(project);
        stat->SetPeriodKind(c.Kind);
        stat->SetHorzScrollPos(0);
        const int beta = stat.RowOf(project["beta"]);
        const int width = 400;
        for (int row : {0, beta}) {
            RecordingCanvas canvas(600, 200);
            canvas.Font = stat->font();
            stat->DrawCellContent(canvas, row, stat->PeriodColumn, 100, 0, 100 + width);
            const std::vector<CanvasOp> figures = canvas.OpsOf(CanvasOp::Kind::Text);
            ASSERT_FALSE(figures.empty());
            for (size_t k = 0; k < figures.size(); ++k) {
                EXPECT_EQ(figures[k].Area.Left, figures[k].VisibleArea().Left) << figures[k].Text;
                EXPECT_EQ(figures[k].Area.Right, figures[k].VisibleArea().Right) << figures[k].Text;
                if (k + 1 < figures.size())
                    EXPECT_LT(figures[k].Area.Right, figures[k + 1].Area.Left) << figures[k].Text;
            }
        }
        // The day numbers or initials under the dates, in the header's font.
        RecordingCanvas header(600, 40);
        header.Font = stat->Header->font();
        const TRect rect = Rect(0, 0, width, 32);
        stat->DrawPeriodHeader(header, rect);
        std::vector<CanvasOp> labels;
        for (const CanvasOp& op : header.OpsOf(CanvasOp::Kind::Text))
            if (op.Area.Top > rect.Top)
                labels.push_back(op);
        ASSERT_GE(labels.size(), 2u);
        for (size_t k = 0; k + 1 < labels.size(); ++k)
            EXPECT_LT(labels[k].Area.Right, labels[k + 1].Area.Left) << labels[k].Text;
    }
}

TEST(CatStatPainting, SessionYearsBackCostsOnlyTheCellsInView) {
    StatProject project;
    project.Session(At(1950, 1, 2, 9), At(1950, 1, 2, 17), project["beta"]);
    for (int day = 1; day <= 28; ++day)
        project.Session(At(2024, 2, day, 9), At(2024, 2, day, 11), project["beta"]);
    project.Changed();
    ShownStat stat(project);
    FixedMeasureScope measure;
    EXPECT_GT(stat->PeriodCount, 27000);
    // Only periods with time are kept.
    EXPECT_EQ(29u, stat->StatisticsOf(project["beta"])->Values.size());

    // Scrolled to the end, a 200-pixel cell shows the last ten days and nothing from 1950.
    const int beta = stat.RowOf(project["beta"]);
    auto canvas = stat.PaintPeriods(beta);
    RecordingCanvas header(400, 40);
    stat->DrawPeriodHeader(header, Rect(0, 0, 200, 32));
    EXPECT_LE(canvas->Texts().size(), 11u);
    EXPECT_GE(canvas->Texts().size(), 5u);
    EXPECT_LE(header.Texts().size(), 24u);
}

TEST(CatStatHeader, LabelsDaysWithInitialsAndWeeksWithDates) {
    StatProject project;
    // Friday 1 March to Monday 11 March 2024.
    project.Session(At(2024, 3, 1, 9), At(2024, 3, 1, 10), project["beta"]);
    project.Session(At(2024, 3, 11, 9), At(2024, 3, 11, 10), project["beta"]);
    project.Changed();
    ShownStat stat(project);
    FixedMeasureScope measure;
    stat->SetHorzScrollPos(0);
    RecordingCanvas days(600, 40);
    stat->DrawPeriodHeader(days, Rect(0, 0, 400, 32));
    // The week begun before the first day shown has its date too, shortened to the two days
    // left of the next Sunday.
    EXPECT_EQ((std::vector<AnsiString>{"F", "S", "S", "M", "T", "W", "T", "F", "S", "S", "M",
                                       "202…", "2024-03-03", "2024-03-10"}),
              days.Texts());
    EXPECT_EQ(5, days.FindText("202…")->Area.Left);
    // The Sunday line runs over the whole section at the Sunday's cell.
    ASSERT_EQ(2u, days.OpsOf(CanvasOp::Kind::Line).size());
    EXPECT_EQ(40, days.OpsOf(CanvasOp::Kind::Line)[0].Area.Left);

    stat->SetPeriodKind(1);
    stat->SetHorzScrollPos(0);
    RecordingCanvas weeks(600, 40);
    stat->DrawPeriodHeader(weeks, Rect(0, 0, 400, 32));
    EXPECT_EQ((std::vector<AnsiString>{"25", "03", "10", "2024-02-25"}), weeks.Texts());
    // The first week's date is wider than the week: it starts inside the header.
    ASSERT_NE(nullptr, weeks.FindText("2024-02-25"));
    EXPECT_GE(weeks.FindText("2024-02-25")->Area.Left, 0);

    // Any other kind has weeks of seven days but draws no labels.
    stat->SetPeriodKind(-1);
    EXPECT_EQ(7, stat->PeriodDays);
    RecordingCanvas other(600, 40);
    stat->DrawPeriodHeader(other, Rect(0, 0, 400, 32));
    EXPECT_TRUE(other.Texts().empty());
}

TEST(CatStatHeader, TheLabelsUnderTheDatesEndInsideTheHeaderAlsoInAHigherScriptFont) {
    StatProject project;
    project.Session(At(2024, 3, 1, 9), At(2024, 3, 1, 10), project["beta"]);
    project.Session(At(2024, 3, 11, 9), At(2024, 3, 11, 10), project["beta"]);
    project.Changed();
    // Non-ASCII texts are drawn 40 pixels high, as a stand-in font for their script may be.
    ScopedTextMeasure<TallScriptTextMeasure> tall;
    // A row of 16 pixels for the dates, one as high as the labels' lines for the labels.
    const int scriptHeader = 16 + TallScriptTextMeasure::ScriptLineHeight;
    struct Case {
        const char* Locale;
        int Kind;
        int HeaderHeight;
    };
    const Case cases[] = {
        {"en_US", 0, 32},
        {"ja_JP", 0, scriptHeader},
        {"zh_TW", 0, scriptHeader},
        // Weeks are labelled with day numbers, which the header's own font draws.
        {"ja_JP", 1, 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Locale) + (c.Kind == 0 ? " days" : " weeks"));
        FormatSettings = LocaleFormatSettings(QLocale::c(), QLocale(QString::fromLatin1(c.Locale)));
        ShownStat stat(project);
        stat->SetPeriodKind(c.Kind);
        stat->SetHorzScrollPos(0);
        QApplication::processEvents();
        THeaderControl* header = stat->Header;
        EXPECT_EQ(c.HeaderHeight, header->height());
        EXPECT_GE(stat->y(), header->geometry().bottom() + 1) << "the rows start below it";
        // The period section as the header shows it.
        const TRect rect = Rect(0, 0, 400, header->height());
        RecordingCanvas canvas(600, 100);
        stat->DrawPeriodHeader(canvas, rect);
        int labels = 0;
        for (const CanvasOp& op : canvas.OpsOf(CanvasOp::Kind::Text)) {
            if (op.Area.Top == rect.Top)
                continue;
            ++labels;
            // Below the dates' row, and within the section.
            EXPECT_GE(op.Area.Top, rect.Top + 16) << op.Text;
            EXPECT_LE(op.Area.Bottom, rect.Bottom) << op.Text;
        }
        EXPECT_GE(labels, 2);
    }
    FormatSettings = TFormatSettings{};
}

TEST(CatStatHeader, DayInitialsTellTheDaysApartWhereTheShortNamesStartAlike) {
    StatProject project;
    project.Session(At(2024, 3, 1, 9), At(2024, 3, 1, 10), project["beta"]);
    project.Session(At(2024, 3, 11, 9), At(2024, 3, 11, 10), project["beta"]);
    project.Changed();
    // Every short day name in Chinese starts with the same sign.
    FormatSettings = LocaleFormatSettings(QLocale::c(), QLocale(QStringLiteral("zh_CN")));
    ShownStat stat(project);
    FixedMeasureScope measure;
    stat->SetHorzScrollPos(0);
    RecordingCanvas days(600, 40);
    stat->DrawPeriodHeader(days, Rect(0, 0, 400, 32));
    const std::vector<AnsiString> texts = days.Texts();
    ASSERT_GE(texts.size(), 11u);
    EXPECT_EQ(
        (std::vector<AnsiString>{"五", "六", "日", "一", "二", "三", "四", "五", "六", "日", "一"}),
        std::vector<AnsiString>(texts.begin(), texts.begin() + 11));
    FormatSettings = TFormatSettings{};
}

TEST(CatStatHeader, EveryShownStretchHasADateAndNoDateRunsIntoTheNext) {
    StatProject project;
    // From Sunday 25 February 2024, far enough for every start to be scrolled to.
    project.Session(At(2024, 2, 25, 9), At(2024, 2, 25, 10), project["beta"]);
    project.Session(At(2025, 12, 10, 9), At(2025, 12, 10, 10), project["beta"]);
    project.Changed();
    ShownStat stat(project);
    FixedMeasureScope measure;
    const TRect rect = Rect(0, 0, 300, 32);
    struct Case {
        const char* Label;
        int Kind;
        int32_t FirstShown;
        std::vector<AnsiString> Dates;
    };
    const Case cases[] = {
        // Weeks are dated every seven weeks from the first; the first shown week always is.
        {"weeks from week 3", 1, 3, {"2024…", "2024-04-14", "2024-06-02"}},
        // A date the section's edge cuts is shortened to what is left.
        {"weeks from week 7", 1, 7, {"2024-04-14", "2024-06-02", "2024-…"}},
        // Days: a Thursday first leaves three days (60 pixels) for its date.
        {"days from a Thursday", 0, 4, {"2024-0…", "2024-03-03", "2024-03-10"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        stat->SetPeriodKind(c.Kind);
        stat->SetHorzScrollPos(c.FirstShown);
        ASSERT_EQ(c.FirstShown, stat->FirstShownPeriod());
        RecordingCanvas header(600, 40);
        stat->DrawPeriodHeader(header, rect);
        const std::vector<CanvasOp> texts = header.OpsOf(CanvasOp::Kind::Text);
        std::vector<const CanvasOp*> dates;
        for (const CanvasOp& op : texts)
            if (op.Area.Top == rect.Top)
                dates.push_back(&op);
        std::vector<AnsiString> shown;
        for (size_t k = 0; k < dates.size(); ++k) {
            shown.push_back(dates[k]->Text);
            EXPECT_GE(dates[k]->Area.Left, rect.Left);
            EXPECT_LE(dates[k]->Area.Right, rect.Right);
            if (k + 1 < dates.size())
                EXPECT_LT(dates[k]->Area.Right, dates[k + 1]->Area.Left) << dates[k]->Text;
        }
        EXPECT_EQ(c.Dates, shown);
    }
}

TEST(CatStatHeader, DatesReadAsTheRightToLeftLocalesWriteThem) {
    StatProject project;
    project.Session(At(2024, 3, 1, 9), At(2024, 3, 1, 10), project["beta"]);
    project.Session(At(2024, 3, 11, 9), At(2024, 3, 11, 10), project["beta"]);
    project.Changed();
    for (const char* name : {"ar_EG", "fa_IR", "he_IL", "ur_PK"}) {
        SCOPED_TRACE(name);
        FormatSettings = LocaleFormatSettings(QLocale::c(), QLocale(QString::fromLatin1(name)));
        ShownStat stat(project);
        FixedMeasureScope measure;
        stat->SetPeriodKind(0);
        stat->SetHorzScrollPos(0);
        RecordingCanvas header(600, 40);
        const TRect rect = Rect(0, 0, 400, 32);
        stat->DrawPeriodHeader(header, rect);
        // The Sundays' dates; the first one is shortened to the two days before 3 March.
        std::vector<AnsiString> dates;
        for (const CanvasOp& op : header.OpsOf(CanvasOp::Kind::Text))
            if (op.Area.Top == rect.Top)
                dates.push_back(op.Text);
        ASSERT_EQ(3u, dates.size());
        EXPECT_TRUE(ShowsAsWritten(dates[1], DateToStr(EncodeDate(2024, 3, 3))));
        EXPECT_TRUE(ShowsAsWritten(dates[2], DateToStr(EncodeDate(2024, 3, 10))));
        // The file takes the plain dates, without isolates or the locale's direction marks.
        for (const AnsiString& line : stat->CsvLines())
            EXPECT_EQ(WithoutDirectionMarks(line), line);
    }
    FormatSettings = TFormatSettings{};
}

TEST(CatStatScroll, DocumentChangeKeepsTheUsersPeriodAndFollowsTheEndOnlyFromThere) {
    StatProject project;
    for (int day = 1; day <= 60; ++day)
        project.Session(At(2024, 1, 1) + day, At(2024, 1, 1) + day + Hour, project["beta"]);
    project.Changed();
    ShownStat stat(project);
    const int32_t page = stat->HorzScroll.Page();
    ASSERT_GT(page, 0);
    // At the end: a later session moves the view to the new end.
    EXPECT_EQ(stat->PeriodCount - page, stat->FirstShownPeriod());
    project.Session(At(2024, 3, 10, 9), At(2024, 3, 10, 10), project["beta"]);
    project.Changed();
    EXPECT_EQ(stat->PeriodCount - page, stat->FirstShownPeriod());

    // Scrolled back by the user: the same day stays first, even when an earlier session
    // extends the time line at the front.
    stat->SetHorzScrollPos(10);
    const TDateTime shownDay = stat->PeriodStart(stat->FirstPeriod + 10);
    project.Session(At(2023, 12, 20, 9), At(2023, 12, 20, 10), project["beta"]);
    project.Changed();
    EXPECT_EQ(shownDay, stat->PeriodStart(stat->FirstPeriod + stat->FirstShownPeriod()));

    // A new period kind starts at the end again.
    stat->SetPeriodKind(1);
    EXPECT_EQ(stat->HorzScroll.MaxPos(), stat->FirstShownPeriod());
}

TEST(CatStatCsv, WritesShownRowsWithAFieldForEveryPeriod) {
    StatProject project;
    Category* child = project["Alpha/Child"];
    project.Session(At(2024, 3, 2, 23), At(2024, 3, 3, 1), child);
    project.Session(At(2024, 3, 4, 9), At(2024, 3, 4, 9, 20), project["Alpha"]);
    project.Session(At(2024, 3, 4, 10), At(2024, 3, 4, 13), project["beta"]);
    project.Changed();
    ShownStat stat(project);
    TempFolder folder;

    // Alpha is closed: its child is left out.
    const auto file = folder.Path() / "totals.csv";
    stat->WriteCsv(file.string());
    const std::string written = TempFolder::Read(file);
    EXPECT_EQ(TempFolder::Read(SourceRoot() / "tests/data/views/cattotals-days.csv"), written);

    const auto rows = ParseCsv(written);
    ASSERT_EQ(4u, rows.size());
    for (const auto& row : rows)
        EXPECT_EQ(size_t(stat->PeriodCount) + 1, row.size());
    EXPECT_EQ("", rows[0][0]);
    EXPECT_EQ("Clients", rows[1][0]);
    EXPECT_EQ((std::vector<std::string>{"Alpha", "2", "", "0"}), rows[2]);

    // Opened, the child appears under its parent; an unknown kind still writes the dates.
    stat->ExpandRow(stat.RowOf(project["Alpha"]));
    stat->SetPeriodKind(-1);
    const auto weekly = ParseCsv([&] {
        std::string text;
        for (const AnsiString& line : stat->CsvLines())
            text += line + "\n";
        return text;
    }());
    ASSERT_EQ(5u, weekly.size());
    EXPECT_EQ((std::vector<std::string>{"", "2024-02-25", "2024-03-03"}), weekly[0]);
    EXPECT_EQ((std::vector<std::string>{"Child", "2", ""}), weekly[3]);
    EXPECT_EQ((std::vector<std::string>{"beta", "", "3"}), weekly[4]);
}

TEST(CatStatCsv, NamesStoredAsWindows1252AreWrittenAsUtf8) {
    StatProject project;
    // "Ärger" as an older build stored it.
    project.Session(At(2024, 3, 4, 10), At(2024, 3, 4, 13), project["\xC4rger"]);
    project.Changed();
    ShownStat stat(project);
    TempFolder folder;
    const auto file = folder.Path() / "totals.csv";
    stat->WriteCsv(file.string());
    const std::string written = TempFolder::Read(file);
    EXPECT_EQ(written, ToDisplayUtf8(written)) << "the file is valid UTF-8";
    bool found = false;
    for (const auto& row : ParseCsv(written))
        found |= row.size() > 1 && row[0] == "\xC3\x84rger" && row[1] == "3";
    EXPECT_TRUE(found) << written;
}

TEST(CatStatCsv, ExportAsksForAFileThenOffersToOpenIt) {
    StatProject project;
    project.Session(At(2024, 3, 4, 10), At(2024, 3, 4, 13), project["beta"]);
    project.Changed();
    ShownStat stat(project);
    TempFolder folder;
    const AnsiString path = (folder.Path() / "export.csv").string();

    {
        GuiAnswers answers;
        answers.Choose(path).Box(IDYES).Shell();
        stat->ExportCsv();
        ASSERT_EQ(3u, answers.Shown().size());
        EXPECT_EQ(DialogKind::SaveFile, answers.Shown()[0].Kind);
        EXPECT_NE(AnsiString::npos, answers.Shown()[0].Filter.find("*.csv"));
        EXPECT_EQ(AppLanguages.Text("file.csvExport.message"), answers.Shown()[1].Text);
        EXPECT_EQ(path, answers.Shown()[2].Text);
        EXPECT_TRUE(std::filesystem::exists(path));
    }
    {
        // Cancelled: nothing written, nothing asked.
        std::filesystem::remove(path);
        GuiAnswers answers;
        answers.CancelDialog();
        stat->ExportCsv();
        EXPECT_FALSE(std::filesystem::exists(path));
    }
    {
        // A file that cannot be written stops the export before the question.
        GuiAnswers answers;
        answers.Choose((folder.Path() / "missing" / "x.csv").string());
        EXPECT_THROW(stat->ExportCsv(), EFileError);
        EXPECT_EQ(1u, answers.Shown().size());
    }
}

TEST(CatStatPicture, DaysAndWeeksForReview) {
    StatProject project;
    for (int day = 1; day <= 40; ++day) {
        project.Session(At(2024, 2, 1) + day + 9 * Hour,
                        At(2024, 2, 1) + day + (9 + day % 5) * Hour,
                        day % 3 ? project["Alpha/Child"] : project["beta"]);
    }
    project.Changed();
    project.Document.ExpandedGids.insert(project["Alpha"]->Gid);
    project.Document.Views.NotifyViews();
    ShownStat stat(project, 640, 220);
    stat->Selected = 1;
    const QImage daysHours = SaveScreenshot(*stat.Panel, "catstat-days-hours");
    stat->SetDisplayMode(1);
    const QImage daysBlocks = SaveScreenshot(*stat.Panel, "catstat-days-blocks");
    stat->SetPeriodKind(1);
    stat->SetDisplayMode(0);
    const QImage weeksHours = SaveScreenshot(*stat.Panel, "catstat-weeks-hours");
    // Two rows, at least those of a plain header.
    EXPECT_GE(stat.Panel->findChild<THeaderControl*>()->height(), 32);
    // Hours and blocks, days and weeks: each choice changes what the totals look like.
    EXPECT_NE(daysHours, daysBlocks);
    EXPECT_NE(daysHours, weeksHours);
    EXPECT_NE(daysBlocks, weeksHours);
}
