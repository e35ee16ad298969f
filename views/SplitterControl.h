#pragma once
// The common part of the two splitters: a thin control between two sibling panels of an
// aligned parent. Dragging it with the left button shows a line where the border will go, kept
// far enough from both ends that each panel keeps a minimum size; releasing the button gives one
// panel what the other loses, realigns the parent and tells the resize observers.
//
// The panels are found by geometry when the drag moves: the one whose far edge touches the
// splitter's near edge, and the one whose near edge touches its far edge. Without both a drag does
// nothing. A drag that loses the mouse (the window is deactivated, the splitter hidden, the button
// found released by a later move) ends without resizing anything.
#include "document/Doc.h"

#include <QPointer>
#include <QWidget>

class SplitterControl : public QWidget {
    Q_OBJECT
public:
    ~SplitterControl() override;

    // Observers told after each completed drag; destroyed with the splitter.
    doc ResizeNotifier;

    bool Dragging() const { return IsDragging; }
    // Where the drag line is, relative to the splitter's own position along the drag.
    int DragOffset() const { return Offset; }
    // The line drawn while dragging (a child of the parent panel); nullptr before the first drag.
    const QWidget* DragLine() const { return Line; }
    // Ends a drag without resizing; nothing happens when no drag runs.
    void CancelDrag();

    // Mouse input in the splitter's coordinates.
    void MouseDown(Qt::MouseButton button, int x, int y);
    void MouseMove(Qt::MouseButtons buttons, int x, int y);
    void MouseUp(Qt::MouseButton button, int x, int y);

protected:
    // `vertical`: the splitter lies between an upper and a lower panel and drags up and down.
    SplitterControl(bool vertical, int minimumPanelSize, QWidget* parent);

    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // Position and size along the drag direction.
    int Along(const QRect& r) const { return Vertical ? r.top() : r.left(); }
    int Extent(const QRect& r) const { return Vertical ? r.height() : r.width(); }
    bool FindNeighbours();
    void ShowLine(int offset);
    void HideLine();
    void Grow(QWidget* panel, int by);

    const bool Vertical;
    const int MinimumPanelSize;
    bool IsDragging = false;
    int Offset = 0;
    // The range the pointer may move in, fixed when a drag starts.
    int LowestPos = 0;
    int HighestPos = 0;
    QPointer<QWidget> Before;
    QPointer<QWidget> After;
    QPointer<QWidget> Line;
};
