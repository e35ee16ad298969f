#pragma once
// The base of every owner-drawn list: rows of one height, one selected row that may be invalid
// (and stays as it is while the rows are rebuilt), a vertical scroll bar whose position is always
// the first visible row, keys and wheel that move whole rows, and painting through one
// off-screen bitmap. What a row is and how it looks is left to the derived views.
#include "platform/gui/Canvas.h"
#include "platform/gui/ScrollBarState.h"

#include <QAbstractScrollArea>
#include <QImage>

#include <memory>

class ListCtrl : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit ListCtrl(QWidget* parent = nullptr);
    ~ListCtrl() override;

    // Rows and their looks, for the derived views.
    virtual int GetCount() = 0;
    virtual void SelectionChanged();
    virtual bool CanRestoreSelection();
    virtual void FocusGained();
    virtual void FocusLost();
    virtual void Resized();
    virtual void OffscreenCreated();
    virtual void DrawRow(Canvas& canvas, int row, int y);
    // False skips the row loop: the view has painted the bitmap itself.
    virtual bool BeginPaintRows(Canvas& canvas);
    virtual void PaintOverlay(Canvas& canvas, int y);
    virtual TColor RowTextColor(int row, int visibleIndex);
    virtual TColor RowBackColor(int row, int visibleIndex);
    virtual bool RowHasSeparator(int row);
    virtual void HorzScrolled();

    // Input as the views see it; coordinates are client (viewport) coordinates. Every override
    // decides itself whether to call the base. `key` is a Qt::Key; a view that takes a key the
    // list does not know sets it to 0, other keys go on to the parent.
    virtual void KeyDown(int& key, Qt::KeyboardModifiers shift);
    virtual void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    virtual void MouseMove(Qt::KeyboardModifiers shift, int x, int y);
    virtual void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    virtual void DblClick();

    bool HasSelection();
    bool IsValidRow(int row);
    // Below 0 becomes 0, then at or past the end the last row (-1 for an empty list).
    void ClampIndex(int& row);
    // Whole rows that fit in the control's height.
    int VisibleRows() const;
    // The row under y, or -1 when that is no row.
    int RowAtY(int y);
    int RowToY(int row) const { return (row - Top) * RowHeight; }
    void SelectAtY(int y);
    // Scrolls so that `row` is in view (only while the selection is valid); does not repaint.
    void EnsureVisible(int row);
    void ClampTop();
    void UpdateScrollRange();
    void EnableScrollBar();
    void DisableScrollBar();
    void SetTopRow(int row);
    void SetSelected(int row);

    // The control's height and the client area below any horizontal scroll bar.
    int ClientWidth() const;
    int ClientHeight() const;
    void Invalidate();

    // Horizontal scrolling for views that show more columns than fit: the list keeps no offset
    // of its own, views read HorzScroll.Pos() in HorzScrolled.
    void SetHorzScrollInfo(int min, int max, int page);
    void SetHorzScrollPos(int pos);

    bool RowColors = true;
    int Selected = 0;
    int Top = 0;
    int RowHeight = 18;
    bool FocusRect = true;
    bool RowLines = false;
    int WheelRemainder = 0;
    bool ScrollBarOn = true;
    bool RowHadSeparator = false;
    ScrollBarState VertScroll;
    ScrollBarState HorzScroll;

    // The bitmap the rows are painted into; null before the first paint.
    const QImage* Offscreen() const { return OffscreenBitmap.get(); }
    // Paints the rows onto `canvas` as the control would (used by the paint event and by tests).
    void PaintTo(Canvas& canvas);

    // An owner-drawn list can be made as small as its owner wants.
    QSize minimumSizeHint() const override { return QSize(0, 0); }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void scrollContentsBy(int, int) override {}
    // Whether the press being handled is the second press of a double click; answers true once.
    bool TakeDoublePress();
    // Called whenever the client width changed, after Resized.
    virtual void ClientWidthChanged() {}

private:
    void VertScrollAction(int action);
    void HorzScrollAction(int action);
    void ShowScrollBars();
    // Puts `row` at the top as far as the scroll range allows, bar included; does not repaint.
    void MoveTop(int row);

    std::unique_ptr<QImage> OffscreenBitmap;
    int LastClientWidth = -1;
    bool InScrollUpdate = false;
    bool DoublePress = false;
};
