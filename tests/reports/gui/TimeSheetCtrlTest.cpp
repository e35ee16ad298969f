// The timesheet grid (columns, drawing, sorting by a clicked label column), its CSV export, its
// printed pages and the print preview with a PDF printed headlessly.
#include "reports/gui/TimeSheetCtrl.h"
#include "platform/core/Exception.h"
#include "platform/core/Text.h"
#include "platform/gui/LocaleFormats.h"
#include "platform/gui/ModalForms.h"
#include "platform/gui/PrintPreviewControl.h"
#include "platform/gui/PrinterSetup.h"
#include "platform/gui/QtText.h"
#include "reports/gui/TPrintPreviewF.h"
#include "tests/reports/TimesheetFixture.h"
#include "tests/reports/gui/PdfText.h"
#include "tests/support/GuiAnswers.h"
#include "tests/support/GuiRecordingCanvas.h"
#include "tests/support/GuiSizedTextMeasure.h"
#include "tests/support/GuiVisualText.h"
#include "tests/support/TempFolder.h"
#include "tests/views/TestLists.h"
#include "views/ListLayout.h"
#include "views/ListPanel.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>

namespace {

// A timesheet in its list panel with the grid's starting columns, as the view shows it.
struct SheetGrid : TimesheetProject {
    explicit SheetGrid(int width = 900, int height = 400) {
        Panel.resize(width, height);
        Panel.show();
        LoadColumnLayout(List);
    }
    std::vector<int> Widths() const { return List->SectionWidths(); }
    THeaderSection* Section(int i) const { return List->Header->Sections[i]; }
    // Drags the divider at the right edge of section `i` by `dx` pixels.
    void Drag(int i, int dx) {
        const int x = Section(i)->Right();
        QTest::mousePress(List->Header, Qt::LeftButton, {}, QPoint(x, 8));
        QTest::mouseMove(List->Header, QPoint(x + dx, 8));
        QTest::mouseRelease(List->Header, Qt::LeftButton, {}, QPoint(x + dx, 8));
    }
    std::unique_ptr<RecordingCanvas> Paint() {
        auto canvas = std::make_unique<RecordingCanvas>(List->ClientWidth(), List->ClientHeight());
        List->PaintTo(*canvas);
        return canvas;
    }
    // The texts drawn inside section `i` on row `row`.
    std::vector<AnsiString> TextsIn(const RecordingCanvas& canvas, int i, int row) const {
        std::vector<AnsiString> texts;
        for (const CanvasOp& op : canvas.OpsOf(CanvasOp::Kind::Text))
            if (op.Clip.Left == Section(i)->Left() && op.Clip.Top == row * List->RowHeight)
                texts.push_back(op.Text);
        return texts;
    }

    TimeSheetCtrl* List = new TimeSheetCtrl(nullptr, &Project.Document);
    ListPanel Panel{nullptr, nullptr, List, nullptr, true};
};

// One week from Sunday 13 December with time on Sunday, Monday, Tuesday and Saturday.
void AddWeek(TimesheetProject& p) {
    p.Add(Dec(13, 9), 60, p.Client("Acme"), p.Activity("Build"));
    p.Add(Dec(14, 9), 120, p.Client("Acme"), p.Activity("Test"));
    p.Add(Dec(15, 9), 180, p.Client("Bolt"), p.Activity("Build"));
    p.Add(Dec(19, 9), 120, p.Client("Bolt"), p.Activity("Build"));
}

TEST(TimeSheetGrid, AFreshSheetCollapsesTheWeekendUntilTheUserWidensIt) {
    FixedMeasureScope measure;
    SheetGrid grid;
    AddWeek(grid);
    grid.List->Configure({1, 0}, Dec(14, 0), 1);

    const std::vector<AnsiString> captions = grid.List->SectionCaptions();
    EXPECT_EQ((std::vector<AnsiString>{"Clients", "Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat",
                                       "Total"}),
              captions);
    std::vector<int> widths = grid.Widths();
    EXPECT_EQ(5, widths[1]);
    EXPECT_EQ(5, widths[7]);
    EXPECT_EQ(grid.List->ClientWidth(), std::accumulate(widths.begin(), widths.end(), 0));

    // Row 1 is Acme: Sunday's hour is not drawn while the column is collapsed, Monday's hours
    // are right-aligned with a 2-pixel margin before the column line.
    auto canvas = grid.Paint();
    EXPECT_TRUE(grid.TextsIn(*canvas, 1, 1).empty());
    ASSERT_EQ(std::vector<AnsiString>{"2.0"}, grid.TextsIn(*canvas, 2, 1));
    const CanvasOp* monday = canvas->FindText("2.0");
    EXPECT_EQ(grid.Section(2)->Right() - 1 - 2, monday->Area.Right);

    grid.Drag(1, 60);
    widths = grid.Widths();
    EXPECT_GE(widths[1], 50) << "the drag widened Sunday alone";
    EXPECT_EQ(5, widths[7]) << "Saturday stays collapsed";
    EXPECT_EQ(grid.List->ClientWidth(), std::accumulate(widths.begin(), widths.end(), 0));
    canvas = grid.Paint();
    EXPECT_EQ(std::vector<AnsiString>{"1.0"}, grid.TextsIn(*canvas, 1, 1));
}

TEST(TimeSheetGrid, HeaderTotalAndSeparatorRows) {
    FixedMeasureScope measure;
    SheetGrid grid;
    AddWeek(grid);
    grid.List->Configure({1, 0}, Dec(14, 0), 2);
    auto canvas = grid.Paint();

    // Week header: its label in the label column, dates without year, nothing under Total.
    EXPECT_EQ(std::vector<AnsiString>{"2026-12-13 until 2026-12-19"}, grid.TextsIn(*canvas, 0, 0));
    EXPECT_EQ(std::vector<AnsiString>{"12-14"}, grid.TextsIn(*canvas, 2, 0));
    EXPECT_TRUE(grid.TextsIn(*canvas, 8, 0).empty());
    // Rows: header, Acme, Bolt, total, spacer, header, total, spacer, grand total.
    ASSERT_EQ(9, grid.List->GetCount());
    EXPECT_EQ(std::vector<AnsiString>{"Total"}, grid.TextsIn(*canvas, 0, 3));
    EXPECT_EQ(std::vector<AnsiString>{"8.0"}, grid.TextsIn(*canvas, 8, 3));

    // A black line under each row that a total row follows, and under no other.
    std::vector<int> lines;
    for (const CanvasOp& op : canvas->OpsOf(CanvasOp::Kind::FillRect))
        if (op.Color == clBlack && op.Area.Height() == 1)
            lines.push_back(op.Area.Top / grid.List->RowHeight);
    EXPECT_EQ((std::vector<int>{2, 5, 7}), lines);
}

TEST(TimeSheetGrid, ColumnsHoldTheirCaptionAndTextsAndCutLabelsEndInAnEllipsis) {
    struct Case {
        const char* Label;
        int Width;
        std::vector<int> Levels;
        // Whether the label columns hold the week label too (else only the others are whole).
        bool LabelsWhole;
    };
    // The grid of the timesheet view in a window at its first size, narrower, and 1600 pixels
    // wide.
    const Case cases[] = {
        {"first size, one label column", 615, {1, 0}, true},
        {"narrower, one label column: raised to the week label", 500, {1, 0}, true},
        {"first size, two label columns: the hours stay whole", 615, {1, 1}, false},
        {"1600 pixels wide, two label columns", 1590, {1, 1}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        SheetGrid grid(c.Width);
        AddWeek(grid);
        grid.List->Configure(c.Levels, Dec(14, 0), 2);
        TimeSheetCtrl& sheet = *grid.List;
        const QFontMetrics header(sheet.Header->font()), cells(sheet.font());
        for (int i = 0; i < sheet.Header->Sections.Count(); ++i) {
            const THeaderSection* section = grid.Section(i);
            const bool label = i < sheet.LabelColumns;
            // Collapsed weekend columns show nothing.
            if (section->Width() < MinShownColumnWidth || (label && !c.LabelsWhole))
                continue;
            SCOPED_TRACE(section->Text);
            EXPECT_LE(header.horizontalAdvance(ToQt(section->Text)) + 8, section->Width());
            for (int row = 0; row < sheet.GetCount(); ++row) {
                if (label && sheet.Rows[size_t(row)].Kind != WeekHeaderRow)
                    continue;
                const AnsiString text = sheet.CellText(i, row, false);
                EXPECT_LE(cells.horizontalAdvance(ToQt(text)) + 4, section->Width()) << text;
            }
        }
    }

    FixedMeasureScope measure;
    SheetGrid grid;
    AddWeek(grid);
    grid.List->Configure({1, 0}, Dec(14, 0), 2);
    RecordingCanvas canvas(400, 100);
    grid.List->DrawCellContent(canvas, 0, 0, 0, 0, 99);
    EXPECT_EQ(std::vector<AnsiString>{"2026-12-13…"}, canvas.Texts());
}

TEST(TimeSheetGrid, LabelSectionsFollowTheDetailLevels) {
    SheetGrid grid;
    AddWeek(grid);
    grid.List->Configure({1, 1}, Dec(14, 0), 1);
    ASSERT_EQ(10, grid.List->Header->Sections.Count());
    EXPECT_EQ("Clients", grid.Section(0)->Text);
    EXPECT_EQ("Activities", grid.Section(1)->Text);

    const std::vector<int> before = grid.Widths();
    const double average = std::accumulate(before.begin(), before.end(), 0) / 10.0;
    grid.List->Configure({0, 3}, Dec(14, 0), 1);
    ASSERT_EQ(9, grid.List->Header->Sections.Count()) << "the surplus label section is gone";
    EXPECT_EQ("Activities", grid.Section(0)->Text);
    EXPECT_EQ("Sun", grid.Section(1)->Text);
    // 2.5 times the average width of the sections before, then fitted to the client width
    // like the others: against Monday it keeps that proportion.
    const std::vector<int> after = grid.Widths();
    EXPECT_NEAR(2.5 * average / before[3], double(after[0]) / after[2], 0.05);

    // A build that fails leaves the columns as they were.
    Period* damaged = grid.Add(Dec(15, 9), 60, grid.Client("X"), grid.Activity("Y"));
    damaged->Categories.pop_back();
    EXPECT_THROW(grid.List->Configure({1, 1}, Dec(14, 0), 1), Exception);
    EXPECT_EQ(9, grid.List->Header->Sections.Count());
    EXPECT_EQ("Activities", grid.Section(0)->Text);
}

TEST(TimeSheetGrid, ARebuildThatFailsAfterADocumentChangeLeavesNoRows) {
    FixedMeasureScope measure;
    SheetGrid grid;
    AddWeek(grid);
    grid.List->Configure({1, 0}, Dec(14, 0), 1);
    ASSERT_EQ(4, grid.List->GetCount()); // header, Acme, Bolt, total

    // A change the sheet cannot be built from: the rows it showed may name categories the
    // change freed, so none may be left to draw.
    Period* damaged = grid.Add(Dec(15, 9), 60, grid.Client("Acme"), grid.Activity("Test"));
    damaged->Categories.pop_back();
    EXPECT_NO_THROW(grid.Project.Document.Views.NotifyViews()) << "a view must not fail a change";
    EXPECT_EQ(0, grid.List->GetCount());
    auto canvas = grid.Paint();
    EXPECT_TRUE(canvas->OpsOf(CanvasOp::Kind::Text).empty()) << "nothing is drawn";

    // The next change that can be built shows the sheet again.
    damaged->Categories.push_back(grid.Activity("Test"));
    grid.Project.Document.Views.NotifyViews();
    EXPECT_EQ(4, grid.List->GetCount());
}

TEST(TimeSheetGrid, AClickOnALabelColumnSortsTheRowsOfEveryWeek) {
    SheetGrid grid;
    grid.Add(Dec(14, 9), 60, grid.Client("Bolt"), grid.Activity("Build"));
    grid.Add(Dec(14, 10), 60, grid.Client("Acme"), grid.Activity("Test"));
    grid.List->Configure({1, 1}, Dec(14, 0), 1);
    auto order = [&grid] {
        return grid.List->CellText(0, 1, false) + "," + grid.List->CellText(0, 2, false);
    };
    EXPECT_EQ("Acme,Bolt", order());
    // A click on a weekday column changes nothing; one on Activities sorts by it.
    QTest::mouseClick(grid.List->Header, Qt::LeftButton, {},
                      QPoint(grid.Section(3)->Left() + 10, 8));
    EXPECT_EQ("Acme,Bolt", order()) << "a click on Monday";
    QTest::mouseClick(grid.List->Header, Qt::LeftButton, {},
                      QPoint(grid.Section(1)->Left() + 10, 8));
    EXPECT_EQ(1, grid.List->SortColumn);
    EXPECT_EQ("Bolt,Acme", order());
}

TEST(TimeSheetGrid, TheClickedCellIsTheHighlightedOne) {
    FixedMeasureScope measure;
    SheetGrid grid;
    AddWeek(grid);
    grid.List->Configure({1, 1}, Dec(14, 0), 1);
    QApplication::setActiveWindow(&grid.Panel);
    // Monday of the first category row: section 3 after two label sections.
    QTest::mouseClick(grid.List->viewport(), Qt::LeftButton, {},
                      QPoint(grid.Section(3)->Left() + 5, grid.List->RowHeight + 5));
    auto canvas = grid.Paint();
    std::vector<int> highlighted;
    for (const CanvasOp& op : canvas->OpsOf(CanvasOp::Kind::FillRect))
        if (op.Color == clHighlight)
            highlighted.push_back(op.Area.Left);
    EXPECT_EQ(std::vector<int>{grid.Section(3)->Left()}, highlighted);
}

std::vector<std::string> FileLines(const std::filesystem::path& path) {
    std::vector<std::string> lines;
    const std::string bytes = TempFolder::Read(path);
    size_t at = 0;
    while (at < bytes.size()) {
        const size_t end = bytes.find("\r\n", at);
        EXPECT_NE(std::string::npos, end) << "every line ends with CR LF";
        if (end == std::string::npos)
            break;
        lines.push_back(bytes.substr(at, end - at));
        at = end + 2;
    }
    return lines;
}

TEST(TimeSheetExport, SaveProposesANameWritesTheVisibleColumnsAndOffersToOpen) {
    SheetGrid grid;
    grid.Add(Dec(14, 9), 60, grid.Client("A/B"), grid.Activity("Build"));
    grid.List->Configure({1, 0}, Dec(14, 0), 1);
    TempFolder folder;
    const auto file = folder / "sheet.csv";
    {
        GuiAnswers answers;
        answers.Choose(file.string()).Box(IDNO);
        grid.List->ExportCsv();
        ASSERT_EQ(2u, answers.Shown().size());
        EXPECT_EQ(DialogKind::SaveFile, answers.Shown()[0].Kind);
        EXPECT_EQ("Timesheet_2026-12-13_until_2026-12-19.csv", answers.Shown()[0].Text);
        EXPECT_EQ("CSV files (*.csv)|*.csv|All files|*", answers.Shown()[0].Filter);
        EXPECT_EQ(AppLanguages.Text("file.csvExport.message"), answers.Shown()[1].Text);
    }
    std::vector<std::string> lines = FileLines(file);
    ASSERT_EQ(4u, lines.size());
    EXPECT_EQ(7u, ParseCsvLine(lines[0]).size()) << "label, Monday to Friday, Total";
    EXPECT_EQ((std::vector<std::string>{"A", "1.0", "", "", "", "", "1.0"}),
              ParseCsvLine(lines[2]));

    grid.Drag(1, 30); // Sunday widened: it takes part
    {
        GuiAnswers answers;
        answers.Choose(file.string()).Box(IDYES).Shell();
        grid.List->ExportCsv();
        EXPECT_EQ(DialogKind::ShellOpen, answers.Shown().back().Kind);
        EXPECT_EQ(file.string(), answers.Shown().back().Text);
    }
    lines = FileLines(file);
    EXPECT_EQ(8u, ParseCsvLine(lines[0]).size());

    {
        // No program opens the file: the user hears of it instead of nothing happening.
        GuiAnswers answers;
        answers.Choose(file.string()).Box(IDYES).Shell(false).Box(IDOK);
        grid.List->ExportCsv();
        ASSERT_EQ(4u, answers.Shown().size());
        EXPECT_EQ(AppLanguages.Text("file.openExported"), answers.Shown()[3].Caption);
        EXPECT_NE(std::string::npos, answers.Shown()[3].Text.find(file.string()));
    }

    {
        GuiAnswers answers;
        answers.CancelDialog();
        std::filesystem::remove(file);
        grid.List->ExportCsv();
        EXPECT_FALSE(std::filesystem::exists(file)) << "cancel writes nothing";
    }
}

// The printed pages of a sheet on the recording canvas: a printable area 1000 pixels wide, at
// 100 pixels per inch (a line is 16 pixels).
struct PrintedPages {
    explicit PrintedPages(TimeSheetCtrl& list, int printHeight = 1000) {
        list.PrintRow = -1;
        bool more = true;
        while (more && Pages.size() < 50) {
            more = false;
            auto canvas = std::make_unique<RecordingCanvas>(1200, printHeight + 200);
            canvas->PixelsPerInch = 100;
            list.PrintPage(nullptr, int(Pages.size()), *canvas, Rect(0, 0, 1200, printHeight + 200),
                           Rect(100, 100, 1100, 100 + printHeight), more);
            Pages.push_back(std::move(canvas));
        }
    }
    std::vector<const CanvasOp*> Texts(size_t page) const {
        std::vector<const CanvasOp*> texts;
        for (const CanvasOp& op : Pages[page]->Ops)
            if (op.Op == CanvasOp::Kind::Text)
                texts.push_back(&op);
        return texts;
    }
    std::vector<std::unique_ptr<RecordingCanvas>> Pages;
};

TEST(TimeSheetPrint, PagesHoldWholeRowsWithTheCaptionLineOnTheFirstOnly) {
    FixedMeasureScope measure;
    SheetGrid grid;
    AddWeek(grid);
    grid.List->Configure({1, 0}, Dec(14, 0), 3); // header, rows, total, spacer per week, total
    ASSERT_EQ(12, grid.List->GetCount());
    // 10-point font at 100 dpi: 14 pixels, a line of 16; 100 pixels take 6 lines.
    PrintedPages printed(*grid.List, 100);
    ASSERT_EQ(3u, printed.Pages.size()) << "1 caption line + 12 rows in lines of 6";
    const auto first = printed.Texts(0);
    ASSERT_FALSE(first.empty());
    EXPECT_EQ("Clients", first[0]->Text);
    EXPECT_TRUE(first[0]->Font.bold());
    EXPECT_EQ(100, first[0]->Area.Top);
    EXPECT_EQ(14, first[0]->Font.pixelSize());
    for (size_t page = 1; page < 3; ++page)
        for (const CanvasOp* op : printed.Texts(page))
            EXPECT_NE("Clients", op->Text) << "no caption line on page " << page;
    // Every text lies inside the printable rectangle's lines.
    for (size_t page = 0; page < 3; ++page)
        for (const CanvasOp* op : printed.Texts(page)) {
            EXPECT_GE(op->Area.Top, 100);
            EXPECT_LE(op->Area.Top + 16, 200) << op->Text;
        }
}

TEST(TimeSheetGrid, DatesReadAsTheRightToLeftLocalesWriteThemOnScreenAndPaper) {
    const TDateTime sunday = EncodeDate(2026, 12, 13), monday = sunday + 1;
    for (const char* name : {"ar_EG", "fa_IR", "he_IL", "ur_PK"}) {
        SCOPED_TRACE(name);
        FixedMeasureScope measure;
        SheetGrid grid(1600);
        AddWeek(grid);
        FormatSettings = LocaleFormatSettings(QLocale::c(), QLocale(QString::fromLatin1(name)));
        grid.List->Configure({1, 0}, Dec(14, 0), 1);
        auto canvas = grid.Paint();
        const std::vector<AnsiString> week = grid.TextsIn(*canvas, 0, 0);
        ASSERT_EQ(1u, week.size());
        EXPECT_TRUE(ShowsAsWritten(week[0], DateToStr(sunday)));
        EXPECT_TRUE(ShowsAsWritten(week[0], DateToStr(sunday + 6)));
        const std::vector<AnsiString> day = grid.TextsIn(*canvas, 2, 0);
        ASSERT_EQ(1u, day.size());
        EXPECT_TRUE(ShowsAsWritten(day[0], FormatDateTime(YearlessDateFormat(), monday)));

        PrintedPages printed(*grid.List);
        const CanvasOp* printedWeek = nullptr;
        for (const CanvasOp* op : printed.Texts(0))
            if (!printedWeek && op->Font.italic())
                printedWeek = op;
        ASSERT_NE(nullptr, printedWeek);
        // On paper the label column is narrower: the Saturday is shortened.
        EXPECT_TRUE(ShowsAsWritten(printedWeek->Text, DateToStr(sunday)));

        // Files take plain dates, without the locale's direction marks: the proposed file name
        // and every line of the CSV file.
        const AnsiString plainSunday = WithoutDirectionMarks(DateToStr(sunday));
        TempFolder folder;
        const auto file = folder / "sheet.csv";
        GuiAnswers answers;
        answers.Choose(file.string()).Box(IDNO);
        grid.List->ExportCsv();
        ASSERT_EQ(2u, answers.Shown().size());
        const std::string proposed = answers.Shown()[0].Text;
        EXPECT_EQ(WithoutDirectionMarks(proposed), proposed);
        AnsiString named = plainSunday;
        std::replace(named.begin(), named.end(), '/', '_');
        EXPECT_NE(std::string::npos, proposed.find("_" + named + "_")) << proposed;
        const std::vector<std::string> lines = FileLines(file);
        ASSERT_EQ(5u, lines.size()) << "captions, week, Acme, Bolt, total";
        for (const std::string& line : lines)
            EXPECT_EQ(WithoutDirectionMarks(line), line);
        const std::vector<std::string> header = ParseCsvLine(lines[1]);
        ASSERT_FALSE(header.empty());
        EXPECT_EQ(plainSunday + " until " + WithoutDirectionMarks(DateToStr(sunday + 6)),
                  header[0]);
        EXPECT_EQ(StrToDate(plainSunday), sunday);
    }
    FormatSettings = TFormatSettings{};
}

TEST(TimeSheetGrid, TheHeaderHoldsTheWeekdaysAlsoInAHigherScriptFont) {
    // Non-ASCII texts are drawn 40 pixels high, as a stand-in font for their script may be.
    ScopedTextMeasure<TallScriptTextMeasure> tall;
    // 16 pixels hold a caption 16 pixels high: a higher one adds what it needs more.
    const int scriptHeader = 16 + TallScriptTextMeasure::ScriptLineHeight - 16;
    struct Case {
        const char* Locale;
        int HeaderHeight;
    };
    const Case cases[] = {
        {"en_US", 16}, {"ur_PK", scriptHeader}, {"zh_TW", scriptHeader}, {"ko_KR", scriptHeader}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Locale);
        SheetGrid grid;
        // The columns of a sheet made in the locale; the grid puts the default formats back.
        FormatSettings = LocaleFormatSettings(QLocale::c(), QLocale(QString::fromLatin1(c.Locale)));
        grid.List->Columns.clear();
        grid.List->SetupColumns();
        LoadColumnLayout(grid.List);
        AddWeek(grid);
        grid.List->Configure({1, 0}, Dec(14, 0), 1);
        QApplication::processEvents();
        EXPECT_EQ(c.HeaderHeight, grid.List->Header->height());
        EXPECT_GE(grid.List->y(), grid.List->Header->geometry().bottom() + 1)
            << "the rows start below it";
    }
}

TEST(TimeSheetPrint, StylesAndPlacesOfTheCells) {
    FixedMeasureScope measure;
    SheetGrid grid;
    AddWeek(grid);
    grid.List->Configure({1, 0}, Dec(14, 0), 1);
    PrintedPages printed(*grid.List);
    ASSERT_EQ(1u, printed.Pages.size());
    const RecordingCanvas& page = *printed.Pages[0];

    // The week label, shortened to the label column where it does not fit.
    const CanvasOp* week = nullptr;
    for (const CanvasOp& op : page.Ops)
        if (op.Op == CanvasOp::Kind::Text && op.Text.starts_with("2026-"))
            week = week ? week : &op;
    ASSERT_NE(nullptr, week);
    EXPECT_TRUE(week->Font.italic());
    EXPECT_FALSE(week->Font.bold());
    EXPECT_EQ(116, week->Area.Top) << "the line under the captions";
    const CanvasOp* acme = page.FindText("Acme");
    ASSERT_NE(nullptr, acme);
    EXPECT_FALSE(acme->Font.italic() || acme->Font.bold());
    EXPECT_EQ(100, acme->Area.Left) << "labels start at the left edge";

    // Weekend hours are printed although the grid collapses their columns: every row adds up.
    std::vector<AnsiString> total;
    for (const CanvasOp& op : page.Ops)
        if (op.Op == CanvasOp::Kind::Text && op.Area.Top == week->Area.Top + 3 * 16)
            total.push_back(op.Text);
    EXPECT_EQ((std::vector<AnsiString>{"Total", "1.0", "2.0", "3.0", "2.0", "8.0"}), total);
    for (const CanvasOp& op : page.Ops) {
        if (op.Op == CanvasOp::Kind::Text && op.Area.Top == week->Area.Top + 3 * 16) {
            EXPECT_TRUE(op.Font.bold()) << op.Text;
        }
    }
    // The Total column is bold in every row; figures end short of their column's right edge.
    const CanvasOp* acmeTotal = nullptr;
    for (const CanvasOp& op : page.Ops)
        if (op.Op == CanvasOp::Kind::Text && op.Text == "3.0" && op.Area.Top == acme->Area.Top)
            acmeTotal = &op;
    ASSERT_NE(nullptr, acmeTotal);
    EXPECT_TRUE(acmeTotal->Font.bold());
    EXPECT_LE(acmeTotal->Area.Right, 1100);
    EXPECT_GT(acmeTotal->Area.Right, 1080);
}

// On paper the figures need less of the page than their columns have on screen: a label column
// takes that room, so a path keeps its client and a week label its end as on screen. Only a text
// the page has no room for is shortened, at its end.
TEST(TimeSheetPrint, TextsAreShortenedOnlyWhereThePageHasNoRoom) {
    FixedMeasureScope measure;
    SheetGrid grid;
    AddWeek(grid);
    const AnsiString endless = "Acme Corporation International Holding of Every Business Anyone "
                               "Could Think Of, Limited";
    grid.Add(Dec(16, 9), 60, grid.Client("Alpha SA/Appli mobile"), grid.Activity("Build"));
    grid.Add(Dec(17, 9), 60, grid.Client(endless), grid.Activity("Build"));
    grid.List->Configure({2, 0}, Dec(14, 0), 1);
    // A narrow label column on screen.
    grid.Drag(0, 60 - grid.Section(0)->Width());
    PrintedPages printed(*grid.List);
    ASSERT_EQ(1u, printed.Pages.size());
    const RecordingCanvas& page = *printed.Pages[0];

    EXPECT_NE(nullptr, page.FindText("Alpha SA \\ Appli mobile")) << "the client stays";
    EXPECT_NE(nullptr, page.FindText("2026-12-13 until 2026-12-19")) << "the week label is whole";
    int shortened = 0;
    for (const CanvasOp* op : printed.Texts(0)) {
        EXPECT_GE(op->Area.Left, op->Clip.Left) << op->Text;
        EXPECT_LE(op->Area.Right, op->Clip.Right) << op->Text;
        const AnsiString ellipsis = "…";
        if (op->Text.size() > ellipsis.size() && op->Text.ends_with(ellipsis)) {
            ++shortened;
            const AnsiString kept = op->Text.substr(0, op->Text.size() - ellipsis.size());
            EXPECT_TRUE(endless.starts_with(kept)) << "shortened at the end: " << op->Text;
            EXPECT_GT(op->Area.Right, 700) << "with the room the figures leave";
        }
    }
    EXPECT_EQ(1, shortened) << "only the name the page has no room for";
    // The figures keep what they need.
    EXPECT_NE(nullptr, page.FindText("10.0"));
    EXPECT_NE(nullptr, page.FindText("12-19"));
}

TEST(TimeSheetPrint, WithoutLabelColumnsATotalRowPrintsItsHours) {
    FixedMeasureScope measure;
    SheetGrid grid;
    AddWeek(grid);
    grid.List->Configure({0, 0}, Dec(14, 0), 1);
    PrintedPages printed(*grid.List);
    // Lines: captions, week header, the one category row, the total row at 100 + 3 * 16.
    std::vector<AnsiString> total;
    for (const CanvasOp* op : printed.Texts(0))
        if (op->Area.Top == 148)
            total.push_back(op->Text);
    EXPECT_EQ((std::vector<AnsiString>{"1.0", "2.0", "3.0", "2.0", "8.0"}), total)
        << "no label column, so no \"Total\" over Sunday's hours";
}

TEST(TimeSheetPrint, AGridSqueezedToNothingStillPrintsItsColumns) {
    FixedMeasureScope measure;
    SheetGrid grid(40);
    AddWeek(grid);
    grid.List->Configure({1, 0}, Dec(14, 0), 1);
    for (int w : grid.Widths())
        ASSERT_LT(w, 10);
    PrintedPages printed(*grid.List);
    ASSERT_EQ(1u, printed.Pages.size());
    EXPECT_NE(nullptr, printed.Pages[0]->FindText("Acme"));
    EXPECT_NE(nullptr, printed.Pages[0]->FindText("8.0"));
}

TEST(TimeSheetPreview, PagesZoomAndPrintIntoAPdfFile) {
    SheetGrid grid;
    AddWeek(grid);
    grid.List->Configure({1, 1}, Dec(14, 0), 30); // several pages
    TempFolder folder;
    const auto pdf = folder / "sheet.pdf";

    GuiAnswers answers;
    answers.Choose(pdf.string());
    int pages = 0;
    const ModalFormHook previous = SetModalFormHook([&](QDialog& dialog) {
        auto& form = dynamic_cast<TPrintPreviewF&>(dialog);
        form.show();
        QApplication::processEvents();
        pages = form.PreviewControl->PageCount();
        EXPECT_EQ("Print preview - Timesheet", form.windowTitle().toStdString());
        EXPECT_EQ("1 of " + std::to_string(pages), form.PageL->text().toStdString());
        EXPECT_FALSE(form.PrevBtn->isEnabled());
        EXPECT_TRUE(form.NextBtn->isEnabled());
        form.NextBtnClick();
        EXPECT_EQ("2 of " + std::to_string(pages), form.PageL->text().toStdString());
        EXPECT_TRUE(form.PrevBtn->isEnabled());
        form.PreviewControl->SetTopRow(pages - 1);
        EXPECT_FALSE(form.NextBtn->isEnabled());

        std::vector<int> scales;
        for (int i = 0; i < 5; ++i) {
            form.ZoomInBtnClick();
            scales.push_back(form.PreviewControl->Scale());
        }
        EXPECT_EQ((std::vector<int>{82, 164, 328, 656, 800}), scales) << "zoom is bounded";
        form.PreviewControl->SetScale(41);
        scales.clear();
        for (int i = 0; i < 6; ++i) {
            form.ZoomOutBtnClick();
            scales.push_back(form.PreviewControl->Scale());
        }
        EXPECT_EQ((std::vector<int>{20, 10, 5, 2, 1, 1}), scales);

        form.PrintBtn->click();
        return form.result();
    });
    grid.List->PrintTimesheet();
    SetModalFormHook(previous);

    EXPECT_GE(pages, 2);
    ASSERT_EQ(1u, answers.Shown().size());
    EXPECT_EQ(DialogKind::Print, answers.Shown()[0].Kind);
    const std::vector<std::string> texts = pdftext::PageTexts(TempFolder::Read(pdf));
    ASSERT_EQ(size_t(pages), texts.size()) << "the paper has the preview's pages";
    EXPECT_NE(std::string::npos, texts[0].find("Clients"));
    EXPECT_NE(std::string::npos, texts[0].find("2026-12-13 until 2026-12-19")) << texts[0];
    EXPECT_NE(std::string::npos, texts[0].find("Acme"));
    EXPECT_NE(std::string::npos, texts[0].find("Total"));
    EXPECT_EQ(std::string::npos, texts[1].find("Clients")) << "captions on the first page only";
    EXPECT_NE(std::string::npos, texts.back().find("2027-07-04 until 2027-07-10"));
}

// The page sizes of a PDF file in points, page by page.
std::vector<QSizeF> PdfPageSizes(const std::string& pdf) {
    std::vector<QSizeF> sizes;
    const std::regex box(R"(/MediaBox \[0 0 ([0-9.]+) ([0-9.]+)\])");
    for (auto it = std::sregex_iterator(pdf.begin(), pdf.end(), box); it != std::sregex_iterator();
         ++it)
        sizes.emplace_back(std::stod((*it)[1]), std::stod((*it)[2]));
    return sizes;
}

// Puts the printer set-up back as it was, since the program's printer lives for the whole run.
struct KeptPrinterSetUp {
    QPageLayout Layout = ProgramPrinter().pageLayout();
    ~KeptPrinterSetUp() { ProgramPrinter().setPageLayout(Layout); }
};

TEST(TimeSheetPreview, ThePrinterSetUpHoldsForThePreviewAndThePaperOfEveryPrintout) {
    KeptPrinterSetUp kept;
    // The set-up dialog confirmed with A5 paper turned sideways.
    const PrinterSetupHook previousSetUp = SetPrinterSetupHook([] {
        ProgramPrinter().setPageSize(QPageSize(QPageSize::A5));
        ProgramPrinter().setPageOrientation(QPageLayout::Landscape);
        return true;
    });
    ASSERT_TRUE(PrinterSetup({"Printer set-up", "OK"}));
    SetPrinterSetupHook(previousSetUp);

    SheetGrid grid;
    AddWeek(grid);
    grid.List->Configure({1, 0}, Dec(14, 0), 1);
    TempFolder folder;
    for (const char* name : {"first.pdf", "second.pdf"}) {
        SCOPED_TRACE(name);
        const auto pdf = folder / name;
        GuiAnswers answers;
        answers.Choose(pdf.string());
        PreviewDevice device;
        const ModalFormHook previous = SetModalFormHook([&](QDialog& dialog) {
            auto& form = dynamic_cast<TPrintPreviewF&>(dialog);
            device = form.PreviewControl->DeviceInfo;
            form.PrintBtn->click();
            return form.result();
        });
        grid.List->PrintTimesheet();
        SetModalFormHook(previous);

        ASSERT_GT(device.PixelsPerInch, 0);
        // A5 sideways: 210 x 148 mm.
        EXPECT_NEAR(210 / 25.4, double(device.PageWidth) / device.PixelsPerInch, 0.02);
        EXPECT_NEAR(148 / 25.4, double(device.PageHeight) / device.PixelsPerInch, 0.02);
        const std::vector<QSizeF> pages = PdfPageSizes(TempFolder::Read(pdf));
        ASSERT_FALSE(pages.empty());
        for (const QSizeF& page : pages) {
            EXPECT_NEAR(210 / 25.4 * 72, page.width(), 1);
            EXPECT_NEAR(148 / 25.4 * 72, page.height(), 1);
        }
    }
}

TEST(TimeSheetPreview, EscapeClosesWithoutPrinting) {
    SheetGrid grid;
    AddWeek(grid);
    grid.List->Configure({1, 0}, Dec(14, 0), 1);
    GuiAnswers answers; // any print request would fail the test
    int result = -1;
    const ModalFormHook previous = SetModalFormHook([&](QDialog& form) {
        form.show();
        QTest::keyClick(&form, Qt::Key_Escape);
        result = form.result();
        EXPECT_FALSE(form.isVisible());
        return result;
    });
    grid.List->PrintTimesheet();
    SetModalFormHook(previous);
    EXPECT_EQ(IDCANCEL, result);
    EXPECT_TRUE(answers.Shown().empty());
}

} // namespace
