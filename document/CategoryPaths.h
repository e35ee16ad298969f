#pragma once
// Texts and order of categories that need no measuring: one category per system joined into a
// line, and the order of category paths used to sort rows by category. Fitting a path to a width
// lives with the views (views/CategoryPathText.h).
#include "platform/core/AnsiString.h"

#include <vector>

class Category;

// Shown for a system in which an object has no category.
extern const char* const NoCategoryText;

// The names (not the paths) joined by ", "; a null entry shows as NoCategoryText.
AnsiString CategoryListText(const std::vector<Category*>& categories);

// True when a's path sorts before b's: level by level from the root in the order the categories
// are shown (CategoryShownBefore), and an ancestor before its descendants. A strict weak order.
bool CompareCategoryPaths(Category* a, Category* b);
