/*
 * Joins category names into one line, and orders two categories by walking their ancestors down
 * from the root to the first level where they differ.
 */
#include "document/CategoryPaths.h"

#include "document/Category.h"
#include "platform/core/Text.h"

#include <algorithm>

const char* const NoCategoryText = "......";

AnsiString CategoryListText(const std::vector<Category*>& categories) {
    AnsiString text;
    for (size_t i = 0; i < categories.size(); ++i) {
        if (i > 0)
            text += ", ";
        text += categories[i] ? categories[i]->GetName() : AnsiString(NoCategoryText);
    }
    return text;
}

bool CompareCategoryPaths(Category* a, Category* b) {
    const int depthA = a->Depth();
    const int depthB = b->Depth();
    const int levels = std::min(depthA, depthB);
    for (int k = 0; k < levels; ++k) {
        const Category* x = a->AncestorAtDepth(k);
        const Category* y = b->AncestorAtDepth(k);
        if (x == y)
            continue;
        // Siblings, or the roots of two systems.
        return CategoryShownBefore(x, y);
    }
    // One category is an ancestor of the other here, so the shallower goes first; comparing a
    // category with itself gives false.
    return depthA < depthB;
}
