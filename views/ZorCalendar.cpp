#include "views/ZorCalendar.h"

#include "document/HalvaneFile.h"
#include "document/Period.h"
#include "document/Plan.h"
#include "platform/core/FormatSettings.h"
#include "platform/core/Text.h"
#include "platform/gui/Canvas.h"
#include "platform/gui/Fonts.h"
#include "platform/gui/ImageList.h"
#include "platform/gui/TextMeasure.h"
#include "services/core/DateHelpers.h"
#include "views/MainWindowServices.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr int DayColumns = 7;
// The to-do view of the main window, which shows the to-dos of the calendar's day.
constexpr int TodoViewId = 7;

} // namespace

ZorCalView::ZorCalView(ZorCalendar* owner, HalvaneFile* document)
    : DocumentObserver(document), Owner(owner) {}

void ZorCalView::Update(doc*) {
    Owner->Refresh();
}

void ZorCalView::DocumentGone() {
    Owner->Document = nullptr;
    Owner->Refresh();
}

ZorCalendar::ZorCalendar(QWidget* owner, HalvaneFile* document, int linesPerCell,
                         TImageList* images)
    : QWidget(owner), Document(document), Images(images), View(this, document) {
    setFont(MakeFont("MS Sans Serif", 8));
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    ColWidths.assign(1 + DayColumns, 64);
    DefaultRowHeight = std::max(1, CurrentTextMeasure().TextHeight(font()) * linesPerCell);
    // The current week in the last of the six rows; the first row stays current until the
    // owner places the calendar.
    const TDateTime today = DatePart(Now());
    FirstDay = today - (DayOfWeek(today) - 1) - (RowCountValue * 7 - 14);
    CurrentCol = DayOfWeek(today);
    CurrentRow = 1;
    Recompute();
}

ZorCalendar::~ZorCalendar() = default;

void ZorCalendar::SetDate(TDateTime date) {
    const int k = (RowCountValue - 1) / 2;
    const int weekday = DayOfWeek(date);
    FirstDay = DatePart(date) - (weekday - 1) - 7 * k;
    MoveCurrent(weekday, k + 1);
    Refresh();
}

void ZorCalendar::ShowDateInLastRow(TDateTime date) {
    const int weekday = DayOfWeek(date);
    FirstDay = DatePart(date) - (weekday - 1) - 7 * (RowCountValue - 2);
    MoveCurrent(weekday, RowCountValue - 1);
    Refresh();
}

TDateTime ZorCalendar::DateOfCell(int column, int row) const {
    if (column < 1 || row < 1 || column >= ColCount() || row >= RowCountValue)
        return 0;
    return FirstDay + 7 * (row - 1) + (column - 1);
}

TDateTime ZorCalendar::GetSelectedDate() const {
    return DateOfCell(CurrentCol, CurrentRow);
}

void ZorCalendar::SetShowTimeSpent(bool show) {
    ShowTimeSpent = show;
    Refresh();
}

void ZorCalendar::SetShowTasks(bool show) {
    ShowTasks = show;
    Refresh();
}

void ZorCalendar::ScrollDays(int n) {
    FirstDay += n;
    Recompute();
    update();
    if (OnFirstDayChanged)
        OnFirstDayChanged(this);
}

void ZorCalendar::Refresh() {
    Recompute();
    update();
}

void ZorCalendar::Recompute() {
    const int n = DayColumns * (RowCountValue - 1);
    const double first = std::trunc(FirstDay);
    Days.assign(size_t(n), CalDay{});
    if (!Document)
        return;

    for (Plan* task : Document->VisibleTasks) {
        if (task->State == PlanDone || !Document->TaskPassesFilter(task))
            continue;
        // A task without a due date has 0 there and never falls in range.
        const double index = std::trunc(task->Due) - first;
        if (index >= 0 && index < n)
            Days[size_t(index)].Tasks.push_back(task);
    }

    for (Period* session : Document->Sessions) {
        if (!Document->SessionPassesFilter(session))
            continue;
        const TDateTime start = session->Start;
        const TDateTime stop = session->GetStopTime();
        // Only the days shown are walked, so a session of many years (or one with a damaged
        // stop time) costs no more than one that lies inside the calendar.
        const double from = std::max(std::trunc(start), first);
        // A session that stops at midnight has no instant on the day that begins then.
        const double to = std::min(double(LastDayNumberOf(start, stop)), first + n - 1);
        for (double day = from; day <= to; day += 1) {
            CalDay& entry = Days[size_t(day - first)];
            entry.TimeSpent += OverlapSpan(day, day + 1, start, stop);
            entry.Sessions.push_back({0, session});
        }
    }

    // Each session takes the lowest lane that no earlier session of the day shares with it;
    // sessions that share less than a minute do not count as overlapping.
    for (CalDay& entry : Days) {
        std::vector<PeriodPos>& sessions = entry.Sessions;
        for (size_t j = 0; j < sessions.size(); ++j) {
            const Period* session = sessions[j].Session;
            const TDateTime start = session->Start;
            const TDateTime stop = session->GetStopTime();
            int lane = 0;
            for (;;) {
                bool taken = false;
                for (size_t k = 0; k < j && !taken; ++k) {
                    const Period* other = sessions[k].Session;
                    taken = sessions[k].Lane == lane &&
                            IntervalsOverlap(start, stop, other->Start, other->GetStopTime(),
                                             OverlapMargin);
                }
                if (!taken)
                    break;
                ++lane;
            }
            sessions[j].Lane = lane;
        }
    }
}

void ZorCalendar::OpenDay() {
    const int index = DayColumns * (CurrentRow - 1) + CurrentCol - 1;
    if (index < 0 || index >= int(Days.size()))
        return;
    // Read before calling out: the main window may change the document, which rebuilds Days.
    const bool hasTasks = !Days[size_t(index)].Tasks.empty();
    const bool hasSessions = !Days[size_t(index)].Sessions.empty();
    const TDateTime date = GetSelectedDate();
    MainWindowServices* main = MainWindow();
    if (!main)
        return;
    main->SetCalendarDay(date);
    if (ShowTasks && hasTasks)
        main->GoToViewPush(TodoViewId);
    else if (ShowTimeSpent && hasSessions)
        main->ShowDaySessions(date);
}

void ZorCalendar::CalendarKeyDown(int& key, Qt::KeyboardModifiers) {
    const int lastRow = RowCountValue - 1;
    // A page is the number of week rows shown, so paging shows every week once.
    const int pageDays = 7 * lastRow;
    switch (key) {
    case Qt::Key_Left:
        if (CurrentCol == 1) {
            if (CurrentRow == 1) {
                ScrollDays(-7);
                MoveCurrent(DayColumns, CurrentRow);
            } else {
                MoveCurrent(DayColumns, CurrentRow - 1);
            }
            key = 0;
        }
        break;
    case Qt::Key_Right:
        if (CurrentCol == DayColumns) {
            if (CurrentRow == lastRow) {
                ScrollDays(7);
                MoveCurrent(1, CurrentRow);
            } else {
                MoveCurrent(1, CurrentRow + 1);
            }
            key = 0;
        }
        break;
    // Up, Down and the page keys go on to the grid, which moves the current cell as far as it
    // can; at an edge the days scroll under a current cell that stays on the edge row.
    case Qt::Key_Up:
        if (CurrentRow == 1)
            ScrollDays(-7);
        break;
    case Qt::Key_PageUp:
        if (CurrentRow == 1)
            ScrollDays(-pageDays);
        break;
    case Qt::Key_Down:
        if (CurrentRow == lastRow)
            ScrollDays(7);
        break;
    case Qt::Key_PageDown:
        if (CurrentRow == lastRow)
            ScrollDays(pageDays);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        OpenDay();
        key = 0;
        break;
    default:
        break;
    }
}

void ZorCalendar::GridKeyDown(int key, Qt::KeyboardModifiers shift) {
    const int lastRow = RowCountValue - 1;
    const bool control = shift.testFlag(Qt::ControlModifier);
    switch (key) {
    case Qt::Key_Left:
        MoveCurrent(CurrentCol - 1, CurrentRow);
        break;
    case Qt::Key_Right:
        MoveCurrent(CurrentCol + 1, CurrentRow);
        break;
    case Qt::Key_Up:
        MoveCurrent(CurrentCol, CurrentRow - 1);
        break;
    case Qt::Key_Down:
        MoveCurrent(CurrentCol, CurrentRow + 1);
        break;
    case Qt::Key_PageUp:
        MoveCurrent(CurrentCol, CurrentRow - lastRow);
        break;
    case Qt::Key_PageDown:
        MoveCurrent(CurrentCol, CurrentRow + lastRow);
        break;
    case Qt::Key_Home:
        MoveCurrent(1, control ? 1 : CurrentRow);
        break;
    case Qt::Key_End:
        MoveCurrent(DayColumns, control ? lastRow : CurrentRow);
        break;
    default:
        break;
    }
}

void ZorCalendar::MoveCurrent(int column, int row) {
    column = std::clamp(column, 1, ColCount() - 1);
    row = std::clamp(row, 1, std::max(1, RowCountValue - 1));
    if (column == CurrentCol && row == CurrentRow)
        return;
    bool canSelect = true;
    if (OnSelectCell)
        OnSelectCell(this, column, row, canSelect);
    if (!canSelect)
        return;
    CurrentCol = column;
    CurrentRow = row;
    update();
}

namespace {

// The caption of the week row that starts on `sunday`. It and a day's date are drawn as runs of
// their own, or a right-to-left locale's leading day number or direction mark reorders them in
// the left-to-right grid.
AnsiString MonthCaption(TDateTime sunday) {
    return DateTimeText(sunday, true, "mmm yyyy");
}

// The caption of day column `column` (1 to 7, Sunday first); 7 January 2007 was a Sunday.
AnsiString WeekdayCaption(int column) {
    return FormatDateTime("ddd", EncodeDate(2007, 1, 6 + column));
}

// The label column's caption is drawn this far in and must end before the two lines of the
// column's right edge.
constexpr int CaptionLeft = 5;
constexpr int CaptionRight = 2;

} // namespace

void ZorCalendar::LayoutCells() {
    // The label column fits the widest month caption of the locale; the seven day columns
    // share the rest, later columns taking the remainders. A window too narrow for them gives
    // empty columns.
    int labelWidth = 0;
    for (int month = 1; month <= 12; ++month)
        labelWidth = std::max(labelWidth, CurrentTextMeasure().TextWidth(
                                              font(), MonthCaption(EncodeDate(2007, month, 1))));
    labelWidth += CaptionLeft + CaptionRight;
    // The weekday captions hang 2 pixels below the header's top and end above its two lines at
    // the bottom, also where their script is drawn in a higher font.
    int captionHeight = 0;
    for (int column = 1; column <= DayColumns; ++column)
        captionHeight = std::max(captionHeight,
                                 CurrentTextMeasure().TextHeight(font(), WeekdayCaption(column)));
    FixedRowHeight = std::max(20, captionHeight + 4);
    int room = width() - 10;
    for (int i = 0; i < ColCount(); ++i) {
        int columnWidth = i == 0 ? labelWidth : room / (ColCount() - i);
        columnWidth = std::max(0, columnWidth);
        ColWidths[size_t(i)] = columnWidth;
        room -= columnWidth;
    }

    const int rows = std::max(2, (height() - FixedRowHeight) / DefaultRowHeight + 1);
    if (rows != RowCountValue) {
        // The week that held the current cell stays current and on screen.
        const int oldRows = RowCountValue;
        const int oldRow = CurrentRow;
        RowCountValue = rows;
        const int newRow = std::clamp(rows * oldRow / oldRows, 1, rows - 1);
        CurrentRow = newRow;
        ScrollDays(7 * (oldRow - newRow));
    }
    update();
}

TRect ZorCalendar::CellRect(int column, int row) const {
    int left = 0;
    for (int i = 0; i < column && i < ColCount(); ++i)
        left += ColWidths[size_t(i)];
    const int top = row == 0 ? 0 : FixedRowHeight + (row - 1) * DefaultRowHeight;
    const int columnWidth = column < ColCount() ? ColWidths[size_t(column)] : 0;
    return Rect(left, top, left + columnWidth, top + RowHeight(row));
}

bool ZorCalendar::CellAt(int x, int y, int& column, int& row) const {
    for (int r = 0; r < RowCountValue; ++r)
        for (int c = 0; c < ColCount(); ++c)
            if (CellRect(c, r).Contains(x, y)) {
                column = c;
                row = r;
                return true;
            }
    return false;
}

AnsiString ZorCalendar::HoursText(TDateTime spent) {
    return FloatToStrF(24 * spent, TFloatFormat::ffFixed, 10, 1) + "h";
}

void ZorCalendar::PaintCell(Canvas& canvas, int column, int row, const TRect& cell,
                            unsigned state) {
    const int L = cell.Left, T = cell.Top, R = cell.Right, B = cell.Bottom;
    TColor back = clWindow;
    TColor text = clWindowText;
    if (state & gdFixed) {
        back = clBtnFace;
        text = clBtnText;
    } else if (state & gdSelected) {
        back = clHighlight;
        text = clHighlightText;
    }
    canvas.SetBrushColor(back);
    canvas.FontColor = text;
    canvas.FillRect(cell);

    if (state & gdFixed) {
        canvas.PenColor = clBtnHighlight;
        canvas.MoveTo(R, T);
        canvas.LineTo(L, T);
        canvas.LineTo(L, B - 1);
        canvas.PenColor = clBtnShadow;
        canvas.MoveTo(L, B - 2);
        canvas.LineTo(R - 2, B - 2);
        canvas.LineTo(R - 2, T);
    }
    canvas.PenColor = clWindowText;
    canvas.MoveTo(L, B - 1);
    canvas.LineTo(R, B - 1);
    canvas.MoveTo(R - 1, T);
    canvas.LineTo(R - 1, B - 1);

    if (row == 0) {
        if (column >= 1)
            canvas.TextOut(L + 5, T + 2, WeekdayCaption(column));
        return;
    }
    if (column == 0) {
        const TDateTime sunday = FirstDay + 7 * (row - 1);
        if (IsCalendarDate(sunday))
            canvas.TextOut(L + CaptionLeft, T + 2, MonthCaption(sunday));
        return;
    }

    const TDateTime day = DateOfCell(column, row);
    const size_t index = size_t(DayColumns * (row - 1) + column - 1);
    if (!IsCalendarDate(day) || index >= Days.size())
        return;
    const int dayNumber = int(std::trunc(day));
    const QFont normal = canvas.Font;
    QFont bold = normal;
    bold.setBold(true);
    canvas.Font = bold;
    const AnsiString dateText = DateTimeText(day, true, DayOfMonth(day) == 1 ? "d mmm" : "d");
    canvas.TextOut(L + 5, T + 2, dateText);
    if (dayNumber == int(std::trunc(Now()))) {
        const int w = canvas.TextWidth(dateText);
        const int h = canvas.TextHeight(dateText);
        const int cx = L + 5 + w / 2;
        const int cy = T + 2 + h / 2;
        const int rx = w / 2 + 1;
        const int ry = h / 2 + 1;
        canvas.SetBrushStyle(BrushStyle::Clear);
        canvas.PenColor = text;
        canvas.Rectangle(Rect(cx - rx - 1, cy - ry, cx + rx + 3, cy + ry + 1));
    }
    canvas.Font = normal;
    canvas.SetBrushStyle(BrushStyle::Clear);

    const CalDay& entry = Days[index];
    if (ShowHours) {
        const AnsiString hours = HoursText(entry.TimeSpent);
        canvas.TextOut(R - canvas.TextWidth(hours) - 4, T, hours);
    }

    int y = T + 20;
    if (ShowTasks) {
        canvas.FontColor = text;
        for (const Plan* task : entry.Tasks) {
            if (Images)
                Images->Draw(canvas, L, y - 4, ImageTask);
            canvas.SetBrushStyle(BrushStyle::Clear);
            // The blanks leave room for the picture on the first line.
            const int h = canvas.DrawTextWrapped(Rect(L + 1, y - 3, R - 1, B),
                                                 "     " + task->CategoriesText());
            y = int(std::trunc(y + h + 0.1 * h));
        }
    }

    if (ShowTimeSpent) {
        // The cell's width stands for the 24 hours of the day: a session from an earlier day
        // starts at the left edge, one that goes on to a later day ends at the right edge.
        canvas.SetBrushColor(text);
        const int w = R - L + 1;
        for (const PeriodPos& pos : entry.Sessions) {
            const int x1 = L + TimeOfDaySlot(w, dayNumber, pos.Session->Start);
            const int x2 = L + TimeOfDaySlot(w, dayNumber, pos.Session->GetStopTime());
            const int top = y + 7 * pos.Lane;
            canvas.FillRect(Rect(x1, top, x2 + 1, top + 5));
        }
    }

    if (state & gdFocused)
        canvas.DrawFocusRect(Rect(L, T, R - 1, B - 1));
}

void ZorCalendar::PaintTo(Canvas& canvas) {
    canvas.Font = font();
    const bool focused = hasFocus();
    int bottom = 0;
    int right = 0;
    for (int row = 0; row < RowCountValue; ++row) {
        for (int column = 0; column < ColCount(); ++column) {
            const TRect cell = CellRect(column, row);
            bottom = std::max(bottom, cell.Bottom);
            right = std::max(right, cell.Right);
            if (cell.IsEmpty() || cell.Top >= canvas.Height() || cell.Left >= canvas.Width())
                continue;
            unsigned state = 0;
            if (row == 0 || column == 0)
                state |= gdFixed;
            else if (column == CurrentCol && row == CurrentRow)
                state |= focused ? gdSelected | gdFocused : gdSelected;
            // Each cell paints inside its own rectangle, so many lanes or to-dos never spill
            // into the next day.
            canvas.SetClipRect(cell);
            PaintCell(canvas, column, row, cell, state);
            canvas.RemoveClip();
        }
    }
    canvas.SetBrushColor(clWindow);
    canvas.FillRect(Rect(right, 0, canvas.Width(), canvas.Height()));
    canvas.FillRect(Rect(0, bottom, right, canvas.Height()));
}

void ZorCalendar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    PainterCanvas canvas(painter, width(), height());
    PaintTo(canvas);
}

void ZorCalendar::resizeEvent(QResizeEvent*) {
    LayoutCells();
}

void ZorCalendar::keyPressEvent(QKeyEvent* event) {
    int key = event->key();
    CalendarKeyDown(key, event->modifiers());
    if (key == 0) {
        event->accept();
        return;
    }
    switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
        GridKeyDown(key, event->modifiers());
        event->accept();
        break;
    default:
        // Keys the grid does not use go on to the owner.
        event->ignore();
        break;
    }
}

void ZorCalendar::mousePressEvent(QMouseEvent* event) {
    setFocus(Qt::MouseFocusReason);
    if (event->button() != Qt::LeftButton)
        return;
    int column = 0;
    int row = 0;
    const QPoint at = event->position().toPoint();
    if (CellAt(at.x(), at.y(), column, row) && column >= 1 && row >= 1)
        MoveCurrent(column, row);
}

void ZorCalendar::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        OpenDay();
}

void ZorCalendar::focusInEvent(QFocusEvent*) {
    update();
}

void ZorCalendar::focusOutEvent(QFocusEvent*) {
    update();
}
