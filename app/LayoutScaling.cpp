/*
 * Converts stored layout sizes to the current window and decides whether stored values can be used
 * at all. The two scaling functions return nothing when they have no usable reference, and the
 * caller then keeps its sizes. Regrouping changes the caller's block vector in place.
 * ScreenGeometries asks Qt for live data; the other functions work from their arguments alone.
 */
#include "app/LayoutScaling.h"

#include <algorithm>
#include <cmath>

#include <QGuiApplication>
#include <QScreen>

int FixedWidthOf(int listCount) {
    return (listCount - 1) * 5;
}

std::optional<int> ScaledUpperHeight(int available, int referenceHeight, int wanted) {
    if (referenceHeight == 0 || available <= 100 || wanted == 0)
        return std::nullopt;
    // Adding 0.5 before truncating rounds to the nearest pixel: 600 available, reference 400 and
    // wanted 200 give 300.5, so 300.
    double scaled = static_cast<double>(available) / referenceHeight * wanted + 0.5;
    int height = static_cast<int>(std::trunc(scaled));
    height = std::min(height, available - 20);
    return std::max(height, 0);
}

std::optional<std::vector<int>> ScaledWidths(const std::vector<int>& storedWidths, int clientWidth,
                                             int referenceWidth) {
    if (storedWidths.empty())
        return std::nullopt;
    const int fixed = FixedWidthOf(static_cast<int>(storedWidths.size()));
    const int referenceSpace = referenceWidth - fixed;
    if (referenceSpace <= 0)
        return std::nullopt;
    const int space = std::max(clientWidth - fixed, 0);
    std::vector<int> widths;
    widths.reserve(storedWidths.size());
    for (int stored : storedWidths) {
        // Stored widths 100 and 295 at reference width 400 share 395 pixels; a client width of 795
        // leaves 790, so they become 200 and 590. Truncating can leave a few pixels over but never
        // exceeds the space through rounding up.
        double scaled = static_cast<double>(stored) * space / referenceSpace;
        widths.push_back(std::max(static_cast<int>(std::trunc(scaled)), 0));
    }
    return widths;
}

bool StoredSplitUsable(int upperHeight, int referenceHeight, int referenceWidth) {
    return !(referenceHeight == 0 || referenceHeight < 50 || referenceWidth < 50 ||
             upperHeight <= 0 || upperHeight > referenceHeight - 5);
}

int DefaultUpperHeight(int available) {
    return available * 5 / 8;
}

void ResizeLayoutBlockGroup(std::vector<Block>& blocks, int first, int oldCount, int newCount) {
    if (first < 0)
        return;
    const size_t start = static_cast<size_t>(first);
    for (int i = 0; i < oldCount; ++i) {
        size_t slot = start + static_cast<size_t>(i);
        if (slot < blocks.size())
            blocks[slot].Clear();
    }
    const int difference = oldCount - newCount;
    if (difference > 0) {
        // Erasing at the same slot each time works because the later blocks move down into it.
        for (int i = 0; i < difference && start < blocks.size(); ++i)
            blocks.erase(blocks.begin() + static_cast<std::ptrdiff_t>(start));
    } else if (start <= blocks.size()) {
        blocks.insert(blocks.begin() + static_cast<std::ptrdiff_t>(start),
                      static_cast<size_t>(-difference), Block());
    }
}

void AdjustLayoutBlockGroups(std::vector<Block>& blocks, int oldCount, int newCount) {
    if (oldCount == newCount)
        return;
    if (oldCount < 1) {
        blocks.clear();
        return;
    }
    // The first group must be resized first, since the second slot is counted in the new layout.
    // Going from 2 to 4 systems moves the second group from slot 5 to slot 7, which is newCount +
    // 3.
    ResizeLayoutBlockGroup(blocks, 0, oldCount, newCount);
    ResizeLayoutBlockGroup(blocks, newCount + 3, oldCount, newCount);
}

bool BoundsFitScreens(const QRect& bounds, const std::vector<QRect>& screens) {
    if (bounds.width() <= 0 || bounds.height() <= 0)
        return false;
    return std::any_of(screens.begin(), screens.end(),
                       [&](const QRect& screen) { return screen.contains(bounds); });
}

std::vector<QRect> ScreenGeometries() {
    std::vector<QRect> screens;
    for (const QScreen* screen : QGuiApplication::screens())
        screens.push_back(screen->geometry());
    return screens;
}
