// The session-list frame: rows read from the end of the filtered sessions, its columns, the
// cell activation (edit one session, move sessions to another category), deleting with the
// focus moving on, the column fitting and what it paints over the tree.
#include "document/Period.h"
#include "platform/core/FormatSettings.h"
#include "platform/gui/LocaleFormats.h"
#include "platform/gui/QtText.h"
#include "services/core/DateHelpers.h"
#include "tests/support/FrozenClock.h"
#include "tests/support/GuiAnswers.h"
#include "tests/support/GuiMainWindowServices.h"
#include "tests/support/GuiRecordingCanvas.h"
#include "tests/support/GuiVisualText.h"
#include "tests/views/CatTreeFixture.h"
#include "tests/views/TestLists.h"
#include "views/ColumnWidths.h"
#include "views/SessionListModel.h"
#include "views/TSessionLst.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QProxyStyle>
#include <QTreeView>
#include <gtest/gtest.h>

using journal::Project;

namespace {

// A TDateTime counts days, with the time of day as the fraction, so date and time are simply
// added: noon on 1 March is that day's whole number plus 0.5.
TDateTime At(int year, int month, int day, int hour = 0, int min = 0) {
    return EncodeDate(year, month, day) + EncodeTime(hour, min, 0, 0);
}

// Clients (A, B, C) and Users (Ann); sessions added through the document.
struct SessionProject : Project {
    SessionProject() : Project({"Clients", "Users"}) {
        // FormatSettings is global, and a test that changes it may leave early on a failed ASSERT
        // before it puts the value back. Resetting it here gives each project the default date and
        // time texts whatever ran before.
        FormatSettings = TFormatSettings{};
        A = journal::At(System(0), "A");
        B = journal::At(System(0), "B");
        C = journal::At(System(0), "C/Deep");
        Ann = journal::At(System(1), "Ann");
        Document.ResetJournal();
    }
    // Makes a session with one Clients category and Ann, and hands it to the document. With
    // running set, the stop argument is ignored (callers pass 0), Stop is not called, and the
    // session is registered as the running one before it is added. Tests add sessions in order of
    // time, because the list shows the last one added on top.
    Period* Add(TDateTime start, TDateTime stop, Category* client, bool running = false) {
        auto* session = new Period(&Document);
        session->Start = start;
        if (!running)
            session->Stop(stop);
        // The position in Categories is the index of the category system: [0] holds the client,
        // [1] the user. The tests that move sessions rely on it when they check one entry and
        // expect the other to stay.
        session->Categories = {client, Ann};
        if (running)
            Document.SetRunningSession(session);
        Document.AddSession(session);
        return session;
    }
    Category* A;
    Category* B;
    Category* C;
    Category* Ann;
};

// Owns a parentless frame that is really shown, since the tests read section sizes, cell
// rectangles and key handling from live widgets. The arrow operator reaches the frame itself, the
// dot reaches the helpers here.
struct ShownFrame {
    explicit ShownFrame(HalvaneFile& document, int width = 760, int height = 240) {
        // English is set before the frame is built, because the tests compare the column captions
        // with English texts.
        UseEnglishTexts();
        Frame = std::make_unique<TSessionLst>(nullptr, &document, TestImages());
        Frame->resize(width, height);
        Frame->show();
    }
    TSessionLst* operator->() const { return Frame.get(); }
    void Key(int key) { QTest::keyClick(Frame->vt, Qt::Key(key)); }
    // The first row goes through FocusRow, which also sets the focused column; the others are
    // added to the selection as whole rows without clearing it or moving the current cell. So {0,
    // 1} with the length column leaves the focus on row 0. The list must not be empty, as rows[0]
    // is read unconditionally.
    void SelectRows(const std::vector<int>& rows, int column) {
        Frame->FocusRow(rows[0], column);
        for (size_t i = 1; i < rows.size(); ++i)
            Frame->vt->selectionModel()->select(Frame->Model->index(rows[i], 0),
                                                QItemSelectionModel::Select |
                                                    QItemSelectionModel::Rows);
    }
    // visualRect answers in viewport coordinates, so the point only fits mouse events sent to
    // vt->viewport(), not to the tree or the frame.
    QPoint CellCentre(int row, int column) const {
        return Frame->vt->visualRect(Frame->Model->index(row, column)).center();
    }
    std::unique_ptr<TSessionLst> Frame;
};

// Hidden columns are left out, so positions shift: with column 0 hidden, entry 0 of the result is
// the width of column 1.
std::vector<int> VisibleWidths(const TSessionLst& frame) {
    std::vector<int> widths;
    for (int i = 0; i < int(frame.ColumnList.size()); ++i)
        if (!frame.vt->isColumnHidden(i))
            widths.push_back(frame.vt->header()->sectionSize(i));
    return widths;
}

} // namespace

TEST(SessionLstRows, NewestSessionIsRowZeroAndRowsFollowTheDocument) {
    SessionProject project;
    Period* first = project.Add(At(2024, 3, 1, 9), At(2024, 3, 1, 10, 30), project.A);
    Period* second = project.Add(At(2024, 3, 2, 9), At(2024, 3, 2, 9, 45), project.B);
    ShownFrame frame(project.Document);

    EXPECT_EQ(2, frame->Model->rowCount());
    EXPECT_EQ(second, frame->SessionAt(0));
    EXPECT_EQ(first, frame->SessionAt(1));
    // Rows outside the list, behind the end as well as negative, give null rather than a
    // neighbouring session.
    EXPECT_EQ(nullptr, frame->SessionAt(2));
    EXPECT_EQ(nullptr, frame->SessionAt(-1));
    EXPECT_EQ("1:30", frame->CellText(1, frame->LengthColumn));
    EXPECT_EQ(first->TimeSpanText(), frame->CellText(1, frame->SpanTextColumn));
    EXPECT_EQ("", frame->CellText(1, frame->FirstCategoryColumn));
    // The length of a row that does not exist reads "0", not an empty text, unlike the "0:45" form
    // of a real session.
    EXPECT_EQ("0", frame->CellText(7, frame->LengthColumn));
    // The model gives the length as text and a blank for every painted cell.
    EXPECT_EQ("0:45", frame->Model->index(0, frame->LengthColumn).data().toString());
    EXPECT_EQ(" ", frame->Model->index(0, frame->SpanTextColumn).data().toString());

    // A new session goes on top; a deleted one leaves.
    Period* third = project.Add(At(2024, 3, 3, 9), At(2024, 3, 3, 10), project.A);
    EXPECT_EQ(3, frame->Model->rowCount());
    EXPECT_EQ(third, frame->SessionAt(0));
    // The rows are now third, second, first. Taking out the middle one moves first up from row 2
    // to row 1.
    project.Document.DeleteSession(second);
    EXPECT_EQ(2, frame->Model->rowCount());
    EXPECT_EQ(first, frame->SessionAt(1));
}

TEST(SessionLstRows, StartsOnTheFirstRowInTheTimeSpanColumn) {
    SessionProject project;
    {
        // The inner scope ends this frame before any session is added, so the second frame below
        // meets its rows while it is being built and not through a later change.
        ShownFrame empty(project.Document);
        EXPECT_EQ(-1, empty->FocusedColumn());
        EXPECT_TRUE(empty->SelectedRows().empty());
    }
    project.Add(At(2024, 3, 1, 9), At(2024, 3, 1, 10), project.A);
    project.Add(At(2024, 3, 2, 9), At(2024, 3, 2, 10), project.A);
    ShownFrame frame(project.Document);
    EXPECT_EQ(frame->SpanTextColumn, frame->FocusedColumn());
    EXPECT_EQ(std::vector<int>{0}, frame->SelectedRows());
}

TEST(SessionLstRows, DocumentGoingFirstLeavesAnEmptyFrame) {
    // Held by pointer so that the document can be destroyed before the frame; as plain locals, the
    // frame, declared later, would always go first.
    auto project = std::make_unique<SessionProject>();
    project->Add(At(2024, 3, 1, 9), At(2024, 3, 1, 10), project->A);
    ShownFrame frame(project->Document);
    frame.SelectRows({0}, frame->LengthColumn);
    // A row is still selected when the document goes. The frame must let go of it by itself:
    // afterwards the model has no rows, and Enter and Delete find no session to edit or delete, so
    // no call reaches the main window.
    project.reset();
    EXPECT_EQ(0, frame->Model->rowCount());
    EXPECT_EQ(nullptr, frame->SessionAt(0));
    RecordingMainWindow main;
    frame.Key(Qt::Key_Return);
    frame.Key(Qt::Key_Delete);
    EXPECT_TRUE(main.Calls.empty());
}

TEST(SessionLstColumns, OneColumnPerCategorySystemAfterTheHiddenAndTimeColumns) {
    struct Case {
        const char* Label;
        std::vector<std::string> Systems;
        std::vector<std::string> Ids;
        std::vector<std::string> Captions;
    };
    // Needed although ShownFrame does the same, because the expected captions below are fetched
    // before the first frame exists.
    UseEnglishTexts();
    // The bar and the text of the time span each have a title of their own.
    const std::string bar = "Time span (0 - 24 h)";
    const std::string span = "Time span";
    const std::string length = AppLanguages.Text("session.Length");
    const Case cases[] = {
        {"two systems",
         {"Clients", "Users"},
         {"", "SPANGRP", "SPANTXT", "LEN", "0CAT", "1CAT"},
         {"HIDDEN", bar, span, length, "Clients", "Users"}},
        {"no system", {}, {"", "SPANGRP", "SPANTXT", "LEN"}, {"HIDDEN", bar, span, length}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        Project project(c.Systems);
        ShownFrame frame(project.Document, 760);
        std::vector<std::string> ids, captions;
        // The expected ids show the layout: a hidden column with an empty id, three time columns,
        // then one column per system whose id is the system's index followed by CAT, so two
        // systems end in 0CAT and 1CAT.
        for (const SessionColumn& column : frame->ColumnList) {
            ids.push_back(column.Id);
            captions.push_back(column.Caption);
        }
        EXPECT_EQ(c.Ids, ids);
        EXPECT_EQ(c.Captions, captions);
        EXPECT_EQ(int(c.Systems.size()), frame->CatSysCount);
        EXPECT_TRUE(frame->vt->isColumnHidden(0));
        EXPECT_EQ(int(c.Ids.size()), frame->Model->columnCount());
        EXPECT_EQ(c.Captions.back(),
                  frame->Model->headerData(int(c.Ids.size()) - 1, Qt::Horizontal, Qt::DisplayRole)
                      .toString()
                      .toStdString());
    }
}

TEST(SessionLstColumns, FitScalesVisibleColumnsAndTheLastTakesTheRest) {
    // Without category systems just three columns are visible, the bar, the span text and the
    // length, which is why each case below has three widths.
    Project none(std::vector<std::string>{});
    ShownFrame frame(none.Document, 150);
    // Too narrow to fit: the visible columns keep their widths.
    std::vector<int> defaults;
    for (const SessionColumn& column : frame->ColumnList)
        if (!column.Id.empty())
            defaults.push_back(column.Width);
    EXPECT_EQ(defaults, VisibleWidths(*frame.Frame));
    // The scaling alone, without what the time columns need.
    for (SessionColumn& column : frame->ColumnList)
        column.NeededWidth = 0;

    struct Case {
        const char* Label;
        std::vector<int> Before;
        int ClientWidth;
        std::vector<int> After;
    };
    // Each width is scaled by client width / sum of widths and cut to whole pixels; the last
    // column takes what is left. For 301 over 200: 40 gives 60.2, so 60; 120 gives 180.6, so 180;
    // the last gets 301 - 240 = 61. Below a client width of 200 nothing is scaled.
    const Case cases[] = {
        {"doubled", {40, 120, 40}, 400, {80, 240, 80}},
        {"truncation goes to the last", {40, 120, 40}, 301, {60, 180, 61}},
        {"narrowed", {100, 100, 100}, 250, {83, 83, 84}},
        {"under 200 stays", {40, 120, 40}, 199, {40, 120, 40}},
        {"narrow columns scale too, down to the room of their captions",
         {10, 120, 10},
         280,
         {20, 240, 20}},
    };
    // What a column keeps for its caption's first letter and "…", whatever the header's font;
    // the header's own least width (from its font's widest letter) does not count.
    std::vector<int> floors;
    // Hidden columns are skipped here too, so floors[0] and floors[2] belong to the first and last
    // visible column, like the entries of After.
    for (const SessionColumn& column : frame->ColumnList)
        if (!column.Id.empty())
            floors.push_back(
                CaptionFloor(frame->vt->header()->font(), column.Caption, frame->TreeHeaderRoom()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        for (int i = 0; i < 3; ++i)
            frame->vt->header()->resizeSection(i + 1, c.Before[size_t(i)]);
        // Fixes the width that the columns are to fill, independent of the frame's own size;
        // FitColumns is then called by hand on the widths just set.
        frame->vt->viewport()->setFixedWidth(c.ClientWidth);
        frame->FitColumns();
        // The table holds the pure scaling, while the caption floors depend on the font of the
        // machine. The first and last column are raised to their floor and the middle one pays for
        // it, so the sum stays the same: {20, 240, 20} with floors of 25 becomes {25, 230, 25}.
        std::vector<int> after = c.After;
        const int first = std::max(after[0], floors[0]);
        const int last = std::max(after[2], floors[2]);
        after = {first, after[0] + after[1] + after[2] - first - last, last};
        EXPECT_EQ(after, VisibleWidths(*frame.Frame));
        EXPECT_TRUE(frame->vt->isColumnHidden(0));
    }
}

TEST(SessionLstColumns, TimeColumnsHoldTheirCaptionAndUsualTextsAtTheWidthOfTheView) {
    SessionProject project;
    // A session from 0:00 to 23:59 on 31 December gives a span text with two-digit day, month and
    // hours.
    Period* late = project.Add(At(2026, 12, 31, 0, 0), At(2026, 12, 31, 23, 59), project.A);
    struct Case {
        const char* Label;
        int FrameWidth;
    };
    // The session-list view of a window at its first size, and the window 1600 pixels wide.
    const Case cases[] = {{"first size", 600}, {"1600 pixels wide", 1580}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        ShownFrame frame(project.Document, c.FrameWidth);
        const QHeaderView* header = frame->vt->header();
        struct Column {
            int Index;
            std::vector<AnsiString> Texts;
            // Pixels beside the text: margins, and the clock of a running session.
            int Room;
        };
        // The bar column has no text of its own to hold, so only its caption is measured. The 18 +
        // 4 of the span text is the same distance from the cell's left edge at which the paint
        // test below expects the text to start, behind the icon.
        const Column columns[] = {
            {frame->SpanGroupColumn, {}, 0},
            {frame->SpanTextColumn, {late->TimeSpanText()}, 18 + 4 + 1},
            {frame->LengthColumn, {"999:59", "10:00"}, 6},
        };
        for (const Column& column : columns) {
            const int width = header->sectionSize(column.Index);
            const AnsiString caption = frame->ColumnList[size_t(column.Index)].Caption;
            // The caption is measured in the header's font and the cell texts in the tree's font,
            // as the two may differ. The 8 pixels are the room a caption needs beside its text.
            EXPECT_LE(QFontMetrics(header->font()).horizontalAdvance(ToQt(caption)) + 8, width)
                << caption << " in " << width << " pixels";
            for (const AnsiString& text : column.Texts)
                EXPECT_LE(QFontMetrics(frame->vt->font()).horizontalAdvance(ToQt(text)) +
                              column.Room,
                          width)
                    << text << " in " << width << " pixels";
        }
    }
}

TEST(SessionLstColumns, WidthsAtAWidthComeBackAfterTheFrameWasNarrowerAndWiderAgain) {
    SessionProject project;
    project.Add(At(2026, 12, 31, 0, 0), At(2026, 12, 31, 23, 59), project.A);
    ShownFrame frame(project.Document, 900);
    const std::vector<int> wide = VisibleWidths(*frame.Frame);
    // Several rounds, because a loss by rounding would add up if the widths were scaled from the
    // already scaled ones: 101 pixels at 900 become 67 at 600, and 67 scaled back gives only 100.
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        frame->resize(600, 240);
        frame->resize(900, 240);
        EXPECT_EQ(wide, VisibleWidths(*frame.Frame));
    }
}

TEST(SessionLstColumns, RoomTheTextsLeaveGoesToACutCategoryPathAndNoCaptionIsBlank) {
    SessionProject project;
    Category* longName = journal::At(project.System(0), "Northwind Traders International/Export");
    project.Add(At(2026, 12, 30, 9, 0), At(2026, 12, 30, 10, 0), longName);
    project.Add(At(2026, 12, 31, 9, 0), At(2026, 12, 31, 10, 0), project.A);
    // Column indexes, after the hidden column and the three time columns: 4 is Clients, 5 is
    // Users.
    const int clients = 4, users = 5;
    struct Case {
        const char* Label;
        int Width;
    };
    const Case cases[] = {{"room to share", 760}, {"narrow", 400}, {"very narrow", 230}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        ShownFrame frame(project.Document, c.Width);
        const QHeaderView* header = frame->vt->header();
        const QFontMetrics cells(frame->vt->font());
        const int path = cells.horizontalAdvance("Northwind Traders International \\ Export") + 5;
        const int userText = cells.horizontalAdvance("Ann") + 5;
        // Either the path shows whole, or the other category column gave all it could spare: it
        // keeps only its text, or its caption cut short.
        const int usersKeeps =
            std::max(userText, QFontMetrics(header->font()).horizontalAdvance("U\u2026") +
                                   frame->TreeHeaderRoom());
        // If the long path is cut, Users may not keep spare pixels: its width must be no more than
        // the larger of the text "Ann" and its shortest caption "U…". If the path fits, Users may
        // be as wide as it likes.
        if (header->sectionSize(clients) < path)
            EXPECT_LE(header->sectionSize(users), usersKeeps);
        // Starts behind the hidden column 0. Any other column that is hidden at a narrow width is
        // exempt, but one that is shown must have some caption text left, even at 230 pixels.
        for (int i = 1; i < int(frame->ColumnList.size()); ++i) {
            if (!frame->vt->isColumnHidden(i))
                EXPECT_FALSE(frame->HeaderCaption(i).empty())
                    << frame->ColumnList[size_t(i)].Caption;
        }
    }
}

namespace {

// Keeps the texts the style is given to write, as a header hands them over.
class TextRecordingStyle : public QProxyStyle {
public:
    void drawItemText(QPainter* painter, const QRect& rect, int flags, const QPalette& palette,
                      bool enabled, const QString& text,
                      QPalette::ColorRole role = QPalette::NoRole) const override {
        Texts.push_back(text);
        QProxyStyle::drawItemText(painter, rect, flags, palette, enabled, text, role);
    }
    // Mutable because drawItemText is const in Qt's style interface and still has to store what it
    // was given.
    mutable QStringList Texts;
};

} // namespace

TEST(SessionLstColumns, ACaptionTooWideForItsSectionEndsInAnEllipsis) {
    TextRecordingStyle style;
    SessionProject project;
    ShownFrame frame(project.Document);
    QHeaderView* header = frame->vt->header();
    // setStyle does not take ownership. The style is declared before the frame, so it is destroyed
    // after it and outlives the header that uses it.
    header->setStyle(&style);
    header->resizeSection(frame->FirstCategoryColumn, 40);
    // Renders the header at once, without waiting for a paint event, so the style has recorded the
    // texts before they are searched.
    header->grab();
    const QString caption = "Clients";
    // All painted sections write into the same list, so the cut caption is found by its shape: it
    // ends in an ellipsis and the rest is a beginning of the full caption. "Cli…" without its last
    // character is "Cli", with which "Clients" starts.
    const auto cut = std::find_if(style.Texts.begin(), style.Texts.end(), [&](const QString& t) {
        return t != caption && t.endsWith(QChar(0x2026)) && caption.startsWith(t.chopped(1));
    });
    EXPECT_NE(style.Texts.end(), cut) << FromQt(style.Texts.join(" | "));
    EXPECT_FALSE(style.Texts.contains(caption));
}

TEST(SessionLstActivate, TimeColumnsEditOneSelectedSessionOnly) {
    SessionProject project;
    project.Add(At(2024, 3, 1, 9), At(2024, 3, 1, 10), project.A);
    Period* newest = project.Add(At(2024, 3, 2, 9), At(2024, 3, 2, 10), project.A);
    ShownFrame frame(project.Document);
    RecordingMainWindow main;

    struct Case {
        const char* Label;
        std::vector<int> Rows;
        int Column;
        bool Edits;
    };
    // The time columns edit just one session, so two selected rows do nothing, and neither does
    // the hidden column 0, which belongs to no visible cell.
    const Case cases[] = {
        {"length, one row", {0}, frame->LengthColumn, true},
        {"bar, one row", {0}, frame->SpanGroupColumn, true},
        {"length, two rows", {0, 1}, frame->LengthColumn, false},
        {"hidden column", {0}, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        main.Calls.clear();
        frame.SelectRows(c.Rows, c.Column);
        frame.Key(Qt::Key_Return);
        // ASSERT rather than EXPECT, since a wrong count has to end the test before Calls[0] is
        // read from an empty list.
        ASSERT_EQ(c.Edits ? 1u : 0u, main.Calls.size());
        if (c.Edits) {
            EXPECT_EQ(RecordingMainWindow::Kind::EditSession, main.Calls[0].What);
            EXPECT_EQ(newest, main.Calls[0].Session);
        }
    }

    // A left double click on a cell edits it; a right one does not.
    main.Calls.clear();
    // Row 1 is selected beforehand, so getting the newest session from the double click on row 0
    // proves that the clicked row is edited and not the one selected here.
    frame.SelectRows({1}, frame->SpanTextColumn);
    const QPoint cell = frame.CellCentre(0, frame->SpanTextColumn);
    QTest::mouseDClick(frame->vt->viewport(), Qt::RightButton, {}, cell);
    EXPECT_TRUE(main.Calls.empty());
    QTest::mouseDClick(frame->vt->viewport(), Qt::LeftButton, {}, cell);
    ASSERT_EQ(1u, main.Calls.size());
    EXPECT_EQ(newest, main.Calls[0].Session);
}

TEST(SessionLstActivate, CategoryColumnMovesSelectedSessionsThatDiffer) {
    SessionProject project;
    Period* s1 = project.Add(At(2024, 3, 1, 9), At(2024, 3, 1, 10), project.B);
    Period* s2 = project.Add(At(2024, 3, 2, 9), At(2024, 3, 2, 10), project.C);
    Period* s3 = project.Add(At(2024, 3, 3, 9), At(2024, 3, 3, 10), project.A);
    Period* untouched = project.Add(At(2024, 3, 4, 9), At(2024, 3, 4, 10), project.A);
    ShownFrame frame(project.Document);
    RecordingMainWindow main;
    // Rows 1 to 3: s3 (A), s2 (C/Deep), s1 (already B).
    frame.SelectRows({1, 2, 3}, frame->FirstCategoryColumn);

    // A null answer is the dialog left without a choice: the sessions keep their categories, so
    // the second run below starts from the same state and selection.
    main.AnswerChoice(nullptr);
    frame.Key(Qt::Key_Return);
    EXPECT_EQ(project.A, s3->Categories[0]);

    main.Calls.clear();
    // Taken after the unanswered dialog and before the real move, so that the growth checked below
    // comes from the move alone.
    const int32_t pendingBefore = project.Document.PendingSize();
    main.AnswerChoice(project.B);
    frame.Key(Qt::Key_Return);
    ASSERT_EQ(1u, main.Calls.size());
    EXPECT_EQ(RecordingMainWindow::Kind::ChooseCategory, main.Calls[0].What);
    // The dialog starts on the first selected session's category.
    EXPECT_EQ(project.A, main.Calls[0].Subject);
    EXPECT_EQ(AppLanguages.Text("session.move.caption"), main.Calls[0].Caption);
    for (Period* s : {s1, s2, s3})
        EXPECT_EQ(project.B, s->Categories[0]);
    EXPECT_EQ(project.A, untouched->Categories[0]);
    // A move replaces only the entry of the column's own system; the user of a moved session
    // stays.
    EXPECT_EQ(project.Ann, s2->Categories[1]);
    EXPECT_GT(project.Document.PendingSize(), pendingBefore);
    EXPECT_EQ(4, frame->SessionCount());

    // The second system's column moves in that system.
    Category* bob = journal::At(project.System(1), "Bob");
    Period* top = frame->SessionAt(0);
    // The column's distance from FirstCategoryColumn is the index of the system, so + 1 means
    // Users and the change lands in Categories[1]. Enter on the keypad is a key code of its own in
    // Qt and has to work like Return.
    frame.SelectRows({0}, frame->FirstCategoryColumn + 1);
    main.AnswerChoice(bob);
    frame.Key(Qt::Key_Enter);
    EXPECT_EQ(bob, top->Categories[1]);
}

TEST(SessionLstActivate, SessionsGoneWhileTheDialogIsOpenAreLookedUpAgainAndSkipped) {
    SessionProject project;
    Period* kept = project.Add(At(2024, 3, 1, 9), At(2024, 3, 1, 10), project.A);
    Period* gone = project.Add(At(2024, 3, 2, 9), At(2024, 3, 2, 10), project.A);
    ShownFrame frame(project.Document);
    RecordingMainWindow main;
    frame.SelectRows({0, 1}, frame->FirstCategoryColumn);
    // Another copy's records took one selected session away and it was freed.
    main.WhileAsking = [&] {
        project.Document.DeleteSession(gone);
        project.Document.PurgeDeleted();
    };
    main.AnswerChoice(project.B);

    frame.Key(Qt::Key_Return);

    // Only the surviving session and the row count are checked, as gone may no longer be read
    // after the purge.
    EXPECT_EQ(project.B, kept->Categories[0]);
    EXPECT_EQ(1, frame->SessionCount());
}

TEST(SessionLstDelete, StopsTheRunningSessionFirstAndFocusesTheNextRow) {
    FrozenClock clock(2024, 3, 10, 12);
    SessionProject project;
    Period* oldest = project.Add(At(2024, 3, 1, 9), At(2024, 3, 1, 10), project.A);
    Period* older = project.Add(At(2024, 3, 2, 9), At(2024, 3, 2, 10), project.A);
    Period* old = project.Add(At(2024, 3, 3, 9), At(2024, 3, 3, 10), project.A);
    Period* running = project.Add(At(2024, 3, 10, 9), 0, project.A, true);
    ShownFrame frame(project.Document);
    RecordingMainWindow main;
    main.OnStopSession = [&] { project.Document.EditSession(running); };

    // Rows: running, old, older, oldest. Delete the running one and old.
    frame.SelectRows({0, 1}, frame->LengthColumn);
    {
        // Answering No must leave everything alone. That no call reached the main window also
        // shows the order: the question comes before the running session is stopped. The selection
        // of rows 0 and 1 survives and is used again by the second Delete below.
        GuiAnswers answers;
        answers.Box(IDNO);
        frame.Key(Qt::Key_Delete);
        EXPECT_EQ(4, frame->SessionCount());
        EXPECT_TRUE(main.Calls.empty());
    }
    {
        GuiAnswers answers;
        answers.Box(IDYES);
        frame.Key(Qt::Key_Delete);
        EXPECT_EQ(AppLanguages.Text("session.ConfirmDelete"), answers.Shown()[0].Text);
        EXPECT_EQ(AppLanguages.Text("Delete"), answers.Shown()[0].Caption);
    }
    ASSERT_EQ(1u, main.Calls.size());
    EXPECT_EQ(RecordingMainWindow::Kind::StopSession, main.Calls[0].What);
    EXPECT_TRUE(running->Stopped);
    // Deleted sessions are still readable here because DeleteSession only marks them; they are
    // freed by PurgeDeleted, which this test does not call.
    EXPECT_TRUE(running->IsDeleted());
    EXPECT_TRUE(old->IsDeleted());
    EXPECT_EQ(nullptr, project.Document.GetRunningSession());
    EXPECT_EQ(2, frame->SessionCount());
    // The row after the last deleted one keeps the focus, in the same column.
    const std::vector<int> selected = frame->SelectedRows();
    ASSERT_EQ(1u, selected.size());
    // older was row 2 and has moved up to row 0 now that the two rows above it are gone, so the
    // focus is followed by session and not by row number.
    EXPECT_EQ(older, frame->SessionAt(selected[0]));
    EXPECT_EQ(frame->LengthColumn, frame->FocusedColumn());

    // With nothing after them, the row before the first deleted one.
    frame.SelectRows({1}, frame->LengthColumn);
    GuiAnswers answers;
    answers.Box(IDYES);
    frame.Key(Qt::Key_Delete);
    EXPECT_TRUE(oldest->IsDeleted());
    EXPECT_EQ(std::vector<int>{0}, frame->SelectedRows());
    EXPECT_EQ(older, frame->SessionAt(0));
}

TEST(SessionLstPaint, BarIconSpanAndDaySeparator) {
    FrozenClock clock(2024, 3, 2, 6);
    SessionProject project;
    project.Add(At(2024, 2, 28, 9), At(2024, 2, 28, 10), project.A);
    project.Add(At(2024, 3, 1, 6), At(2024, 3, 1, 12), project.A);
    Period* running = project.Add(At(2024, 3, 1, 18), 0, project.C, true);
    ShownFrame frame(project.Document);
    // Fixes how wide texts are measured, so that the place where the span is cut, "2024-03-…",
    // does not depend on the fonts of the machine.
    FixedMeasureScope measure;
    // 96 pixels wide, so one hour of the day is 4 pixels in the bar column, and 18 high.
    const TRect cell = Rect(100, 20, 196, 38);

    struct Case {
        const char* Label;
        int Row;
        int Column;
        std::vector<AnsiString> Texts;
        bool Separator;
    };
    // Rows from the top: the session running since 1 March 18:00, the one of 1 March 6:00, the one
    // of 28 February. Rows 0 and 1 start on the same day, so the line appears only below row 1.
    // Row 3 is past the end and must paint neither text nor line.
    const Case cases[] = {
        // The span is wider than the cell: shortened to it, after the icon.
        {"running: span after the icon, no line to a row of the same day",
         0,
         frame->SpanTextColumn,
         {"2024-03-…"},
         false},
        {"category path", 0, frame->FirstCategoryColumn, {"C \\ Deep"}, false},
        {"day change below", 1, frame->LengthColumn, {}, true},
        {"last row has no line", 2, frame->LengthColumn, {}, false},
        {"no session", 3, frame->SpanTextColumn, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        RecordingCanvas canvas(400, 100);
        frame->PaintCell(canvas, c.Row, c.Column, cell);
        EXPECT_EQ(c.Texts, canvas.Texts());
        const auto lines = canvas.OpsOf(CanvasOp::Kind::Line);
        ASSERT_EQ(c.Separator ? 1u : 0u, lines.size());
        if (c.Separator) {
            EXPECT_EQ(TColor(0x808080), lines[0].Color);
            // The separator is the last pixel row inside the cell: its bottom is 38 and exclusive,
            // so the line lies at 37.
            EXPECT_EQ(37, lines[0].Area.Top);
        }
    }

    RecordingCanvas span(400, 100);
    frame->PaintCell(span, 0, frame->SpanTextColumn, cell);
    const auto images = span.OpsOf(CanvasOp::Kind::Image);
    ASSERT_EQ(1u, images.size());
    EXPECT_EQ(1, images[0].ImageIndex);
    // The text is painted last, after the icon, and starts at 100 + 18 + 4 = 122.
    EXPECT_EQ(100 + 18 + 4, span.Ops.back().Area.Left);

    // The running session's bar runs from 18:00 to the right edge of the cell.
    RecordingCanvas bar(400, 100);
    bar.FontColor = clWindowText;
    frame->PaintCell(bar, 0, frame->SpanGroupColumn, cell);
    const auto fills = bar.OpsOf(CanvasOp::Kind::FillRect);
    // The clock stands at 6:00 on the next day, yet there is one bar only: 18 hours * 4 pixels =
    // 72 from the left edge, then up to 96, where the day ends. The hours after midnight are not
    // drawn at the left.
    ASSERT_EQ(1u, fills.size());
    EXPECT_EQ(Rect(100 + 72, 27, 100 + 96, 31), fills[0].Area);
    EXPECT_EQ(clWindowText, fills[0].Color);
}

TEST(SessionLstPaint, DatesAndTimesReadAsTheRightToLeftLocalesWriteThem) {
    FrozenClock clock(2026, 12, 20, 12);
    SessionProject project;
    // Row 0 runs over midnight, row 1 lies in one afternoon.
    project.Add(At(2026, 12, 17, 9, 56), At(2026, 12, 17, 17, 10), project.A);
    project.Add(At(2026, 12, 18, 22, 5), At(2026, 12, 19, 1, 30), project.B);
    ShownFrame frame(project.Document);
    // Wide enough that no span is shortened, as a cut text could not be compared with whole dates
    // and times.
    const TRect cell = Rect(0, 0, 1000, 18);
    struct Case {
        int Row;
        std::vector<TDateTime> Times;
    };
    const Case cases[] = {
        {0, {At(2026, 12, 18, 22, 5), At(2026, 12, 19, 1, 30)}},
        {1, {At(2026, 12, 17, 9, 56), At(2026, 12, 17, 17, 10)}},
    };
    for (const char* name : {"ar_EG", "fa_IR", "he_IL", "ur_PK"}) {
        SCOPED_TRACE(name);
        // Replaces the global settings under a frame that already exists, so the painted text has
        // to follow them at paint time. DateToStr and ShortTimeText below read them as well, which
        // gives the expected texts in the same locale.
        FormatSettings = LocaleFormatSettings(QLocale::c(), QLocale(QString::fromLatin1(name)));
        for (const Case& c : cases) {
            SCOPED_TRACE(c.Row);
            RecordingCanvas canvas(1000, 100);
            frame->PaintCell(canvas, c.Row, frame->SpanTextColumn, cell);
            ASSERT_EQ(1u, canvas.Texts().size());
            const AnsiString drawn = canvas.Texts()[0];
            for (TDateTime t : c.Times) {
                // The drawn text is compared by how it reads on screen, because in text running
                // right to left the order of the characters in memory differs from the order seen.
                EXPECT_TRUE(ShowsAsWritten(drawn, DateToStr(t)));
                EXPECT_TRUE(ShowsAsWritten(drawn, ShortTimeText(t)));
            }
            // What the list hands on as text stays plain.
            EXPECT_EQ(project.Document.FilteredSessions[size_t(1 - c.Row)]->TimeSpanText(),
                      frame->CellText(c.Row, frame->SpanTextColumn));
            // U+2068 is the Unicode character that opens an isolated run of text. It may be used
            // for drawing but must not get into text handed on. In the check above, 1 - row turns
            // the row into the document's index, as the two sessions are listed from the end.
            EXPECT_EQ(AnsiString::npos,
                      frame->CellText(c.Row, frame->SpanTextColumn).find("\u2068"));
        }
    }
    // The settings are global, so the last locale would otherwise carry over into later tests.
    FormatSettings = TFormatSettings{};
}

TEST(SessionLstPaint, RowsAreHighEnoughForTheTextAboveTheDaySeparator) {
    FrozenClock clock(2024, 3, 2, 11);
    SessionProject project;
    project.Add(At(2024, 2, 28, 9), At(2024, 2, 28, 10), project.A);
    project.Add(At(2024, 3, 1, 6), At(2024, 3, 1, 12), project.C);
    ShownFrame frame(project.Document);
    // The real font: the row height the tree gives must hold it.
    const QRect row = frame->vt->visualRect(frame->Model->index(0, frame->SpanTextColumn));
    // QRect's right() and bottom() are the last pixels inside the rectangle, while TRect's edges
    // lie just outside it, hence the + 1: a row at top 0 and 20 high has bottom() 19 and needs 20
    // here.
    const TRect cell = Rect(row.left(), row.top(), row.right() + 1, row.bottom() + 1);
    RecordingCanvas canvas(1000, 400);
    // The text is measured in the tree's own font, the one the row height was made for; with
    // another font the comparison with the separator would say nothing.
    canvas.Font = frame->vt->font();
    frame->PaintCell(canvas, 0, frame->SpanTextColumn, cell);
    const auto texts = canvas.OpsOf(CanvasOp::Kind::Text);
    const auto lines = canvas.OpsOf(CanvasOp::Kind::Line);
    ASSERT_EQ(1u, texts.size());
    ASSERT_EQ(1u, lines.size()) << "the day changes below the first row";
    EXPECT_LT(texts[0].Area.Bottom, lines[0].Area.Top)
        << "text " << texts[0].Area.Top << ".." << texts[0].Area.Bottom << ", separator at "
        << lines[0].Area.Top;
}

TEST(SessionLstPicture, ListForReview) {
    FrozenClock clock(2024, 3, 2, 11);
    SessionProject project;
    project.Add(At(2024, 2, 29, 8), At(2024, 2, 29, 12, 15), project.B);
    project.Add(At(2024, 2, 29, 13), At(2024, 2, 29, 17, 40), project.C);
    project.Add(At(2024, 3, 1, 9), At(2024, 3, 1, 10), project.A);
    project.Add(At(2024, 3, 1, 22), 0, project.C, true);
    ShownFrame frame(project.Document, 760, 160);
    frame.SelectRows({1}, frame->SpanTextColumn);
    const QImage picture = SaveScreenshot(*frame.Frame, "session-list-frame");
    EXPECT_EQ(4, frame->Model->rowCount());
    // Every row shows its session; the selected one stands out from the others.
    QTreeView* tree = frame->vt;
    std::vector<QColor> backgrounds;
    for (int row = 0; row < 4; ++row) {
        SCOPED_TRACE("row " + std::to_string(row));
        const QRect cell = tree->visualRect(frame->Model->index(row, frame->SpanTextColumn));
        // The cell's rectangle is relative to the viewport but the picture shows the whole frame,
        // header included, so the corner is mapped to the frame first.
        const QRect area(tree->viewport()->mapTo(frame.Frame.get(), cell.topLeft()), cell.size());
        EXPECT_TRUE(picture.rect().contains(area));
        // The commonest colour of the cell is taken as its background; at least one pixel that
        // differs means that something was written on it.
        EXPECT_GT(PixelsUnlike(picture, CommonColor(picture, area), area), 0);
        backgrounds.push_back(CommonColor(picture, area));
    }
    // The selected row 1 is compared with the rows on both sides of it, so its background must
    // differ from each neighbour.
    EXPECT_NE(backgrounds[1], backgrounds[0]);
    EXPECT_NE(backgrounds[1], backgrounds[2]);
}
