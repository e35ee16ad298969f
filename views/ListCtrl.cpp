/*
 * Keeps three things in step: the selected row, the first visible row (Top) and the scroll bar,
 * whose state is held in VertScroll. Input events are turned into virtual calls such as KeyDown
 * and MouseDown; these change Selected, bring it into view and then report through
 * SelectionChanged. Scrolling sets VertScroll first and then reads Top back from it, so the two
 * agree even when the requested row is out of range. Painting fills an off-screen bitmap row by
 * row from Top and copies it to the viewport.
 */
#include "views/ListCtrl.h"

#include "platform/gui/Fonts.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

namespace {
// The scroll bar's page buttons move the list by this many rows, whatever the page size.
constexpr int ScrollPageRows = 5;
// Wheel delta that makes one row (a notch of 120 moves five rows).
constexpr int WheelUnitsPerRow = 24;
} // namespace

ListCtrl::ListCtrl(QWidget* parent) : QAbstractScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setFont(MakeFont("Arial", 10));
    // 1.3 times the character height plus 2, truncated: 18 pixels for the 10-point font.
    RowHeight = int(font().pixelSize() * 1.3 + 2.0);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setMouseTracking(true);
    // Every pixel is painted from the off-screen bitmap; nothing needs erasing first.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setAutoFillBackground(false);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    VertScroll.SetInfo(0, 1, 100);
    HorzScroll.SetInfo(0, 1, 100);
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this, &ListCtrl::VertScrollAction);
    connect(horizontalScrollBar(), &QScrollBar::actionTriggered, this, &ListCtrl::HorzScrollAction);
    // Changes of the bar's value that come without an action (a step by the bar's own keys).
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        // A value that VertScroll already holds is ignored, so a bar that follows the list's own
        // move does not start a second one.
        if (value != VertScroll.Pos()) {
            VertScroll.SetPos(value);
            Invalidate();
            Top = VertScroll.Pos();
        }
    });
}

ListCtrl::~ListCtrl() = default;

void ListCtrl::SelectionChanged() {
    Invalidate();
}
bool ListCtrl::CanRestoreSelection() {
    return true;
}
// The focus rectangle is drawn only while the control has focus, so gaining or losing focus needs
// a repaint.
void ListCtrl::FocusGained() {
    Invalidate();
}
void ListCtrl::FocusLost() {
    Invalidate();
}
void ListCtrl::Resized() {
    UpdateScrollRange();
}
void ListCtrl::OffscreenCreated() {}
void ListCtrl::DrawRow(Canvas&, int, int) {}
bool ListCtrl::BeginPaintRows(Canvas&) {
    return true;
}
void ListCtrl::PaintOverlay(Canvas&, int) {}
TColor ListCtrl::RowTextColor(int row, int) {
    return row == Selected ? clHighlightText : clWindowText;
}
TColor ListCtrl::RowBackColor(int row, int) {
    return row == Selected ? clHighlight : clWindow;
}
// Asked only when RowLines is on, so this default draws no line in a list that leaves RowLines
// off.
bool ListCtrl::RowHasSeparator(int) {
    return true;
}
void ListCtrl::HorzScrolled() {
    Invalidate();
}

bool ListCtrl::HasSelection() {
    return IsValidRow(Selected);
}

bool ListCtrl::IsValidRow(int row) {
    return row >= 0 && row < GetCount();
}

void ListCtrl::ClampIndex(int& row) {
    if (row < 0)
        row = 0;
    int count = GetCount();
    if (row >= count)
        row = count - 1;
}

int ListCtrl::VisibleRows() const {
    return height() / RowHeight;
}

// With rows of 18 pixels and Top at 10, y = 40 is 2 rows down, which is row 12. Blank space below
// the last row gives -1.
int ListCtrl::RowAtY(int y) {
    int row = y / RowHeight + Top;
    return IsValidRow(row) ? row : -1;
}

// A press on blank space or on the row already selected changes nothing and sends no
// SelectionChanged.
void ListCtrl::SelectAtY(int y) {
    int row = RowAtY(y);
    if (IsValidRow(row) && row != Selected) {
        Selected = row;
        EnsureVisible(row);
        SelectionChanged();
    }
}

// The guard looks at Selected, not at `row`, so callers set Selected before they call this.
void ListCtrl::EnsureVisible(int row) {
    if (!HasSelection())
        return;
    int n = ClientHeight() / RowHeight;
    int newTop = Top;
    // Scrolls just far enough: with 5 rows in view and Top at 0, row 7 gives 7 - 5 + 1 = 3, so
    // rows 3 to 7 show.
    if (row > newTop + n - 1)
        newTop = row - n + 1;
    // Also covers a client area lower than one row: n is then 0, the step above gives row + 1, and
    // this brings it back to `row`.
    if (row < newTop)
        newTop = row;
    if (newTop != Top)
        MoveTop(newTop);
}

void ListCtrl::ClampTop() {
    int n = height() / RowHeight;
    int count = GetCount();
    int newTop = Top;
    // Avoids blank space below the last row while rows are hidden above: with 20 rows, room for 5
    // and Top at 18, Top becomes 15. When all rows fit it becomes 0.
    if (count < newTop + n)
        newTop = std::max(0, count - n);
    if (newTop != Top)
        MoveTop(newTop);
}

void ListCtrl::ShowScrollBars() {
    // Set synchronously, so the client width is final before the columns are fitted to it.
    auto vert = VertScroll.Visible() ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
    auto horz = HorzScroll.Visible() ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
    if (verticalScrollBarPolicy() != vert)
        setVerticalScrollBarPolicy(vert);
    if (horizontalScrollBarPolicy() != horz)
        setHorizontalScrollBarPolicy(horz);
}

void ListCtrl::UpdateScrollRange() {
    if (ScrollBarOn) {
        // The range is in rows, not pixels: 20 rows in 90 pixels give 0 to 19 with a page of 5.
        VertScroll.SetInfo(0, GetCount() - 1, ClientHeight() / RowHeight);
        SyncScrollBar(verticalScrollBar(), VertScroll);
        // Showing or hiding a bar resizes the viewport, which comes back here through Resized. The
        // flag stops that inner call from switching the bars again, while it still updates the
        // range for the new size.
        if (!InScrollUpdate) {
            InScrollUpdate = true;
            ShowScrollBars();
            InScrollUpdate = false;
        }
    }
    // The selection has the last word: after blank space is closed up, a list that was wheeled
    // away from its selected row returns to it.
    ClampTop();
    if (HasSelection())
        EnsureVisible(Selected);
    Invalidate();
}

void ListCtrl::EnableScrollBar() {
    // Must be set first, because UpdateScrollRange leaves the bar alone while this is false.
    ScrollBarOn = true;
    UpdateScrollRange();
    // UpdateScrollRange passes Top on only when it moves it, so the position is set here in any
    // case.
    VertScroll.SetPos(Top);
    SyncScrollBar(verticalScrollBar(), VertScroll);
}

void ListCtrl::DisableScrollBar() {
    ScrollBarOn = false;
    VertScroll.SetInfo(0, 1, 100);
    SyncScrollBar(verticalScrollBar(), VertScroll);
    ShowScrollBars();
}

void ListCtrl::SetTopRow(int row) {
    MoveTop(row);
    Invalidate();
}

void ListCtrl::MoveTop(int row) {
    Top = row;
    // VertScroll is set before the bar, so that the valueChanged handler finds the new position
    // already there and does nothing.
    VertScroll.SetPos(Top);
    SyncScrollBar(verticalScrollBar(), VertScroll);
    Top = VertScroll.Pos();
}

// Unlike keys and the mouse, this asks CanRestoreSelection first, so a derived view can refuse the
// change. In an empty list the row becomes -1.
void ListCtrl::SetSelected(int row) {
    ClampIndex(row);
    if (row != Selected && CanRestoreSelection()) {
        Selected = row;
        EnsureVisible(row);
        SelectionChanged();
    }
}

int ListCtrl::ClientWidth() const {
    return viewport()->width();
}

int ListCtrl::ClientHeight() const {
    return viewport()->height();
}

void ListCtrl::Invalidate() {
    viewport()->update();
}

void ListCtrl::SetHorzScrollInfo(int min, int max, int page) {
    HorzScroll.SetInfo(min, max, page);
    SyncScrollBar(horizontalScrollBar(), HorzScroll);
    ShowScrollBars();
}

void ListCtrl::SetHorzScrollPos(int pos) {
    HorzScroll.SetPos(pos);
    SyncScrollBar(horizontalScrollBar(), HorzScroll);
}

// Qt sends this signal before the bar takes its new value, so the list works out its own position
// from the old one and then corrects the slider. The valueChanged that follows carries a position
// VertScroll already has.
void ListCtrl::VertScrollAction(int action) {
    QScrollBar* bar = verticalScrollBar();
    int p = VertScroll.Pos();
    int moved =
        ApplyScrollCode(p, ScrollCodeOfAction(action), bar->sliderPosition(), ScrollPageRows);
    if (moved != p) {
        VertScroll.SetPos(moved);
        Invalidate();
        Top = VertScroll.Pos();
    }
    // The bar applies its own step after this signal; make it land where the list is.
    bar->setSliderPosition(VertScroll.Pos());
}

void ListCtrl::HorzScrollAction(int action) {
    QScrollBar* bar = horizontalScrollBar();
    int p = HorzScroll.Pos();
    // The same page step of 5 applies here, in whatever unit the view gave to SetHorzScrollInfo.
    int moved =
        ApplyScrollCode(p, ScrollCodeOfAction(action), bar->sliderPosition(), ScrollPageRows);
    bool changed = false;
    if (moved != p) {
        HorzScroll.SetPos(moved);
        // SetPos may hold the position at the end of the range, so HorzScrolled is called only
        // when it really moved.
        changed = HorzScroll.Pos() != p;
    }
    {
        QSignalBlocker block(bar);
        bar->setSliderPosition(HorzScroll.Pos());
    }
    if (moved != p)
        Invalidate();
    if (changed)
        HorzScrolled();
}

void ListCtrl::PaintTo(Canvas& canvas) {
    const int clientWidth = canvas.Width();
    const int clientHeight = canvas.Height();
    const int controlHeight = height();
    canvas.Font = font();
    canvas.SetBrushColor(clWindow);
    canvas.FontColor = clBlack;
    int y = 0;
    if (BeginPaintRows(canvas)) {
        const int count = GetCount();
        for (int row = Top; row < count; ++row) {
            // Reset for each row because DrawRow overrides read it; GridCtrl uses it to shorten
            // its cells.
            RowHadSeparator = false;
            bool separator = RowLines && RowHasSeparator(row);
            if (RowColors) {
                canvas.FontColor = RowTextColor(row, row - Top);
                canvas.SetBrushColor(RowBackColor(row, row - Top));
                if (separator) {
                    canvas.FillRect(Rect(0, y, clientWidth, y + RowHeight - 1));
                    canvas.SetBrushColor(clBlack);
                    canvas.FillRect(Rect(0, y + RowHeight - 1, clientWidth, y + RowHeight));
                    RowHadSeparator = true;
                } else {
                    canvas.FillRect(Rect(0, y, clientWidth, y + RowHeight));
                }
            } else if (separator) {
                // Without RowColors the background is left to DrawRow. The bitmap is reused
                // between paints, so what a view does not fill keeps its earlier content.
                canvas.SetBrushColor(clBlack);
                canvas.FillRect(Rect(0, y + RowHeight - 1, clientWidth, y + RowHeight));
                RowHadSeparator = true;
            }
            canvas.SetBrushStyle(BrushStyle::Clear);
            DrawRow(canvas, row, y);
            if (row == Selected && hasFocus() && FocusRect) {
                // Cleared again because DrawRow may have set a brush of its own.
                canvas.SetBrushStyle(BrushStyle::Clear);
                canvas.FontColor = clWhite;
                canvas.DrawFocusRect(Rect(0, y, clientWidth - 1, y + RowHeight));
            }
            y += RowHeight;
            // Tested after the row is drawn, so a row cut off by the lower edge is still painted:
            // at a height of 100, the sixth row starts at 90 and ends the loop.
            if (y > controlHeight)
                break;
        }
    }
    canvas.SetBrushColor(clWindow);
    canvas.FillRect(Rect(0, y, clientWidth, clientHeight));
    PaintOverlay(canvas, y);
    if (!RowLines) {
        canvas.PenColor = clGray;
        canvas.PenWidth = 1;
        canvas.MoveTo(0, y);
        canvas.LineTo(clientWidth, y);
    }
}

void ListCtrl::paintEvent(QPaintEvent*) {
    // A QImage of zero width or height is null and cannot be painted on, hence the minimum of 5.
    // The canvas still gets the true client size.
    const int w = std::max(ClientWidth(), 5);
    const int h = std::max(ClientHeight(), 5);
    bool created = false;
    if (!OffscreenBitmap) {
        OffscreenBitmap = std::make_unique<QImage>(w, h, QImage::Format_RGB32);
        // Set for the first bitmap only; one replaced after a resize does not lead to
        // OffscreenCreated.
        created = true;
    } else if (OffscreenBitmap->width() != w || OffscreenBitmap->height() != h) {
        *OffscreenBitmap = QImage(w, h, QImage::Format_RGB32);
    }
    {
        // The inner block ends this painter before the bitmap is drawn to the screen.
        QPainter painter(OffscreenBitmap.get());
        PainterCanvas canvas(painter, ClientWidth(), ClientHeight());
        if (created)
            OffscreenCreated();
        PaintTo(canvas);
    }
    QPainter screen(viewport());
    screen.drawImage(0, 0, *OffscreenBitmap);
}

bool ListCtrl::viewportEvent(QEvent* event) {
    bool result = QAbstractScrollArea::viewportEvent(event);
    if (event->type() == QEvent::Resize) {
        Resized();
        // Read after Resized, which may switch a scroll bar and so run this method again from
        // within. The inner run has then stored the new width, and the outer one does not report
        // it twice.
        if (ClientWidth() != LastClientWidth) {
            LastClientWidth = ClientWidth();
            ClientWidthChanged();
        }
    }
    return result;
}

void ListCtrl::keyPressEvent(QKeyEvent* event) {
    int key = event->key();
    KeyDown(key, event->modifiers());
    // The list's navigation keys stay here; any other key a view did not take (by setting it
    // to 0) goes on to the parent.
    switch (key) {
    case 0:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
        event->accept();
        break;
    default:
        event->ignore();
    }
}

void ListCtrl::KeyDown(int& key, Qt::KeyboardModifiers) {
    int row = Selected;
    switch (key) {
    case Qt::Key_Home:
        // Home and End report SelectionChanged even when the row stays the same; the other keys do
        // so only on a real move.
        Selected = 0;
        EnsureVisible(Selected);
        SelectionChanged();
        return;
    case Qt::Key_End:
        Selected = GetCount() - 1;
        EnsureVisible(Selected);
        SelectionChanged();
        return;
    case Qt::Key_PageUp:
        // One row of overlap is kept between pages: with 5 visible rows, Page Up goes from row 10
        // to 6 and Page Down from 10 to 14.
        row = Selected - VisibleRows() + 1;
        break;
    case Qt::Key_PageDown:
        row = Selected + VisibleRows() - 1;
        break;
    case Qt::Key_Up:
        row = Selected - 1;
        break;
    case Qt::Key_Down:
        row = Selected + 1;
        break;
    default:
        return;
    }
    // Also recovers from an invalid selection: from -1, both Up and Down lead to row 0 if there is
    // one.
    ClampIndex(row);
    if (row != Selected) {
        Selected = row;
        EnsureVisible(Selected);
        SelectionChanged();
    }
}

void ListCtrl::MouseDown(Qt::MouseButton, Qt::KeyboardModifiers, int, int y) {
    // Any button selects, and the selection changes before the focus does, so FocusGained already
    // sees the new row.
    SelectAtY(y);
    if (!hasFocus()) {
        setFocus(Qt::MouseFocusReason);
        Invalidate();
    }
}

void ListCtrl::MouseMove(Qt::KeyboardModifiers, int, int) {}
void ListCtrl::MouseUp(Qt::MouseButton, Qt::KeyboardModifiers, int, int) {}
void ListCtrl::DblClick() {}

bool ListCtrl::TakeDoublePress() {
    const bool doublePress = DoublePress;
    DoublePress = false;
    return doublePress;
}

void ListCtrl::mousePressEvent(QMouseEvent* event) {
    QPoint p = event->position().toPoint();
    MouseDown(event->button(), event->modifiers(), p.x(), p.y());
}

void ListCtrl::mouseMoveEvent(QMouseEvent* event) {
    QPoint p = event->position().toPoint();
    MouseMove(event->modifiers(), p.x(), p.y());
}

void ListCtrl::mouseReleaseEvent(QMouseEvent* event) {
    QPoint p = event->position().toPoint();
    MouseUp(event->button(), event->modifiers(), p.x(), p.y());
}

void ListCtrl::mouseDoubleClickEvent(QMouseEvent* event) {
    // The second press of a double click is a press as well, after the double click itself.
    DoublePress = true;
    DblClick();
    QPoint p = event->position().toPoint();
    MouseDown(event->button(), event->modifiers(), p.x(), p.y());
}

void ListCtrl::wheelEvent(QWheelEvent* event) {
    // Accepted even when no full row results, so that a parent does not scroll in its place.
    event->accept();
    WheelAccumulator wheel(WheelUnitsPerRow);
    // The accumulator lives for one call, so the part of a row left over is kept in
    // WheelRemainder. Otherwise a device that sends 10 units at a time would never reach the 24
    // for a row.
    wheel.Remainder = WheelRemainder;
    int steps = wheel.Steps(event->angleDelta().y());
    WheelRemainder = wheel.Remainder;
    if (steps == 0)
        return;
    // Top may pass the ends of the range here. Invalidate only schedules the paint, so Top is read
    // back from VertScroll before a row is drawn.
    Top += steps;
    VertScroll.SetPos(Top);
    SyncScrollBar(verticalScrollBar(), VertScroll);
    Invalidate();
    Top = VertScroll.Pos();
}

void ListCtrl::focusInEvent(QFocusEvent*) {
    FocusGained();
}

void ListCtrl::focusOutEvent(QFocusEvent*) {
    FocusLost();
}
