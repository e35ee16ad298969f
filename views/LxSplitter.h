#pragma once
// The splitter between a left and a right panel: 5 pixels wide, aligned left after the other
// left panels, dragged sideways; each panel keeps at least 20 pixels. It draws a shadow line
// along its left edge and a highlight along its right edge.
#include "views/SplitterControl.h"

class Canvas;

class LxSplitter : public SplitterControl {
    Q_OBJECT
public:
    // Joins the parent's align layout when it has one.
    explicit LxSplitter(QWidget* parent = nullptr);

    void Paint(Canvas& canvas);

protected:
    void paintEvent(QPaintEvent* event) override;
};
