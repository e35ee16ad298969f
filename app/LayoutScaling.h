#pragma once
// The arithmetic of the main window's split layout: how stored panel heights and list widths
// follow the window's size, and how the per-category-system layout blocks are regrouped when the
// number of category systems changes. Kept apart from the window so it can be checked by table.
#include "services/core/Block.h"

#include <QRect>

#include <optional>
#include <vector>

// Pixels that side-by-side lists do not share out: 5 per splitter between them. The lists touch
// the splitters and their parent's edges, so the stored widths and this add up to the width they
// were taken at; any other figure would scale them at every showing of their view.
int FixedWidthOf(int listCount);

// The upper panel's height for the available height, given the reference height at which the
// wanted height was taken: rounded to the nearest pixel, at most available - 20, never below 0.
// Nothing (keep the height) when the available height is 100 or less, or nothing is stored.
std::optional<int> ScaledUpperHeight(int available, int referenceHeight, int wanted);

// The widths of side-by-side lists for the client width, each stored width scaled by the space
// left beside the fixed parts now and at the reference width. Nothing (keep the widths) when the
// reference leaves no space beside the fixed parts, so a stored layout of all zero widths never
// divides by zero; a window narrower than its fixed parts gives widths of 0.
std::optional<std::vector<int>> ScaledWidths(const std::vector<int>& storedWidths, int clientWidth,
                                             int referenceWidth);

// Whether a stored split is usable: a reference height and width of at least 50 and an upper
// height of at least 1 pixel that leaves at least 5 pixels below it. Otherwise the default
// split is taken.
bool StoredSplitUsable(int upperHeight, int referenceHeight, int referenceWidth);

// The default upper height: five eighths of the available height.
int DefaultUpperHeight(int available);

// Regroups the layout blocks made for `oldCount` category systems for `newCount`: the two
// per-system groups (at slot 0 and at slot newCount + 3) are emptied and shrink or grow by the
// difference, so the other lists keep their layouts. An `oldCount` below 1 (unknown) drops every
// block. Nothing changes when the counts are equal.
void AdjustLayoutBlockGroups(std::vector<Block>& blocks, int oldCount, int newCount);
// One group of the above, starting at slot `first`.
void ResizeLayoutBlockGroup(std::vector<Block>& blocks, int first, int oldCount, int newCount);

// Whether stored window bounds can be applied: a real size, and the whole window on one of the
// screens there are now. Bounds of a monitor that is gone, or left at -1, are not applied.
bool BoundsFitScreens(const QRect& bounds, const std::vector<QRect>& screens);
// The geometry of every screen there is now.
std::vector<QRect> ScreenGeometries();
