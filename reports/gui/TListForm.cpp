/*
 * Builds a window that lists a document's sessions by category or by day, and the grid that shows
 * them. FillGrid gathers session pointers into Listed; the grid's row count, cells, widths and
 * commands, and the CSV export, all read from there. Moving or deleting a session opens a dialog
 * first, so these commands keep its Gid and look the session up again afterwards. Each command
 * that changes the document ends in FillGrid, which replaces pointers that may have gone stale.
 */
#include "reports/gui/TListForm.h"

#include "document/CatSys.h"
#include "document/Category.h"
#include "document/HalvaneFile.h"
#include "document/Period.h"
#include "platform/core/FormatSettings.h"
#include "platform/core/Text.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/ImageList.h"
#include "platform/gui/QtText.h"
#include "platform/gui/TApplication.h"
#include "platform/gui/TextMeasure.h"
#include "reports/gui/ReportKeys.h"
#include "services/core/CsvRow.h"
#include "services/core/DateHelpers.h"
#include "services/core/Languages.h"
#include "services/gui/AppText.h"
#include "views/CategoryPathText.h"
#include "views/CsvExportDialog.h"
#include "views/ListLayout.h"
#include "views/ListPanel.h"
#include "views/MainWindowServices.h"
#include "views/SessionColumns.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

#include <algorithm>
#include <cmath>

namespace {

// Columns before the category columns.
constexpr int BarColumn = 0;
constexpr int SpanColumn = 1;
constexpr int LengthColumn = 2;
// A column id from here on, less this number, is the index of its system in the document's
// CatSystems and in a session's Categories: column 4 is system 1.
constexpr int FirstCategoryColumn = 3;
// The running session's picture in the shared image list.
constexpr int RunningImage = 1;

} // namespace

// --- The grid ---

SessionGrid::SessionGrid(TListForm* form) : GridCtrl(nullptr), Form(form) {
    setObjectName("Grid");
    // Only the current cell is highlighted, as in a grid without row selection.
    RowColors = false;
    FreeSectionWidths = true;
    // The category columns are what a session is moved by: never blank.
    KeepCaptionRoom = true;
    RowHeight = 18;
}

int SessionGrid::GetCount() {
    // The count never falls below 1, so an empty list still has a row to select, and the clamp in
    // FillGrid has a valid upper bound. SessionAt gives null for that row, which drawing and the
    // commands test for.
    return std::max<int>(1, static_cast<int>(Form->Listed.size()));
}

void SessionGrid::SetupColumns() {
    AddFittedColumn(Form->ColumnCaption(BarColumn), {});
    // A running session's time span follows its icon.
    AddFittedColumn(Form->ColumnCaption(SpanColumn), {UsualTimeSpanText()}, ClockRoom);
    AddFittedColumn(Form->ColumnCaption(LengthColumn), {UsualLengthText()});
    for (int c = FirstCategoryColumn; c < Form->ColumnCount(); ++c)
        AddColumn(Form->ColumnCaption(c), 20);
}

void SessionGrid::DrawCellContent(Canvas& canvas, int row, int column, int left, int y, int right) {
    const Period* session = Form->SessionAt(row);
    if (!session)
        return;
    const int width = right - left + 1;
    switch (column) {
    case BarColumn: {
        // Both ends are measured against one day: the listed day, or else the day the session
        // starts on, even if it stops on a later one.
        const int day = Form->DayMode ? Form->Day : DayNumberOf(session->Start);
        const int x1 = left + TimeOfDaySlot(width, day, session->Start);
        const int x2 = left + TimeOfDaySlot(width, day, session->GetStopTime());
        // In a row 18 pixels high the bar starts 7 pixels down and is 4 high, which leaves 7 below
        // it. The x2 + 1 further down keeps it one pixel wide when both ends fall into the same
        // slot.
        const int yc = y + RowHeight / 2 - 2;
        // The bar takes the text colour, so it follows whatever colour the cell's text has; the
        // old brush is put back for what is drawn next.
        const TColor brush = canvas.BrushColor();
        canvas.SetBrushColor(canvas.FontColor);
        canvas.FillRect(Rect(x1, yc, x2 + 1, yc + 4));
        canvas.SetBrushColor(brush);
        return;
    }
    case SpanColumn: {
        int x = left + 2;
        // The text of a running session moves right by ClockRoom even when there is no main window
        // or image list to draw the picture from, so it agrees with the width measured in
        // ContentWidth.
        if (!session->Stopped) {
            if (MainWindowServices* main = MainWindow())
                if (TImageList* images = main->SharedImages())
                    images->Draw(canvas, left, y + 1, RunningImage);
            x = left + ClockRoom;
        }
        canvas.TextOut(x, y + 2,
                       canvas.EllipsizedText(Form->CellText(session, SpanColumn, true), right - x));
        return;
    }
    case LengthColumn:
        canvas.TextOut(
            left + 2, y + 2,
            canvas.EllipsizedText(Form->CellText(session, LengthColumn), right - left - 2));
        return;
    default: {
        const size_t system = static_cast<size_t>(column - FirstCategoryColumn);
        // A session may hold fewer categories than the document has systems; its cell then stays
        // blank.
        if (system >= session->Categories.size())
            return;
        bool complete = true;
        AnsiString full;
        // The category's own name stays even when it alone is too wide; then it is shortened.
        canvas.TextOut(left + 2, y + 2,
                       canvas.EllipsizedText(CategoryPathText(session->Categories[system],
                                                              CurrentTextMeasure(), canvas.Font,
                                                              width - 6, complete, full),
                                             width - 6));
        return;
    }
    }
}

int SessionGrid::ContentWidth(int position) const {
    // The argument is the place where a column stands, which need not equal its id, so it is
    // translated before it is compared with the column constants.
    const int column = ColumnIdAt(position);
    if (column != SpanColumn && column < FirstCategoryColumn)
        return 0;
    const TextMeasure& measure = CurrentTextMeasure();
    int widest = 0;
    // One row beyond VisibleRows is measured too, as far as the list goes. For an empty list this
    // is -1 and the loop does not run.
    const int last = std::min(static_cast<int>(Form->Listed.size()) - 1, Top + VisibleRows());
    for (int row = std::max(0, Top); row <= last; ++row) {
        const Period* session = Form->Listed[static_cast<size_t>(row)];
        if (column == SpanColumn) {
            // As DrawCellContent writes it: 2 pixels in, or after the clock of a running
            // session, and ending before the cell's last pixel.
            widest = std::max(widest, TimeSpanWidth(*session, measure, font()) +
                                          (session->Stopped ? 2 : 0) + 1);
        } else {
            // A path is cut 6 pixels before the cell's width.
            const size_t system = static_cast<size_t>(column - FirstCategoryColumn);
            if (system < session->Categories.size())
                widest = std::max(
                    widest, CategoryPathWidth(session->Categories[system], measure, font()) + 6);
        }
    }
    return widest;
}

bool SessionGrid::HasColumnLine(int, int) {
    return true;
}

void SessionGrid::KeyDown(int& key, Qt::KeyboardModifiers shift) {
    switch (key) {
    // These keys get here because FormKeyDown, which sees them first, returns false for them.
    // GridCtrl's own handling runs only for the keys not listed here.
    case Qt::Key_Return:
    case Qt::Key_Enter:
        Form->EditSelected();
        key = 0;
        return;
    case Qt::Key_Delete:
        Form->DeleteSelected();
        key = 0;
        return;
    default:
        GridCtrl::KeyDown(key, shift);
    }
}

void SessionGrid::DblClick() {
    Form->EditSelected();
}

// --- The window ---

TListForm::TListForm(QWidget* owner, TDateTime date, bool dayMode, HalvaneFile* document,
                     Category* category)
    : QDialog(owner), Document(document), ListedCategory(category), DayMode(dayMode),
      Day(DayNumberOf(date)) {
    setObjectName("ListForm");
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMaximizeButtonHint);
    setProperty("HelpContext", 4);

    // The category may be null; the window then has the general caption, and FillGrid leaves out
    // its category test.
    AnsiString caption =
        category ? Format(AppLanguages.Text("sessionlist.caption"), {category->GetName()})
                 : FromQt(TxPlain("menu.Session1"));
    if (DayMode)
        caption += " " + DateText(Day, true);
    setWindowTitle(ToQt(caption));

    Panel1 = new QWidget(this);
    Panel1->setObjectName("Panel1");
    KeyL = new QLabel(Panel1);
    KeyL->setObjectName("KeyL");
    KeyL->setTextFormat(Qt::PlainText);
    KeyL->setWordWrap(true);
    KeyL->setText(Tx("sessionlist.info"));
    SaveB = new QPushButton(Tx("file.Export"), Panel1);
    SaveB->setObjectName("SaveB");

    Grid = new SessionGrid(this);
    GridPanel = new ListPanel(this, this, Grid, nullptr, true);
    GridPanel->setObjectName("GridPanel");
    LoadColumnLayout(Grid);
    Grid->SetCurrentColumn(SpanColumn);

    connect(SaveB, &QPushButton::clicked, this, Guarded([this] { SaveBClick(); }));
    // The preview is a child of this window, so Qt deletes it together with the window and no
    // pointer to it is kept.
    new ReportKeyPreview(this, [this](int key, Qt::KeyboardModifiers modifiers) {
        return FormKeyDown(key, modifiers);
    });

    // Listed first: the sessions' texts count in the width.
    FillGrid();
    // Without a screen a size of 1024 x 768 is assumed.
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QSize available = screen ? screen->size() : QSize(1024, 768);
    const int usableWidth = screen ? screen->availableGeometry().width() : available.width();
    // Wide enough for every caption whole and the texts of the listed sessions, as far as the
    // screen has the room: the list's frame and a vertical scroll bar come beside the columns.
    const int wanted = Grid->NeededSectionsWidth() + 2 * Grid->frameWidth() +
                       Grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, Grid);
    // The width is at least 70 per cent of the screen and grows to the wanted width, but not past
    // the usable one. On a screen with 2000 usable pixels, a wanted width of 900 gives 1400, 1600
    // gives 1600 and 2500 gives 2000.
    resize(std::max(static_cast<int>(0.7 * available.width()), std::min(wanted, usableWidth)),
           static_cast<int>(0.7 * available.height()));
}

int TListForm::ColumnCount() const {
    return FirstCategoryColumn + static_cast<int>(Document->CatSystems.size());
}

AnsiString TListForm::ColumnCaption(int column) const {
    switch (column) {
    case BarColumn:
        return DayBarCaption();
    case SpanColumn:
        return AppLanguages.Text("TimeSpan");
    case LengthColumn:
        return AppLanguages.Text("session.Length");
    default: {
        const size_t system = static_cast<size_t>(column - FirstCategoryColumn);
        // An index past the last system gives an empty caption.
        return system < Document->CatSystems.size() ? Document->CatSystems[system]->GetName()
                                                    : AnsiString();
    }
    }
}

Period* TListForm::SessionAt(int row) const {
    if (row < 0 || static_cast<size_t>(row) >= Listed.size())
        return nullptr;
    return Listed[static_cast<size_t>(row)];
}

AnsiString TListForm::CellText(const Period* session, int column, bool drawn) const {
    switch (column) {
    case SpanColumn:
        return DayMode ? session->TimeSpanTextOnDay(Day, drawn) : session->TimeSpanText(drawn);
    case LengthColumn:
        return session->LengthText();
    default: {
        const size_t system = static_cast<size_t>(column - FirstCategoryColumn);
        // The bar column also ends up in this branch; the first test gives it an empty text before
        // the wrapped index could be used.
        if (column < FirstCategoryColumn || system >= session->Categories.size() ||
            !session->Categories[system])
            return "";
        return session->Categories[system]->GetName();
    }
    }
}

void TListForm::FillGrid() {
    // This pointer is only compared further down and never followed, because the session may
    // already have been deleted when the list is filled again.
    const Period* remembered = SessionAt(Grid->Selected);
    const int top = Grid->Top;
    const int column = Grid->CurrentColumn;

    Listed.clear();
    // One moment serves the whole pass, so the filter and the day test judge every running session
    // by the same time.
    const TDateTime now = Now();
    for (Period* session : Document->Sessions) {
        if (!Document->SessionPassesFilterAt(session, now))
            continue;
        if (ListedCategory && !session->HasCategory(ListedCategory))
            continue;
        if (DayMode) {
            // The days a session touches, as the calendar counts them: one that ends at
            // midnight does not touch the day that begins then.
            const TDateTime stop = session->Stopped ? session->StopTime : now;
            // The two tests keep every overlap with the day. For day 100, a session from day 99 to
            // day 101 stays; one that starts on day 101 fails the first test, and one whose last
            // day is 99 fails the second.
            if (DayNumberOf(session->Start) > Day || LastDayNumberOf(session->Start, stop) < Day)
                continue;
        }
        Listed.push_back(session);
    }
    // The order of every session list: the latest start on top.
    std::sort(Listed.begin(), Listed.end(), PeriodStartGreater);

    // This row counts only when the remembered session is no longer listed: the selection then
    // keeps its number as far as the list reaches. Row 4 becomes row 2 when three sessions are
    // left.
    int row = std::clamp(Grid->Selected, 0, Grid->GetCount() - 1);
    for (size_t i = 0; i < Listed.size(); ++i)
        if (Listed[i] == remembered)
            row = static_cast<int>(i);
    Grid->Selected = row;
    Grid->SetTopRow(top);
    Grid->SetCurrentColumn(column);
    Grid->UpdateLayout();
    // The remembered session may have moved to another row, outside the part that the restored top
    // row shows, so this comes after the top row and the layout.
    Grid->EnsureVisible(row);
    Grid->Invalidate();
}

void TListForm::EditSelected() {
    Period* session = SessionAt(Grid->Selected);
    MainWindowServices* main = MainWindow();
    if (!session || !main)
        return;
    // CurrentColumn is a place in the grid; the command depends on the column that stands there.
    const int column = Grid->ColumnIdAt(Grid->CurrentColumn);
    const int32_t id = session->Gid;
    if (column == BarColumn || column == SpanColumn) {
        main->EditSession(session);
        FillGrid();
        return;
    }
    // What is left below the category columns is the length, which has no command.
    if (column < FirstCategoryColumn)
        return;
    const size_t system = static_cast<size_t>(column - FirstCategoryColumn);
    if (system >= session->Categories.size() || !session->Categories[system])
        return;
    Category* old = session->Categories[system];
    const int32_t oldId = old->Gid;
    Category* target = main->ChooseCategory(old, AppLanguages.Text("session.move.info"),
                                            AppLanguages.Text("session.move.caption"));
    // The dialog may have let the document change: everything is looked up again.
    session = Document->FindLive<Period>(id);
    old = Document->FindLive<Category>(oldId);
    // Nothing is moved when the session or its old category is gone, when there is no target, or
    // when the target is the old category itself.
    if (!session || !old || !target || target == old ||
        Document->FindLive<Category>(target->Gid) != target)
        return;
    Document->MoveSessionCategory(session, old->GetCatSys(), target);
    FillGrid();
    // The list shows only sessions filed under ListedCategory, so the moved session has just left
    // it. The message comes after FillGrid, when the row is already gone.
    if (old == ListedCategory)
        MessageBox(Format(AppLanguages.Text("session.move.NotVisible"), {old->GetName()}),
                   AppLanguages.Text("Information"), MB_OK | MB_ICONINFORMATION);
}

void TListForm::DeleteSelected() {
    Period* session = SessionAt(Grid->Selected);
    if (!session)
        return;
    const int32_t id = session->Gid;
    if (MessageBox(AppLanguages.Text("session.ConfirmDelete"), AppLanguages.Text("Delete"),
                   MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // The document may have changed while the question was open, so the old pointer is not used
    // again.
    session = Document->FindLive<Period>(id);
    if (!session)
        return;
    if (session == Document->GetRunningSession())
        if (MainWindowServices* main = MainWindow())
            main->StopSession();
    Document->DeleteSession(session);
    // The selection lands on the session above the deleted one (on the first row, the next).
    if (Grid->Selected > 0)
        --Grid->Selected;
    // Listed still holds the old rows here, so FillGrid remembers the session above the deleted
    // one and finds it again. After deleting row 3, the session of row 2 is selected; after
    // deleting row 0, no match is found and the selection stays on row 0.
    FillGrid();
}

std::vector<AnsiString> TListForm::CsvLines() const {
    std::vector<AnsiString> lines;
    std::vector<AnsiString> fields;
    // The bar column has no text.
    for (int c = SpanColumn; c < ColumnCount(); ++c)
        fields.push_back(ColumnCaption(c));
    // The loops below append to `fields` without clearing it, so they rely on WriteCsvRow to leave
    // it empty.
    WriteCsvRow(lines, fields);
    for (const Period* session : Listed) {
        for (int c = SpanColumn; c < ColumnCount(); ++c)
            fields.push_back(CellText(session, c));
        WriteCsvRow(lines, fields);
    }
    // An empty list has one empty row.
    if (Listed.empty()) {
        // The empty row has as many fields as the header: with two systems there are 5 columns,
        // less the bar, so 4.
        fields.assign(static_cast<size_t>(ColumnCount() - SpanColumn), AnsiString());
        WriteCsvRow(lines, fields);
    }
    return lines;
}

void TListForm::ExportCsv(const AnsiString& fileName) {
    SaveCsvFile(fileName, CsvLines());
}

void TListForm::SaveBClick() {
    ExportCsvWithDialog(this, CsvFileFilter(), "",
                        [this](const AnsiString& file) { ExportCsv(file); });
}

// Runs before the focused widget gets the key. True stops the key here; false lets it go on to
// that widget.
bool TListForm::FormKeyDown(int key, Qt::KeyboardModifiers modifiers) {
    if (IsDefaultSizeKey(key, modifiers)) {
        resize(640, 480);
        return true;
    }
    if (key == Qt::Key_Escape) {
        reject();
        return true;
    }
    return false;
}

void TListForm::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    const int w = width();
    // The explanation wraps to the width left of the button; the panel follows its height.
    const int textWidth = std::max(0, w - 10 - 94);
    // The height can follow from the width because the label wraps its words. In a window 640 wide
    // the text gets 536 pixels and ends at 541, and the button runs from 549 to 635.
    KeyL->setGeometry(5, 5, textWidth, KeyL->heightForWidth(textWidth));
    // The panel is never lower than 43 pixels, so the button, which ends at 32, fits beside a
    // short text. A label 50 high makes the panel 72.
    const int panelHeight = std::max(KeyL->height() + 22, 65 - 22);
    Panel1->setGeometry(0, 0, w, panelHeight);
    SaveB->setGeometry(w - 5 - 94 + 8, 5, 86, 27);
    // The grid takes what is left below the panel, and no negative height in a very low window.
    GridPanel->setGeometry(0, panelHeight, w, std::max(0, height() - panelHeight));
}
