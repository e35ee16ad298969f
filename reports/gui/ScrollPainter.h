#pragma once
// The statistics chart's surface: a strip of TotalWidth pixels of which the surface shows the
// part from Position on, with a horizontal scroll bar below it that stands for the whole strip
// (a fixed range of 0 to 30000). The owner paints it (OnPaint) and hears the mouse (OnMouseMove);
// the surface never erases its background itself.
#include <QWidget>

#include <functional>

class QScrollBar;

class ScrollPainter : public QWidget {
public:
    explicit ScrollPainter(QWidget* parent);

    // Position := TotalWidth - the surface's width when it is larger, then 0 when negative.
    void ClampPosition();
    // Range 0..30000, the page the visible share of the strip, the thumb at Position.
    void UpdateScrollBar();
    // The area above the scroll bar, where the chart is drawn.
    int ClientWidth() const { return width(); }
    int ClientHeight() const;

    int TotalWidth = 0;
    int Position = 0;
    QScrollBar* Bar;

    std::function<void(QPainter& painter)> OnPaint;
    std::function<void(int x, int y)> OnMouseMove;

    // The bar's actions: lines by 20 pixels, pages by the surface's width, the thumb to its
    // share of the strip.
    void ScrollBy(int sliderAction);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
};
