/*
 * Shows part of a wide strip through a paint callback and keeps a scroll bar in step with it.
 * Position, in pixels, is the leading value: ScrollBy changes it on a bar action, clamps it and
 * writes it back to the bar. Code that sets Position directly has to call ClampPosition and
 * UpdateScrollBar itself.
 */
#include "reports/gui/ScrollPainter.h"

#include "platform/gui/ScrollBarState.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace {

constexpr int BarRange = 30000;
constexpr int LineStep = 20;

} // namespace

ScrollPainter::ScrollPainter(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
    Bar = new QScrollBar(Qt::Horizontal, this);
    Bar->setObjectName("PainterBar");
    Bar->setFocusPolicy(Qt::NoFocus);
    connect(Bar, &QScrollBar::actionTriggered, this, [this](int action) { ScrollBy(action); });
    UpdateScrollBar();
}

int ScrollPainter::ClientHeight() const {
    return std::max(0, height() - Bar->height());
}

void ScrollPainter::ClampPosition() {
    // The order matters for a strip narrower than the surface: 500 pixels in 640 gives -140 here,
    // which the next test turns into 0.
    if (Position > TotalWidth - ClientWidth())
        Position = TotalWidth - ClientWidth();
    if (Position < 0)
        Position = 0;
}

void ScrollPainter::UpdateScrollBar() {
    const double total = TotalWidth > 0 ? TotalWidth : 1;
    // With a strip of 2000 pixels and a surface of 500, the page is 7500 and the range 0 to 22500;
    // Position 1000 puts the thumb at 15000.
    const int page = std::clamp(static_cast<int>(ClientWidth() * BarRange / total), 0, BarRange);
    const int position = static_cast<int>(Position / total * BarRange);
    const QSignalBlocker quiet(Bar);
    Bar->setRange(0, BarRange - page);
    Bar->setPageStep(std::max(page, 1));
    Bar->setSingleStep(std::max(1, static_cast<int>(LineStep * BarRange / total)));
    Bar->setValue(std::clamp(position, 0, BarRange - page));
    Bar->setEnabled(page < BarRange);
}

void ScrollPainter::ScrollBy(int sliderAction) {
    switch (ScrollCodeOfAction(sliderAction)) {
    case SB_LINEUP:
        Position -= LineStep;
        break;
    case SB_LINEDOWN:
        Position += LineStep;
        break;
    case SB_PAGEUP:
        Position -= ClientWidth();
        break;
    case SB_PAGEDOWN:
        Position += ClientWidth();
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        // While actionTriggered is being sent, the slider position is already the new one but the
        // bar's value is not.
        Position =
            static_cast<int>(std::trunc(Bar->sliderPosition() / double(BarRange) * TotalWidth));
        break;
    default:
        return;
    }
    ClampPosition();
    // The bar shows where the chart really is, also after a clamp.
    const int thumb =
        static_cast<int>(Position / double(TotalWidth > 0 ? TotalWidth : 1) * BarRange);
    // Qt takes the bar's value from the slider position after this handler returns, so the
    // correction here holds.
    Bar->setSliderPosition(std::clamp(thumb, Bar->minimum(), Bar->maximum()));
    update();
}

void ScrollPainter::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The widget is marked opaque, so OnPaint has to cover the whole area above the bar.
    if (OnPaint)
        OnPaint(painter);
    else
        painter.fillRect(QRect(0, 0, ClientWidth(), ClientHeight()), palette().base());
}

void ScrollPainter::mouseMoveEvent(QMouseEvent* event) {
    if (OnMouseMove)
        OnMouseMove(event->position().toPoint().x(), event->position().toPoint().y());
}

void ScrollPainter::mousePressEvent(QMouseEvent* event) {
    setFocus();
    QWidget::mousePressEvent(event);
}

void ScrollPainter::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const int barHeight = Bar->sizeHint().height();
    Bar->setGeometry(0, height() - barHeight, width(), barHeight);
    UpdateScrollBar();
}
