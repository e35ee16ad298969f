#include "views/SplitterControl.h"

#include "platform/gui/AlignLayout.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace {

// The line shown where the border will go while a splitter is dragged: a dotted bar over the
// parent's panels, which lets the mouse through to the splitter underneath.
class DragLineWidget : public QWidget {
public:
    explicit DragLineWidget(QWidget* parent) : QWidget(parent) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), QBrush(palette().color(QPalette::WindowText), Qt::Dense4Pattern));
    }
};

} // namespace

SplitterControl::SplitterControl(bool vertical, int minimumPanelSize, QWidget* parent)
    : QWidget(parent), Vertical(vertical), MinimumPanelSize(minimumPanelSize) {
    // Far along its edge, so that it lines up after the panels already aligned there.
    const int thickness = 5;
    if (Vertical) {
        SetControlAlign(this, alTop);
        setGeometry(0, 10000, parent ? parent->width() : 0, thickness);
        setCursor(Qt::SplitVCursor);
    } else {
        SetControlAlign(this, alLeft);
        setGeometry(10000, 0, thickness, parent ? parent->height() : 0);
        setCursor(Qt::SplitHCursor);
    }
    // Moves without a button reach the splitter too, so a drag whose release went elsewhere is
    // noticed and ended.
    setMouseTracking(true);
    if (AlignLayout* layout = AlignLayout::Of(parent))
        layout->addWidget(this);
}

SplitterControl::~SplitterControl() {
    delete Line.data();
}

void SplitterControl::CancelDrag() {
    if (!IsDragging)
        return;
    HideLine();
    IsDragging = false;
}

void SplitterControl::MouseDown(Qt::MouseButton, int, int) {
    // A press while a drag runs means its release went to someone else.
    CancelDrag();
}

void SplitterControl::MouseMove(Qt::MouseButtons buttons, int x, int y) {
    if (!(buttons & Qt::LeftButton)) {
        CancelDrag();
        return;
    }
    if (!FindNeighbours())
        return;
    const int half = Extent(rect()) / 2;
    if (!IsDragging) {
        LowestPos = std::min(half - Extent(Before->geometry()) + MinimumPanelSize, half);
        HighestPos = std::max(Extent(After->geometry()) + half - MinimumPanelSize, half);
    }
    // Every position is kept in range, the first one of a drag included, so no release can leave
    // a panel below its minimum.
    const int pos = std::clamp(Vertical ? y : x, LowestPos, HighestPos);
    ShowLine(pos - half);
    IsDragging = true;
}

void SplitterControl::MouseUp(Qt::MouseButton, int, int) {
    bool resized = false;
    if (IsDragging) {
        HideLine();
        // A panel deleted during the drag is simply left out.
        if (Before && After) {
            Grow(Before, Offset);
            Grow(After, -Offset);
            if (AlignLayout* layout = AlignLayout::Of(parentWidget()))
                layout->Realign();
            resized = true;
        }
    }
    IsDragging = false;
    if (resized)
        ResizeNotifier.NotifyViews();
}

bool SplitterControl::FindNeighbours() {
    QWidget* parent = parentWidget();
    if (!parent)
        return false;
    const QRect own = geometry();
    QWidget* before = nullptr;
    QWidget* after = nullptr;
    for (QWidget* sibling : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (sibling == this || sibling == Line || sibling->isHidden())
            continue;
        const QRect r = sibling->geometry();
        if (Along(r) + Extent(r) == Along(own))
            before = sibling;
        if (Along(r) == Along(own) + Extent(own))
            after = sibling;
    }
    Before = before;
    After = after;
    return before && after;
}

void SplitterControl::ShowLine(int offset) {
    if (!Line)
        Line = new DragLineWidget(parentWidget());
    if (Vertical)
        Line->setGeometry(x(), y() + offset, width(), height());
    else
        Line->setGeometry(x() + offset, y(), width(), height());
    Line->raise();
    Line->show();
    Offset = offset;
}

void SplitterControl::HideLine() {
    if (Line)
        Line->hide();
}

void SplitterControl::Grow(QWidget* panel, int by) {
    if (Vertical)
        panel->resize(panel->width(), std::max(0, panel->height() + by));
    else
        panel->resize(std::max(0, panel->width() + by), panel->height());
}

bool SplitterControl::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::WindowDeactivate:
    case QEvent::Hide:
    case QEvent::UngrabMouse:
    case QEvent::ParentAboutToChange:
        CancelDrag();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

void SplitterControl::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    MouseDown(event->button(), at.x(), at.y());
}

void SplitterControl::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    MouseMove(event->buttons(), at.x(), at.y());
}

void SplitterControl::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    MouseUp(event->button(), at.x(), at.y());
}
