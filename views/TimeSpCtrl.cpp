/*
 * A grid of the sessions that touch one day, read from the document and drawn cell by cell.
 * Rebuild fills Rows with plain pointers to the document's sessions, and painting, measuring,
 * hints and commands go by row index into it, so Rows must be rebuilt when the sessions or the day
 * change. Painting also fills Hints, which the hint methods read later. The grid passes column
 * positions to some methods and column ids to others; ColumnIdAt turns the first into the second.
 * Commands change the document and its observers then bring the grid up to date through
 * TimeSpView.
 */
#include "views/TimeSpCtrl.h"

#include "document/CatSys.h"
#include "document/Category.h"
#include "document/HalvaneFile.h"
#include "document/Period.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/ImageList.h"
#include "platform/gui/TextMeasure.h"
#include "services/core/DateHelpers.h"
#include "services/core/Languages.h"
#include "views/CategoryPathText.h"
#include "views/MainWindowServices.h"
#include "views/SessionColumns.h"

#include <algorithm>
#include <limits>

namespace {

// 120 pixels for a category path, beside the time columns sized to their texts: the columns of a
// project with two systems then fill the list of a window at its first size.
constexpr int CategoryColumnUnits = 24;

int DayNumber(TDateTime t) {
    return DayNumberOf(t);
}

} // namespace

// --- TimeSpView ---

TimeSpView::TimeSpView(TimeSpCtrl* owner, HalvaneFile* document)
    : DocumentObserver(document), Owner(owner) {}

// Rows comes first because the layout depends on it: GetCount and ContentWidth both read Rows.
void TimeSpView::Update(doc*) {
    Owner->Rebuild();
    Owner->UpdateLayout();
}

// Rows points into the document, so it is emptied along with the pointer. The null Document then
// makes Rebuild and the commands return early.
void TimeSpView::DocumentGone() {
    Owner->Document = nullptr;
    Owner->Rows.clear();
}

// --- TimeSpCtrl ---

TimeSpCtrl::TimeSpCtrl(QWidget* owner, HalvaneFile* document, TDateTime day, TImageList* images)
    : GridCtrl(owner), Day(DayNumber(day)), View(this, document), Document(document),
      SystemCount(document ? int32_t(document->CatSystems.size()) : 0), Images(images) {
    RowLines = true;
    Rebuild();
}

void TimeSpCtrl::SetDay(TDateTime date) {
    Day = DayNumber(date);
    Rebuild();
    UpdateLayout();
}

// Clearing before the document test leaves an empty list, not old pointers, when there is no
// document.
void TimeSpCtrl::Rebuild() {
    Rows.clear();
    if (!Document)
        return;
    const int day = DayNumber(Day);
    for (Period* session : Document->Sessions) {
        if (!Document->SessionPassesFilter(session))
            continue;
        // Overlap test in whole days: begun on or before the day, and ended on or after it. A
        // session from 23:00 on day 100 to 01:00 on day 101 is therefore listed for both days.
        if (DayNumber(session->Start) <= day &&
            LastDayNumberOf(session->Start, session->GetStopTime()) >= day)
            Rows.push_back(session);
    }
    // RowHasSeparator compares neighbours only, so it relies on this order to keep sessions of one
    // start day together.
    std::sort(Rows.begin(), Rows.end(), PeriodStartGreater);
}

// Null outside the rows, so callers can pass a selection that no longer fits the list.
Period* TimeSpCtrl::SessionAt(int row) const {
    return row >= 0 && row < int(Rows.size()) ? Rows[size_t(row)] : nullptr;
}

int TimeSpCtrl::GetCount() {
    return int(Rows.size());
}

void TimeSpCtrl::SetupColumns() {
    BarColumn = AddFittedColumn(DayBarCaption(), {});
    SpanColumn = AddFittedColumn(AppLanguages.Text("TimeSpan"), {UsualTimeSpanText()}, ClockRoom);
    LengthColumn = AddFittedColumn(AppLanguages.Text("session.Length"), {UsualLengthText()});
    // System k gets the id FirstSystemColumn + k, which painting and CellAction undo by
    // subtraction. After three time columns this is 3, and two systems take the ids 3 and 4.
    FirstSystemColumn = int32_t(Columns.size());
    for (int32_t k = 0; k < SystemCount; ++k)
        AddColumn(Document->CatSystems[size_t(k)]->GetName(), CategoryColumnUnits);
}

// --- Painting and hints ---

int TimeSpCtrl::ContentWidth(int position) const {
    // Widths are asked for by position, while the column fields hold ids.
    const int column = ColumnIdAt(position);
    const bool system = column >= FirstSystemColumn && column < FirstSystemColumn + SystemCount;
    if (column != SpanColumn && !system)
        return 0;
    const TextMeasure& measure = CurrentTextMeasure();
    int widest = 0;
    for (const Period* session : Rows) {
        if (column == SpanColumn) {
            widest = std::max(widest, TimeSpanWidth(*session, measure, font()));
        } else {
            // A session may hold fewer categories than there are systems; the missing ones add no
            // width.
            const size_t k = size_t(column - FirstSystemColumn);
            if (k < session->Categories.size())
                widest =
                    std::max(widest, CategoryPathWidth(session->Categories[k], measure, font()));
        }
    }
    return widest + CellRoom(TextMargin);
}

void TimeSpCtrl::DrawCellContent(Canvas& canvas, int row, int column, int left, int y, int right) {
    Period* session = SessionAt(row);
    if (!session)
        return;
    const int m = TextMargin;
    const int h = RowHeight;
    if (column == BarColumn) {
        // The cell's width stands for the 24 hours of the day the session began on.
        const int d = DayNumber(session->Start);
        const int w = right - left;
        const int x1 = left + TimeOfDaySlot(w, d, session->Start);
        const int x2 = left + TimeOfDaySlot(w, d, session->GetStopTime());
        canvas.PenColor = canvas.FontColor;
        canvas.SetBrushColor(canvas.FontColor);
        // Four pixels high around the middle of the row: with h = 20 from y + 8 to y + 12. The
        // extra pixel on the right keeps a session visible when both ends fall in the same slot.
        canvas.FillRect(Rect(x1, y + h / 2 - 2, x2 + 1, y + h / 2 + 2));
    } else if (column == SpanColumn) {
        if (!session->Stopped) {
            if (Images)
                Images->Draw(canvas, left + m, y + (h - 16) / 2, ImageClock);
            // Moving left past the clock also narrows the room left for the text, as the width
            // below is taken from it.
            left += ClockRoom;
        }
        canvas.SetBrushStyle(BrushStyle::Clear);
        canvas.TextOut(left + m, y,
                       canvas.EllipsizedText(session->TimeSpanText(true), right - left - m));
    } else if (column == LengthColumn) {
        canvas.SetBrushStyle(BrushStyle::Clear);
        canvas.TextOut(left + m, y, canvas.EllipsizedText(session->LengthText(), right - left - m));
    } else if (column >= FirstSystemColumn && column < FirstSystemColumn + SystemCount) {
        const size_t k = size_t(column - FirstSystemColumn);
        const Category* category =
            k < session->Categories.size() ? session->Categories[k] : nullptr;
        bool complete = true;
        AnsiString full;
        const AnsiString shown = CategoryPathText(category, CurrentTextMeasure(), canvas.Font,
                                                  right - left - m, complete, full);
        canvas.SetBrushStyle(BrushStyle::Clear);
        // The category's own name stays even when it alone is too wide; then it is shortened.
        canvas.TextOut(left + m, y, canvas.EllipsizedText(shown, right - left - m));
        // Each paint renews the entry, so a path that fits again after its column was widened
        // loses its hint.
        if (!complete)
            Hints[{row, column}] = full;
        else
            Hints.erase({row, column});
    }
}

bool TimeSpCtrl::RowHasSeparator(int row) {
    // The last row closes its group without a neighbour to compare with.
    if (row + 1 >= int(Rows.size()))
        return true;
    return DayNumber(Rows[size_t(row)]->Start) != DayNumber(Rows[size_t(row + 1)]->Start);
}

bool TimeSpCtrl::CellHasHint(int column, int row) {
    return Hints.count({row, ColumnIdAt(column)}) != 0;
}

AnsiString TimeSpCtrl::CellHintText(int column, int row) {
    auto found = Hints.find({row, ColumnIdAt(column)});
    return found != Hints.end() ? found->second : AnsiString();
}

// --- Keys and mouse ---

void TimeSpCtrl::KeyDown(int& key, Qt::KeyboardModifiers shift) {
    GridCtrl::KeyDown(key, shift);
    if (!HasSelection())
        return;
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // Zeroing the key marks it as used.
        key = 0;
        CellAction(Selected, ColumnIdAt(CurrentColumn));
    } else if (key == Qt::Key_Delete) {
        key = 0;
        DeleteSelected();
    }
}

void TimeSpCtrl::CellMouseDown(int column, int, Qt::MouseButton button, Qt::KeyboardModifiers, int,
                               int) {
    // Taken before the other tests, so that a missing selection or another button cannot skip the
    // call.
    const bool doublePress = TakeDoublePress();
    if (HasSelection() && doublePress && button == Qt::LeftButton)
        CellAction(Selected, ColumnIdAt(column));
}

// --- Commands ---

void TimeSpCtrl::DeleteSelected() {
    if (!HasSelection() || !Document)
        return;
    if (MessageBox(AppLanguages.TextCStr("session.ConfirmDelete"), AppLanguages.TextCStr("Delete"),
                   MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // Looked up only after the question is answered, since the document may change or go while the
    // dialog is open.
    Period* session = SessionAt(Selected);
    if (!session || !Document)
        return;
    // The main window leaves its recording state before the session goes.
    if (session == Document->GetRunningSession()) {
        if (MainWindowServices* main = MainWindow())
            main->StopSession();
    }
    if (!Document)
        return;
    Document->DeleteSession(session);
    // The focus moves to the row above: deleting row 3 selects row 2, while row 0 stays selected.
    if (Selected > 0)
        --Selected;
    SelectionChanged();
}

void TimeSpCtrl::CellAction(int row, int column) {
    if (!HasSelection() || !Document)
        return;
    Period* session = SessionAt(row);
    MainWindowServices* main = MainWindow();
    if (!session || !main)
        return;
    if (column == BarColumn || column == SpanColumn || column == LengthColumn) {
        main->EditSession(session);
        return;
    }
    if (column < FirstSystemColumn || column >= FirstSystemColumn + SystemCount)
        return;
    const int k = column - FirstSystemColumn;
    // SystemCount dates from construction, so the document may have fewer systems by now.
    if (k >= int(Document->CatSystems.size()))
        return;
    CatSys* system = Document->CatSystems[size_t(k)];
    Category* old =
        size_t(k) < session->Categories.size() ? session->Categories[size_t(k)] : nullptr;
    // The id is kept because the session pointer may not outlive the dialog.
    const int32_t gid = session->Gid;
    Category* chosen =
        main->ChooseCategory(old ? old : system->GetRoot(), AppLanguages.Text("session.move.info"),
                             AppLanguages.Text("session.move.caption"));
    // Nothing is moved on a cancelled or unchanged choice, a category of another system, or a
    // document gone meanwhile.
    if (!chosen || chosen == old || chosen->GetCatSys() != system || !Document)
        return;
    // The dialog may have let the document change: the session is looked up again.
    auto* live = Document->FindLive<Period>(gid);
    if (!live)
        return;
    // The system comes from the column, never from the old category, which may be missing.
    Document->MoveSessionCategory(live, system, chosen);
    // Totals are recalculated before the views are told, so that they don't redraw from old ones.
    Document->fullCalc();
    Document->Views.NotifyViews();
}
