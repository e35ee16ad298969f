#pragma once
// The splitter between an upper and a lower panel: 5 pixels high, aligned to the top after the
// other top panels, dragged up and down; each panel keeps at least 30 pixels. It paints nothing,
// so the parent's background shows through.
#include "views/SplitterControl.h"

class LxSplitterVert : public SplitterControl {
    Q_OBJECT
public:
    // Joins the parent's align layout when it has one.
    explicit LxSplitterVert(QWidget* parent = nullptr);
};
