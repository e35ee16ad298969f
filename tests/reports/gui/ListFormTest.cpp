// The session list window: which sessions it lists and in which order, their texts and bars, the
// selection after a delete or a move, the CSV file, and the keys.
#include "reports/gui/TListForm.h"

#include "document/CatSys.h"
#include "platform/core/FormatSettings.h"
#include "platform/core/Text.h"
#include "platform/gui/LocaleFormats.h"
#include "platform/gui/QtText.h"
#include "services/core/Languages.h"
#include "tests/reports/TimesheetFixture.h"
#include "tests/support/FrozenClock.h"
#include "tests/support/GuiAnswers.h"
#include "tests/support/GuiMainWindowServices.h"
#include "tests/support/GuiRecordingCanvas.h"
#include "tests/support/GuiScreenshot.h"
#include "tests/support/TempFolder.h"
#include "tests/views/TestLists.h"
#include "views/ListPanel.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

// Shared set-up for the tests below. Members are destroyed in reverse order, so the form goes
// before the main window and the clock, and before the project in the base class whose document it
// points to. Keep Form last.
struct ListWindow : TimesheetProject {
    // Runs after the members are built, so this first calculation already sees the frozen clock.
    // Tests that add sessions call fullCalc again before they open the window.
    ListWindow() { Project.Document.fullCalc(); }

    // Opens the window on a category (a path of Clients) or, with `day`, on a day.
    TListForm& Open(const char* category, TDateTime day = 0) {
        // A day of 0 means "no day", so the flag follows from it and the category picks the rows.
        // The new form is built before the old one is released, and a reference from an earlier
        // Open dangles afterwards.
        Form = std::make_unique<TListForm>(nullptr, day, day != 0, &Project.Document,
                                           category ? Client(category) : nullptr);
        // A known size of 900 by 400 makes the layout independent of the form's own first width.
        // Tests about that first width construct a TListForm themselves.
        Form->resize(900, 400);
        Form->show();
        QApplication::processEvents();
        return *Form;
    }
    // Each listed row as "span|length|client|activity".
    std::vector<std::string> Rows() const {
        std::vector<std::string> rows;
        // Reads the form's data, not painted text, so cut captions or narrow columns don't affect
        // it. Column 0 is left out because it holds the bar. An empty list gives no rows here,
        // although the grid then shows one empty row.
        for (const Period* session : Form->Listed) {
            std::string row;
            for (int c = 1; c < Form->ColumnCount(); ++c)
                row += (c > 1 ? "|" : "") + Form->CellText(session, c);
            rows.push_back(row);
        }
        return rows;
    }
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        // keyClick returns after the key has been handled, including a message box or category
        // choice it opens. The answers must therefore be queued before Key is called.
        QTest::keyClick(Form->Grid, static_cast<Qt::Key>(key), modifiers);
        QApplication::processEvents();
    }
    // Makes `row` and column `column` the current cell.
    void Select(int row, int column) {
        // The column matters as much as the row: Enter edits the session on column 1, but asks for
        // another category on column 3 (clients) or 4 (activities).
        Form->Grid->SetSelected(row);
        Form->Grid->SetCurrentColumn(column);
    }

    // Noon on 17 December: a running session that began at 09:00 that day shows as 09:00 - 12:00
    // with a length of 3:00.
    FrozenClock Clock{Dec(17, 12)};
    RecordingMainWindow Main;
    std::unique_ptr<TListForm> Form;
};

TEST(SessionListWindow, ListsTheCategorysOwnSessionsLatestFirst) {
    ListWindow w;
    // The sessions are added out of time order, so the expected order can't come from insertion.
    // The one on Work/Sub must stay out, as the list takes a category's own sessions and not those
    // of its children. The last one runs from 23:00 for 120 minutes and so shows two dates.
    w.Add(Dec(15, 9), 60, w.Client("Work"), w.Activity("Build"));
    w.Add(Dec(14, 9), 90, w.Client("Work"), w.Activity("Test"));
    w.Add(Dec(16, 8), 30, w.Client("Work/Sub"), w.Activity("Build"));
    w.Add(Dec(16, 10), 45, w.Client("Other"), w.Activity("Build"));
    w.Add(Dec(16, 23), 120, w.Client("Work"), w.Activity("Build"));
    w.Project.Document.fullCalc();
    TListForm& form = w.Open("Work");

    EXPECT_EQ(form.windowTitle(), "Sessions of Work");
    EXPECT_EQ(w.Rows(),
              (std::vector<std::string>{"2026-12-16 23:00 - 2026-12-17 01:00|2:00|Work|Build",
                                        "2026-12-15 09:00 - 10:00|1:00|Work|Build",
                                        "2026-12-14 09:00 - 10:30|1:30|Work|Test"}));
    // The same order as the document's filtered sessions read from their end.
    std::vector<Period*> newestFirst;
    // Inserting at the front reverses the document's order, which turns its oldest-first sequence
    // into the newest-first one of the window. Comparing pointers also proves that the form lists
    // the document's own session objects.
    for (Period* session : w.Project.Document.FilteredSessions)
        if (session->HasCategory(w.Client("Work")))
            newestFirst.insert(newestFirst.begin(), session);
    EXPECT_EQ(form.Listed, newestFirst);

    for (QWidget* control :
         std::initializer_list<QWidget*>{form.KeyL, form.SaveB, form.Grid, form.Grid->Header}) {
        SCOPED_TRACE(control->objectName().toStdString());
        EXPECT_TRUE(control->isVisible());
        EXPECT_FALSE(control->geometry().isEmpty());
    }
    EXPECT_GE(form.Panel1->height(), form.KeyL->height());
    const QImage shot = SaveScreenshot(form, "reports/session-list");
    // Visible controls could still paint nothing. At least one pixel in the grid's area must
    // differ from the colour that dominates the picture.
    EXPECT_GT(PixelsUnlike(shot, CommonColor(shot), form.Grid->geometry()), 0);
    // The columns fill the grid's width.
    int sum = 0;
    // The sum includes the bar column. A difference of up to ten pixels in either direction is
    // accepted.
    for (int i = 0; i < form.Grid->Header->Sections.Count(); ++i)
        sum += form.Grid->Header->Sections[i]->Width();
    EXPECT_LE(std::abs(sum - form.Grid->ClientWidth()), 10);
}

TEST(SessionListWindow, TimeColumnsHoldTheirCaptionAndTextsAndATextCutShortEndsInAnEllipsis) {
    ListWindow w;
    Period* late = w.Add(Dec(16, 0), 23 * 60 + 59, w.Client("Work"), w.Activity("Build"));
    w.Project.Document.fullCalc();
    TListForm& form = w.Open("Work");
    const SessionGrid& grid = *form.Grid;
    // One row for each column whose width must suffice for its content, with sample texts that
    // needn't occur in the project: 999:59 is measured although the session lasts 23:59.
    struct Column {
        const char* Label;
        std::vector<AnsiString> Texts;
        // Pixels beside the text: its margin, and the picture of a running session.
        int Room;
    };
    const Column columns[] = {
        {"day bar", {}, 0},
        {"time span", {late->TimeSpanText()}, 18 + 1},
        {"length", {"999:59", "10:00"}, 2 + 1},
    };
    // Stops before the two category columns, whose paths can be of any length. Captions are
    // measured in the header's font and cell texts in the grid's, since the two may differ.
    for (int c = 0; c < 3; ++c) {
        SCOPED_TRACE(columns[c].Label);
        const THeaderSection* section = grid.Header->Sections[c];
        EXPECT_LE(QFontMetrics(grid.Header->font()).horizontalAdvance(ToQt(section->Text)) + 8,
                  section->Width())
            << section->Text;
        for (const AnsiString& text : columns[c].Texts)
            EXPECT_LE(QFontMetrics(grid.font()).horizontalAdvance(ToQt(text)) + columns[c].Room,
                      section->Width())
                << text;
    }

    // The checks above need the real fonts, so the fixed measure starts here and lasts to the end
    // of the test. With it the place where a text is cut doesn't depend on the machine's fonts.
    FixedMeasureScope measure;
    struct Case {
        const char* Label;
        int Column;
        int Width;
        AnsiString Shown;
    };
    const Case cases[] = {
        {"span in 100 pixels", 1, 100, "2026-12-16 …"},
        {"length that fits", 2, 60, "23:59"},
        {"length in 40 pixels", 2, 40, "23:…"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        RecordingCanvas canvas(400, 100);
        // Draws a single cell at a chosen width without resizing the window. The right edge is the
        // last pixel inside the column, so a width of 40 starting at 0 ends at 39. Comparing the
        // whole list of texts also rules out a second text drawn beside the first.
        form.Grid->DrawCellContent(canvas, 0, c.Column, 0, 0, c.Width - 1);
        EXPECT_EQ(std::vector<AnsiString>{c.Shown}, canvas.Texts());
    }
}

TEST(SessionListWindow, OpensWideEnoughForItsCaptionsAndANarrowWindowCutsEveryCaptionShort) {
    ListWindow w;
    // Captions wider than the list at the window's former first width.
    w.Project.System(0)->GetRoot()->SetName("Client projects");
    w.Project.System(1)->GetRoot()->SetName("Staff activities");
    w.Add(Dec(15, 9), 60, w.Client("Work"), w.Activity("Build"));
    w.Project.Document.fullCalc();
    // Built directly because Open would resize it to 900 pixels and hide the width the form picks
    // for itself. The captions are renamed before this, as that width depends on them.
    TListForm form(nullptr, 0, false, &w.Project.Document, w.Client("Work"));
    form.show();
    QApplication::processEvents();
    const THeaderControl& header = *form.Grid->Header;
    const QFontMetrics metrics(header.font());
    // As wide as the screen, or wide enough for every caption.
    const int screenWidth = QGuiApplication::primaryScreen()->availableGeometry().width();
    if (form.width() < screenWidth) {
        for (int i = 0; i < header.Sections.Count(); ++i)
            EXPECT_EQ(header.Sections[i]->Text, header.ShownCaption(i)) << "at first, column " << i;
    }

    struct Case {
        const char* Label;
        int Width;
    };
    const Case cases[] = {{"as wide as 70% of a small screen", 431},
                          {"narrower", 330},
                          {"narrower than the time columns need", 260}};
    // The same form shrinks step by step, so the columns must be laid out again after a resize and
    // not just at opening.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        form.resize(c.Width, 400);
        QApplication::processEvents();
        for (int i = 0; i < header.Sections.Count(); ++i) {
            const AnsiString shown = header.ShownCaption(i);
            const AnsiString& caption = header.Sections[i]->Text;
            // Even at 260 pixels a caption may shrink to an ellipsis but not vanish, and what
            // remains has to fit its section together with the padding.
            EXPECT_FALSE(shown.empty()) << caption;
            EXPECT_TRUE(shown == caption || shown.ends_with("\u2026")) << shown;
            EXPECT_LE(metrics.horizontalAdvance(ToQt(shown)) + THeaderControl::CaptionPadding,
                      header.Sections[i]->Width())
                << shown;
        }
    }
}

TEST(SessionListWindow, ADayListsTheSessionsThatTouchItWithTheirBars) {
    ListWindow w;
    // 22:00 plus 240 minutes ends at 02:00 on the 15th, so this session belongs to both days
    // tested. It has the earliest start in either list and is therefore the last row.
    Period* night = w.Add(Dec(14, 22), 240, w.Client("Work"), w.Activity("Build"));
    w.Add(Dec(15, 9), 60, w.Client("Other"), w.Activity("Build"));
    w.Add(Dec(13, 20), 240, w.Client("Other"), w.Activity("Build")); // ends at midnight
    w.Project.Document.fullCalc();

    FixedMeasureScope measure;
    for (int day : {14, 15}) {
        SCOPED_TRACE(day);
        TListForm& form = w.Open(nullptr, Dec(day, 12));
        EXPECT_EQ(form.windowTitle().toStdString(), "Session list 2026-12-" + std::to_string(day));
        ASSERT_FALSE(form.Listed.empty());
        EXPECT_EQ(form.Listed.back(), night);
        const int row = static_cast<int>(form.Listed.size()) - 1;
        RecordingCanvas canvas(form.Grid->ClientWidth(), form.Grid->ClientHeight());
        form.Grid->PaintTo(canvas);
        // The bar of the night session: from 22:00 to the right edge on the first day, from the
        // left edge to 02:00 on the second.
        const THeaderSection* bar = form.Grid->Header->Sections[0];
        const int width = bar->Width();
        bool found = false;
        for (const CanvasOp& op : canvas.OpsOf(CanvasOp::Kind::FillRect)) {
            // Picks the bar out of the other fills: it starts inside the session's 18 pixel row,
            // is 4 pixels high and lies within the first column. On the 15th the night session is
            // row 1, so its bar's top lies between 18 and 35.
            if (op.Area.Top < row * 18 || op.Area.Top >= (row + 1) * 18 ||
                op.Area.Bottom - op.Area.Top != 4 || op.Area.Left < bar->Left() ||
                op.Area.Right > bar->Left() + width + 1)
                continue;
            found = true;
            if (day == 14) {
                // The column's width stands for 24 hours. At 120 pixels, 22:00 falls at 110 and
                // the bar runs on to 120; on the second day 02:00 falls at 10, and the right edge
                // is one pixel further, at 11.
                EXPECT_EQ(op.Area.Left, bar->Left() + width * 22 / 24);
                EXPECT_EQ(op.Area.Right, bar->Left() + width);
            } else {
                EXPECT_EQ(op.Area.Left, bar->Left());
                EXPECT_EQ(op.Area.Right, bar->Left() + width * 2 / 24 + 1);
            }
        }
        // Without this the test would pass when no fill matched and the loop compared nothing.
        EXPECT_TRUE(found);
    }
    // A session that ends at midnight does not touch the next day.
    w.Open(nullptr, Dec(14, 12));
    EXPECT_EQ(w.Form->Listed.size(), 1u);
    // In a day's list a time on that day goes without its date, so just the end names one. A
    // category's list would put the date before the start as well.
    EXPECT_EQ(w.Rows()[0], "22:00 - 2026-12-15 02:00|4:00|Work|Build");
}

TEST(SessionListWindow, ADaysTimeSpanPastMidnightShowsWholeWhereTheOtherColumnsHaveRoom) {
    ListWindow w;
    Period* night = w.Add(Dec(15, 22), 240, w.Client("Work"), w.Activity("Build"));
    w.Add(Dec(16, 9), 60, w.Client("Other"), w.Activity("Build"));
    w.Project.Document.fullCalc();
    FixedMeasureScope measure;
    struct Case {
        const char* Label;
        // 0: as the window opens.
        int Width;
    };
    // The first: wider than the columns' needs, though not by the room the night's two dates
    // take more; the other columns give it.
    const Case cases[] = {{"716 pixels wide", 716}, {"as it opens", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        // Built directly so that the width can be set before the first show, or left as the form
        // chose it when the case says 0.
        TListForm form(nullptr, Dec(16, 12), true, &w.Project.Document, nullptr);
        if (c.Width > 0)
            form.resize(c.Width, 400);
        form.show();
        QApplication::processEvents();
        ASSERT_EQ(form.Listed.back(), night);
        RecordingCanvas canvas(form.Grid->ClientWidth(), form.Grid->ClientHeight());
        form.Grid->PaintTo(canvas);
        for (const Period* session : form.Listed) {
            SCOPED_TRACE(form.CellText(session, 1));
            // A text shortened with an ellipsis would not be found, so a match means the time span
            // was painted whole. The third argument is needed to get the cell's text as the grid
            // paints it.
            EXPECT_NE(nullptr, canvas.FindText(form.CellText(session, 1, true)));
            for (int column : {3, 4})
                EXPECT_NE(nullptr, canvas.FindText(form.CellText(session, column)))
                    << "the columns that gave the room still show their paths whole";
        }
    }
}

TEST(SessionListWindow, DeletingKeepsTheSelectionOnTheSessionAbove) {
    ListWindow w;
    // Added newest first, so first, second and third are rows 0, 1 and 2.
    Period* first = w.Add(Dec(16, 9), 60, w.Client("Work"), w.Activity("Build"));
    Period* second = w.Add(Dec(15, 9), 60, w.Client("Work"), w.Activity("Build"));
    Period* third = w.Add(Dec(14, 9), 60, w.Client("Work"), w.Activity("Build"));
    w.Project.Document.fullCalc();
    TListForm& form = w.Open("Work");
    GuiAnswers answers;

    // Row 1 (the second) deleted: row 0 is selected.
    w.Select(1, 2);
    answers.Box(IDYES);
    w.Key(Qt::Key_Delete);
    EXPECT_EQ(answers.Shown().at(0).Text, "Delete the selected sessions?");
    EXPECT_EQ(form.Listed, (std::vector<Period*>{first, third}));
    // Deleting row 1 selects row 0, and deleting row 0 keeps row 0, as there is no row above. The
    // current column stays where it was.
    EXPECT_EQ(form.Grid->Selected, 0);
    EXPECT_EQ(form.Grid->CurrentColumn, 2);
    // A deleted session is marked and leaves the list, but the object remains, so the pointer can
    // still be read here.
    EXPECT_TRUE(second->IsDeleted());

    // Declined: nothing changes.
    answers.Box(IDNO);
    w.Key(Qt::Key_Delete);
    EXPECT_EQ(form.Listed.size(), 2u);

    // Row 0 deleted: row 0 now shows the next session.
    answers.Box(IDYES);
    w.Key(Qt::Key_Delete);
    EXPECT_EQ(form.Listed, (std::vector<Period*>{third}));
    EXPECT_EQ(form.Grid->Selected, 0);
}

TEST(SessionListWindow, DeletingTheRunningSessionStopsItFirst) {
    ListWindow w;
    Period* running = w.AddRunning(Dec(17, 9), w.Client("Work"), w.Activity("Build"));
    w.Project.Document.AddRunningSession(running);
    w.Project.Document.SetRunningSession(running);
    w.Project.Document.fullCalc();
    TListForm& form = w.Open("Work");
    EXPECT_EQ(w.Rows(), (std::vector<std::string>{"2026-12-17 09:00 - 12:00|3:00|Work|Build"}));
    // The recording window notes the request to stop and then runs this handler, which works on
    // the document in its place. It has to be set before the key is sent, because the form asks
    // for the stop while it handles Delete.
    w.Main.OnStopSession = [&] { w.Project.Document.EditSession(running); };
    GuiAnswers answers;
    answers.Box(IDYES);
    w.Key(Qt::Key_Delete);
    // One call exactly: the stop goes through the main window, while the deletion itself makes no
    // call there.
    ASSERT_EQ(w.Main.Calls.size(), 1u);
    EXPECT_EQ(w.Main.Calls[0].What, RecordingMainWindow::Kind::StopSession);
    EXPECT_TRUE(running->IsDeleted());
    EXPECT_TRUE(form.Listed.empty());
}

TEST(SessionListWindow, MovingToAnotherCategory) {
    ListWindow w;
    Period* top = w.Add(Dec(16, 9), 60, w.Client("Work"), w.Activity("Build"));
    Period* below = w.Add(Dec(15, 9), 60, w.Client("Work"), w.Activity("Build"));
    w.Project.Document.fullCalc();
    TListForm& form = w.Open("Work");
    GuiAnswers answers;

    // Another category of the other system changes that column only.
    w.Select(1, 4);
    w.Main.AnswerChoice(w.Activity("Test"));
    w.Key(Qt::Key_Return);
    EXPECT_EQ(w.Rows(), (std::vector<std::string>{"2026-12-16 09:00 - 10:00|1:00|Work|Build",
                                                  "2026-12-15 09:00 - 10:00|1:00|Work|Test"}));
    EXPECT_EQ(w.Main.Calls.back().Subject, w.Activity("Build")) << "the dialog starts there";
    EXPECT_EQ(form.Grid->Selected, 1);

    // The same category again, or Cancel: nothing is recorded.
    const int32_t pending = w.Project.Document.PendingSize();
    w.Main.AnswerChoice(w.Activity("Test"));
    w.Key(Qt::Key_Return);
    w.Main.AnswerChoice(nullptr);
    w.Key(Qt::Key_Return);
    EXPECT_EQ(w.Project.Document.PendingSize(), pending);
    EXPECT_EQ(below->Categories[1], w.Activity("Test"));

    // Another category of the listed system: the session leaves the list, with a note.
    w.Select(0, 3);
    w.Main.AnswerChoice(w.Client("Other"));
    answers.Box(IDOK);
    w.Key(Qt::Key_Return);
    EXPECT_EQ(top->Categories[0], w.Client("Other"));
    EXPECT_EQ(form.Listed, (std::vector<Period*>{below}));
    EXPECT_EQ(answers.Shown().back().Text,
              "The session now lies outside Work, so it is no longer listed here.");
    EXPECT_EQ(answers.Shown().back().Caption, "Information");

    // On the time columns Enter and a double click open the edit dialog.
    w.Select(0, 1);
    w.Key(Qt::Key_Return);
    EXPECT_EQ(w.Main.Calls.back().What, RecordingMainWindow::Kind::EditSession);
    EXPECT_EQ(w.Main.Calls.back().Session, below);
}

TEST(SessionListWindow, AnEmptyListHasOneEmptyRowThatCommandsIgnore) {
    ListWindow w;
    // The project has a session, but in another category, so the list is empty because of the
    // filter and not for want of data.
    w.Add(Dec(16, 9), 60, w.Client("Other"), w.Activity("Build"));
    w.Project.Document.fullCalc();
    TListForm& form = w.Open("Work");
    EXPECT_EQ(form.Grid->GetCount(), 1);
    // No question, no dialog: GuiAnswers would fail the test.
    for (int key : {Qt::Key_Return, Qt::Key_Delete})
        w.Key(key);
    form.EditSelected();
    EXPECT_TRUE(w.Main.Calls.empty());

    std::vector<std::vector<std::string>> rows;
    // The export mirrors the grid: below the captions comes one row of four empty fields, not a
    // file with captions alone.
    for (const AnsiString& line : form.CsvLines())
        rows.push_back(ParseCsvLine(line));
    EXPECT_EQ(rows, (std::vector<std::vector<std::string>>{
                        {"Time span", "Time", "Clients", "Activities"}, {"", "", "", ""}}));
}

TEST(SessionListWindow, ExportsTheRowsWithCategoryNames) {
    ListWindow w;
    // The slash makes this a category below Deep, and the file is to hold its own name without the
    // path. The quotation marks and the comma in it would split or garble the field unless the
    // export escapes them.
    w.Add(Dec(16, 9), 60, w.Client("Work"), w.Activity("Deep/\"Quoted\", name"));
    w.Add(Dec(15, 9), 75, w.Client("Work"), w.Activity("Build"));
    w.Project.Document.fullCalc();
    TListForm& form = w.Open("Work");
    TempFolder folder;
    const std::string path = (folder.Path() / "sessions.csv").string();
    GuiAnswers answers;
    // Queued in the order the dialogs appear: first the file name, then No to the question that
    // follows.
    answers.Choose(path).Box(IDNO);
    form.SaveB->click();
    // Opened as binary so that the carriage returns survive reading on Windows too. getline splits
    // at the line feed, which leaves the carriage return as the last character to check and
    // remove.
    std::ifstream file(path, std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    std::vector<std::vector<std::string>> rows;
    std::string line;
    while (std::getline(bytes, line)) {
        ASSERT_FALSE(line.empty());
        ASSERT_EQ(line.back(), '\r');
        line.pop_back();
        rows.push_back(ParseCsvLine(line));
    }
    EXPECT_EQ(rows, (std::vector<std::vector<std::string>>{
                        {"Time span", "Time", "Clients", "Activities"},
                        {"2026-12-16 09:00 - 10:00", "1:00", "Work", "\"Quoted\", name"},
                        {"2026-12-15 09:00 - 10:15", "1:15", "Work", "Build"}}));
}

// The CSV file takes plain dates: the direction marks of a right-to-left locale's date format
// stay on screen, where they order the date, and out of the file, where a spreadsheet would not
// read the date as one.
TEST(SessionListWindow, ExportedDatesArePlainInEveryLocale) {
    for (const char* name : {"ar_EG", "fa_IR", "he_IL", "en_US"}) {
        SCOPED_TRACE(name);
        ListWindow w;
        w.Add(Dec(16, 9), 60, w.Client("Work"), w.Activity("Build"));
        w.Add(Dec(15, 23), 120, w.Client("Work"), w.Activity("Build"));
        w.Project.Document.fullCalc();
        // These settings are global and steer how dates turn into text, so they are replaced
        // before the window opens and its rows are exported.
        FormatSettings = LocaleFormatSettings(QLocale::c(), QLocale(QString::fromLatin1(name)));
        TListForm& form = w.Open("Work");
        const std::vector<AnsiString> lines = form.CsvLines();
        ASSERT_EQ(3u, lines.size());
        for (const AnsiString& line : lines)
            EXPECT_EQ(WithoutDirectionMarks(line), line);
        const std::string span = ParseCsvLine(lines[1])[0];
        const AnsiString start = WithoutDirectionMarks(DateToStr(Dec(16, 0)));
        EXPECT_EQ(start, span.substr(0, start.size())) << span;
        // Reading the plain text back with the same settings must give the same day, which shows
        // that removing the marks left a complete date.
        EXPECT_EQ(StrToDate(start), Dec(16, 0));
        // A session across midnight names both dates.
        const std::string overnight = ParseCsvLine(lines[2])[0];
        EXPECT_NE(std::string::npos, overnight.find(WithoutDirectionMarks(DateToStr(Dec(16, 0)))))
            << overnight;
    }
    // Puts the global settings back to their defaults, so that later tests don't inherit the last
    // locale.
    FormatSettings = TFormatSettings{};
}

TEST(SessionListWindow, TranslatedFormatsWithWrongPlaceholdersShowAsTheyStand) {
    ListWindow w;
    Period* session = w.Add(Dec(16, 9), 60, w.Client("Work"), w.Activity("Build"));
    w.Project.Document.fullCalc();
    TempFolder folder;
    const std::string file = (folder.Path() / "XX.lng").string();
    {
        // The inner block closes the stream, so the text is on disk before the language file is
        // loaded. It spoils two texts: the window title and the note shown after a move, with
        // indexes out of range, wrong types and a lone percent sign.
        std::ofstream out(file, std::ios::binary);
        out << "[meta]\nLanguage=Broken\nLanguageAbbreviation=XX\n"
               "[sessionlist]\ncaption=%d %s %s %5:s %\n"
               "[session]\nmove.NotVisible=%x%f%s%s%s%n%p\n";
    }
    ASSERT_TRUE(AppLanguages.LoadLanguageFile(file));
    AppLanguages.SelectLanguage("XX");
    // The language is global too. A destructor switches it back even when a failed ASSERT leaves
    // the test early.
    struct BackToEnglish {
        ~BackToEnglish() { AppLanguages.SelectLanguage("EN"); }
    } english;
    TListForm& form = w.Open("Work");
    EXPECT_FALSE(form.windowTitle().isEmpty());
    GuiAnswers answers;
    w.Select(0, 3);
    w.Main.AnswerChoice(w.Client("Other"));
    answers.Box(IDOK);
    w.Key(Qt::Key_Return);
    // The move has to take effect although its note can't be formatted properly. The exact wording
    // is left open; it must merely not be empty.
    EXPECT_EQ(session->Categories[0], w.Client("Other"));
    ASSERT_EQ(answers.Shown().size(), 1u);
    EXPECT_FALSE(answers.Shown()[0].Text.empty());
}

TEST(SessionListWindow, EscapeClosesAndCtrlAltYResetsTheSize) {
    ListWindow w;
    TListForm& form = w.Open("Work");
    // The shortcut is sent to the button, not the grid, so it must work wherever the focus is in
    // the window. Open made the form 900 by 400, so 640 by 480 can come from the reset alone.
    form.SaveB->setFocus();
    QTest::keyClick(form.SaveB, Qt::Key_Y, Qt::ControlModifier | Qt::AltModifier);
    QApplication::processEvents();
    EXPECT_EQ(form.size(), QSize(640, 480));
    w.Key(Qt::Key_Escape);
    EXPECT_FALSE(form.isVisible());
}

} // namespace
