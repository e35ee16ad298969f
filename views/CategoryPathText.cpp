/*
 * Turns categories into path text, built from each category upwards so that the nearest ancestors
 * stay when space runs out. One function handles a single category and also hands back its
 * unshortened path; another shares one line among several categories. The label function uses the
 * second and moves the full paths to the tool tip when something was left out.
 */
#include "views/CategoryPathText.h"

#include "document/Category.h"
#include "platform/gui/QtText.h"
#include "platform/gui/TextMeasure.h"

#include <QFont>
#include <QLabel>

#include <climits>

namespace {

const char* const PathSeparator = " \\ ";

AnsiString JoinEntries(const std::vector<AnsiString>& texts) {
    AnsiString line;
    for (size_t i = 0; i < texts.size(); ++i) {
        if (i > 0)
            line += ", ";
        line += texts[i];
    }
    return line;
}

} // namespace

AnsiString CategoryPathText(const Category* category, const TextMeasure& measure, const QFont& font,
                            int maxWidth, bool& complete, AnsiString& fullPath) {
    AnsiString full;
    AnsiString shown;
    complete = true;
    bool first = true;
    // The root's name is left out unless the category itself is a root.
    for (const Category* level = category; level && (level == category || level->HasParent());
         level = level->GetParent()) {
        const AnsiString previous = shown;
        if (!first)
            full = PathSeparator + full;
        full = level->GetName() + full;
        if (complete)
            shown = full;
        if (measure.TextWidth(font, shown) > maxWidth) {
            // The category's own name stays, ending in "…" where it alone is too wide.
            shown = first ? EllipsizedText(measure, font, shown, maxWidth) : previous;
            complete = false;
        }
        first = false;
    }
    fullPath = full;
    return shown;
}

int CategoryPathWidth(const Category* category, const TextMeasure& measure, const QFont& font) {
    if (!category)
        return 0;
    bool complete = true;
    AnsiString full;
    CategoryPathText(category, measure, font, INT_MAX / 2, complete, full);
    // Measures `full`, not the returned text, so the width limit has no influence here.
    return measure.TextWidth(font, full);
}

AnsiString FitPathsText(const std::vector<Category*>& categories, const TextMeasure* measure,
                        const QFont& font, int maxWidth, bool& complete) {
    const size_t n = categories.size();
    std::vector<AnsiString> texts(n);
    std::vector<const Category*> cursors(n);
    for (size_t i = 0; i < n; ++i) {
        texts[i] = categories[i] ? categories[i]->GetName() : AnsiString(NoCategoryText);
        cursors[i] = categories[i] ? categories[i]->GetParent() : nullptr;
    }
    complete = true;
    bool grew = true;
    while (grew && complete) {
        grew = false;
        for (size_t i = 0; i < n; ++i) {
            const Category* cursor = cursors[i];
            // The root of a system is never shown.
            if (!cursor || !cursor->HasParent())
                continue;
            const AnsiString before = texts[i];
            texts[i] =
                before.empty() ? cursor->GetName() : cursor->GetName() + PathSeparator + before;
            if (measure && measure->TextWidth(font, JoinEntries(texts)) > maxWidth) {
                texts[i] = before;
                complete = false;
                cursors[i] = nullptr;
                continue;
            }
            cursors[i] = cursor->GetParent();
            grew = true;
        }
    }
    return JoinEntries(texts);
}

AnsiString FullPathsText(const std::vector<Category*>& categories) {
    bool complete = true;
    // Without a measure the width test is skipped, so the 0 has no effect.
    return FitPathsText(categories, nullptr, QFont(), 0, complete);
}

void ShowCategoryPath(const std::vector<Category*>& categories, QLabel* label) {
    bool complete = true;
    // Fitted to the label's present width, so a resized label needs another call.
    const AnsiString text = FitPathsText(categories, &CurrentTextMeasure(), label->font(),
                                         label->width() - 2, complete);
    // Category names are the user's own text, never mark-up.
    label->setTextFormat(Qt::PlainText);
    label->setText(ToQt(text));
    // The empty string clears a tool tip left by an earlier call.
    label->setToolTip(complete ? QString() : ToQt(FullPathsText(categories)));
}
