/*
 * Paints the two edge lines of the sideways splitter; the paint event only wraps a QPainter in a
 * canvas, so Paint works on other canvases too.
 */
#include "views/LxSplitter.h"

#include "platform/gui/Canvas.h"

#include <QPainter>

LxSplitter::LxSplitter(QWidget* parent) : SplitterControl(false, 20, parent) {}

void LxSplitter::Paint(Canvas& canvas) {
    canvas.PenColor = clBtnShadow;
    canvas.MoveTo(0, 0);
    canvas.LineTo(0, canvas.Height());
    canvas.PenColor = clBtnHighlight;
    // Pixels count from 0, so a width of 5 puts this line at x = 4.
    canvas.MoveTo(canvas.Width() - 1, 0);
    canvas.LineTo(canvas.Width() - 1, canvas.Height());
}

void LxSplitter::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    PainterCanvas canvas(painter, width(), height());
    Paint(canvas);
}
