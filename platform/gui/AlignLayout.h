#pragma once
// Places the widgets of a panel by their alignment (ControlAlign), the way the program's forms
// are built: first the top panels from the top edge down, then the bottom panels from the bottom
// edge up, then the left panels from the left edge and the right panels from the right edge, each
// in the space the earlier ones left; fill panels take what remains. Within one alignment the
// order is the panels' present position (topmost top panel first, lowest bottom panel first,
// leftmost left panel first, rightmost right panel first), ties in the order they were added.
// A panel keeps its own size across its alignment (a top panel its height, a left panel its
// width) and is stretched along it; so a panel grows or shrinks by resizing it and realigning.
// Hidden panels take no space; unaligned panels (alNone) stay where they are put.
#include "platform/gui/ControlLayout.h"

#include <QLayout>
#include <QRect>

#include <vector>

class AlignLayout : public QLayout {
    Q_OBJECT
public:
    // Without margins or spacing: aligned panels touch each other and the parent's edges.
    explicit AlignLayout(QWidget* parent = nullptr);
    ~AlignLayout() override;

    // Gives `control` the alignment and places it with the others.
    void AddControl(QWidget* control, TAlign align);
    // Places every panel again now (after panels were resized or their alignment changed).
    void Realign();
    // The align layout of `parent`; nullptr when it has none (or a layout of another kind).
    static AlignLayout* Of(QWidget* parent);

    // One panel as the arrangement sees it.
    struct Box {
        TAlign Align = alNone;
        QRect Bounds;
        bool Visible = true;
    };
    // Where each box goes when `area` is shared out by the rules above. Boxes that are hidden or
    // unaligned keep their bounds. Sizes never go below zero; a panel larger than the space
    // left keeps its size and runs past the edge, as it does on a too small window.
    static std::vector<QRect> Arrange(const std::vector<Box>& boxes, const QRect& area);

    void addItem(QLayoutItem* item) override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    int count() const override;
    void setGeometry(const QRect& rect) override;
    // The size at which every aligned panel gets its own size and the fill panels their hint.
    QSize sizeHint() const override;
    // Panels may be squeezed to nothing; the layout never forces a minimum on its window.
    QSize minimumSize() const override;
    Qt::Orientations expandingDirections() const override;

private:
    std::vector<Box> CurrentBoxes() const;

    std::vector<QLayoutItem*> Items;
};
