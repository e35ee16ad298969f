#pragma once
// A category shown by its path of names below the root (" \ " between levels), shortened from
// the top end to fit a width so that the category's own name always stays visible; and one
// category per system joined into a line that shares the room among the systems.
#include "document/CategoryPaths.h"
#include "platform/core/AnsiString.h"

#include <vector>

class Category;
class QFont;
class QLabel;
class TextMeasure;

// The longest tail of the path that fits `maxWidth`; at least the category's own name, which
// ends in "…" where it alone is too wide. `complete` tells whether the whole path fitted and
// `fullPath` receives the whole path.
AnsiString CategoryPathText(const Category* category, const TextMeasure& measure, const QFont& font,
                            int maxWidth, bool& complete, AnsiString& fullPath);

// The pixels of the category's whole path as CategoryPathText writes it; 0 for none.
int CategoryPathWidth(const Category* category, const TextMeasure& measure, const QFont& font);

// One entry per system joined by ", ": each starts as the category's name and grows one level up
// per pass, in turns, while the whole line fits. Without a measure nothing is shortened.
AnsiString FitPathsText(const std::vector<Category*>& categories, const TextMeasure* measure,
                        const QFont& font, int maxWidth, bool& complete);
// Every entry's whole path.
AnsiString FullPathsText(const std::vector<Category*>& categories);

// Shows the categories in the label, fitted to its width; a shortened text puts the whole one
// in the label's hint.
void ShowCategoryPath(const std::vector<Category*>& categories, QLabel* label);
