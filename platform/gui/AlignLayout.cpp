/*
 * Shares out a parent's rectangle among its aligned widgets, taking their present geometry as both
 * their wanted size and their sort key. A layout pass runs from setGeometry through CurrentBoxes,
 * which takes a snapshot of the items, to Arrange, which works on plain rectangles, and then back
 * onto the widgets. The boxes, the results and Items share one index, so they must stay parallel.
 * Since the placed geometry is what the next pass reads, resizing a panel and calling Realign is
 * enough to change the arrangement.
 */
#include "platform/gui/AlignLayout.h"

#include <QWidget>

#include <algorithm>

namespace {

// Rank of an alignment in the order the space is handed out; alNone takes no part.
int AlignRank(TAlign align) {
    switch (align) {
    case alTop:
        return 0;
    case alBottom:
        return 1;
    case alLeft:
        return 2;
    case alRight:
        return 3;
    case alClient:
        return 4;
    default:
        return -1;
    }
}

// Within one alignment, the panel nearest to the edge it sticks to comes first.
int EdgeDistance(const AlignLayout::Box& box) {
    // Smaller means nearer, so the far edges are negated: with bottom panels ending at 100 and 80
    // the values are -100 and -80, and the one ending at 100 is placed first. Fill panels all give
    // 0 and so stay in the order they were added.
    switch (box.Align) {
    case alTop:
        return box.Bounds.top();
    case alBottom:
        return -(box.Bounds.top() + box.Bounds.height());
    case alLeft:
        return box.Bounds.left();
    case alRight:
        return -(box.Bounds.left() + box.Bounds.width());
    default:
        return 0;
    }
}

// Arrange and sizeHint (through PlacingOrder) and setGeometry share this test, so a box that gets
// no space is also not moved.
bool TakesPart(const AlignLayout::Box& box) {
    return box.Visible && AlignRank(box.Align) >= 0;
}

// The indices of the boxes that take part, in the order they get their space.
std::vector<size_t> PlacingOrder(const std::vector<AlignLayout::Box>& boxes) {
    std::vector<size_t> order;
    for (size_t i = 0; i < boxes.size(); ++i)
        if (TakesPart(boxes[i]))
            order.push_back(i);
    // The sort must be stable: panels with equal rank and distance, such as new ones all still at
    // the same position, keep the order of their indices.
    std::stable_sort(order.begin(), order.end(), [&boxes](size_t a, size_t b) {
        int rankA = AlignRank(boxes[a].Align);
        int rankB = AlignRank(boxes[b].Align);
        if (rankA != rankB)
            return rankA < rankB;
        return EdgeDistance(boxes[a]) < EdgeDistance(boxes[b]);
    });
    return order;
}

} // namespace

AlignLayout::AlignLayout(QWidget* parent) : QLayout(parent) {
    setContentsMargins(0, 0, 0, 0);
    setSpacing(0);
}

AlignLayout::~AlignLayout() {
    // The layout owns its items, so they are deleted here. Deleting an item that wraps a widget
    // does not delete the widget, which belongs to its parent.
    for (QLayoutItem* item : Items)
        delete item;
}

// The alignment is set before the widget joins the layout, so a pass that follows already finds
// it.
void AlignLayout::AddControl(QWidget* control, TAlign align) {
    SetControlAlign(control, align);
    addWidget(control);
}

// Calls setGeometry directly instead of waiting for Qt's next layout pass, so the new positions
// hold on return. Without a parent widget the last rectangle is used again.
void AlignLayout::Realign() {
    if (QWidget* parent = parentWidget())
        setGeometry(parent->contentsRect());
    else
        setGeometry(geometry());
}

AlignLayout* AlignLayout::Of(QWidget* parent) {
    return parent ? qobject_cast<AlignLayout*>(parent->layout()) : nullptr;
}

std::vector<QRect> AlignLayout::Arrange(const std::vector<Box>& boxes, const QRect& area) {
    std::vector<QRect> placed;
    placed.reserve(boxes.size());
    for (const Box& box : boxes)
        placed.push_back(box.Bounds);

    // The space still free, with exclusive right and bottom edges.
    int left = area.left();
    int top = area.top();
    int right = area.left() + area.width();
    int bottom = area.top() + area.height();
    // These read the edges at the moment of the call. An oversized panel can push one edge past
    // the other, and the clamp then gives 0 instead of a negative size.
    auto freeWidth = [&] { return std::max(0, right - left); };
    auto freeHeight = [&] { return std::max(0, bottom - top); };

    // Each edge panel moves its edge inwards for those after it. In an area of 100 x 80 at the
    // origin, a top panel 20 high gets (0, 0, 100, 20), and a left panel 30 wide then gets (0, 20,
    // 30, 60).
    for (size_t index : PlacingOrder(boxes)) {
        const Box& box = boxes[index];
        int width = std::max(0, box.Bounds.width());
        int height = std::max(0, box.Bounds.height());
        switch (box.Align) {
        case alTop:
            placed[index] = QRect(left, top, freeWidth(), height);
            top += height;
            break;
        case alBottom:
            // The edge moves first because the rectangle starts at the panel's top: with bottom at
            // 80 and a height of 20 it starts at 60.
            bottom -= height;
            placed[index] = QRect(left, bottom, freeWidth(), height);
            break;
        case alLeft:
            placed[index] = QRect(left, top, width, freeHeight());
            left += width;
            break;
        case alRight:
            right -= width;
            placed[index] = QRect(right, top, width, freeHeight());
            break;
        case alClient:
            // No edge moves here, so several fill panels get the same rectangle and lie on top of
            // each other.
            placed[index] = QRect(left, top, freeWidth(), freeHeight());
            break;
        default:
            break;
        }
    }
    return placed;
}

std::vector<AlignLayout::Box> AlignLayout::CurrentBoxes() const {
    std::vector<Box> boxes;
    boxes.reserve(Items.size());
    for (QLayoutItem* item : Items) {
        Box box;
        if (QWidget* widget = item->widget()) {
            box.Align = ControlAlign(widget);
            box.Bounds = widget->geometry();
            // isHidden() is false for a widget whose window is merely not shown yet, so panels get
            // their space before the window first appears; isVisible() would leave them out.
            box.Visible = !widget->isHidden();
        } else {
            box.Bounds = item->geometry();
            box.Visible = !item->isEmpty();
        }
        boxes.push_back(box);
    }
    return boxes;
}

void AlignLayout::addItem(QLayoutItem* item) {
    Items.push_back(item);
    invalidate();
}

QLayoutItem* AlignLayout::itemAt(int index) const {
    if (index < 0 || index >= count())
        return nullptr;
    return Items[size_t(index)];
}

QLayoutItem* AlignLayout::takeAt(int index) {
    // The null result past the end is what stops callers that take items until none is left. A
    // taken item belongs to the caller.
    if (index < 0 || index >= count())
        return nullptr;
    QLayoutItem* item = Items[size_t(index)];
    Items.erase(Items.begin() + index);
    invalidate();
    return item;
}

int AlignLayout::count() const {
    return int(Items.size());
}

void AlignLayout::setGeometry(const QRect& rect) {
    // Has to come first: it stores the rectangle from which contentsRect() below is computed.
    QLayout::setGeometry(rect);
    const std::vector<Box> boxes = CurrentBoxes();
    const std::vector<QRect> placed = Arrange(boxes, contentsRect());
    for (size_t i = 0; i < Items.size(); ++i) {
        if (!TakesPart(boxes[i]))
            continue;
        // Set on the widget itself: an item would fit it into its size hint instead.
        if (QWidget* widget = Items[i]->widget())
            widget->setGeometry(placed[i]);
        else
            Items[i]->setGeometry(placed[i]);
    }
}

QSize AlignLayout::sizeHint() const {
    const std::vector<Box> boxes = CurrentBoxes();
    const std::vector<size_t> order = PlacingOrder(boxes);
    // From the innermost panel outwards: each aligned panel adds its own size to what the
    // panels placed after it need.
    int width = 0;
    int height = 0;
    // With a top panel 20 high, a left panel 30 wide and a fill hint of 100 x 50, the steps give
    // 100 x 50, then 130 x 50, then 130 x 70. Fill panels rank last, so walking backwards meets
    // them first and their maximum is taken before any edge panel adds to it.
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        const Box& box = boxes[*it];
        switch (box.Align) {
        case alTop:
        case alBottom:
            height += std::max(0, box.Bounds.height());
            break;
        case alLeft:
        case alRight:
            width += std::max(0, box.Bounds.width());
            break;
        case alClient: {
            QSize hint = Items[*it]->sizeHint();
            width = std::max(width, hint.width());
            height = std::max(height, hint.height());
            break;
        }
        default:
            break;
        }
    }
    QMargins margins = contentsMargins();
    return QSize(width + margins.left() + margins.right(),
                 height + margins.top() + margins.bottom());
}

QSize AlignLayout::minimumSize() const {
    return QSize(0, 0);
}

Qt::Orientations AlignLayout::expandingDirections() const {
    return Qt::Horizontal | Qt::Vertical;
}
