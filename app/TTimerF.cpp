/*
 * Shows a text in a small window without a frame and does by hand what a frame would offer. One
 * event filter watches the window, its panel and its label, so a drag or a menu request works
 * wherever the pointer is. A press stores two screen positions, and the moves that follow place
 * the window relative to them.
 */
#include "app/TTimerF.h"

#include "platform/gui/Fonts.h"
#include "platform/gui/QtText.h"

#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>

TTimerF::TTimerF()
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName("TimerF");
    // Shown without taking the focus from the window the user works in.
    setAttribute(Qt::WA_ShowWithoutActivating);
    Panel1 = new QWidget(this);
    Panel1->setObjectName("Panel1");
    Panel1->setAutoFillBackground(true);
    TimeL = new QLabel(Panel1);
    TimeL->setObjectName("TimeL");
    // Arial of 15 pixels, bold.
    QFont font = MakeFont("Arial", 11, true);
    // Replaces the point size given to MakeFont, so the height no longer depends on the screen's
    // resolution.
    font.setPixelSize(15);
    TimeL->setFont(font);
    TimeL->move(3, 3);
    TimeL->setText(QString());
    TimeL->adjustSize();
    resize(30, TimeL->fontMetrics().height() + 6);
    Panel1->resize(size());
    for (QWidget* watched : {static_cast<QWidget*>(this), Panel1, static_cast<QWidget*>(TimeL)})
        watched->installEventFilter(this);
}

void TTimerF::SetTimeText(const AnsiString& text) {
    TimeL->setText(ToQt(text));
    TimeL->adjustSize();
    // 3 pixels on each side of the label: a label 58 wide needs 64, and a later one of 50 leaves
    // the window at 64.
    const int wanted = TimeL->width() + 6;
    if (width() < wanted) {
        resize(wanted, height());
        Panel1->resize(size());
    }
}

bool TTimerF::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton)
            TimeLMouseDown(mouse->globalPosition().toPoint());
        break;
    }
    case QEvent::MouseMove: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        TimeLMouseMove(mouse->globalPosition().toPoint(), mouse->buttons());
        // Moves end here, while a press goes on to the widget it was meant for.
        return true;
    }
    case QEvent::ContextMenu:
        if (PopupMenu) {
            PopupMenu->popup(static_cast<QContextMenuEvent*>(event)->globalPos());
            return true;
        }
        break;
    case QEvent::Resize:
        // The panel's and the label's own resize events pass here too and must not count as the
        // window's.
        if (watched == this)
            Panel1->resize(size());
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void TTimerF::TimeLMouseDown(const QPoint& at) {
    // Screen coordinates, because the window moves under the pointer and local ones would shift
    // with it. Pressed at (110, 105) with the window at (100, 100), a pointer at (130, 105) puts
    // the window at (120, 100).
    PressPoint = at;
    PressOrigin = pos();
}

void TTimerF::TimeLMouseMove(const QPoint& at, Qt::MouseButtons held) {
    if (held & Qt::LeftButton)
        move(PressOrigin + at - PressPoint);
}
