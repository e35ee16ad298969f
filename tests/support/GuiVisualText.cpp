/*
 * Finds the on-screen order of characters by laying the text out with Qt and sorting them by
 * horizontal position. ShowsAsWritten uses this twice, for the whole line and for the part alone,
 * and looks for the second result in the first.
 */
#include "tests/support/GuiVisualText.h"

#include "platform/gui/QtText.h"

#include <QGlyphRun>
#include <QTextLayout>

#include <algorithm>
#include <utility>
#include <vector>

QString VisualText(const QString& text, Qt::LayoutDirection direction) {
    QTextLayout layout(text, QFont());
    QTextOption option;
    option.setTextDirection(direction);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    // The width is huge so that a long text does not wrap: only this one line is created.
    line.setLineWidth(1e6);
    layout.endLayout();
    // Each visible character at the left edge of its glyphs; a ligature's characters share
    // one place and keep their logical order.
    std::vector<std::pair<double, qsizetype>> placed;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A low surrogate is not placed by itself; it is appended with its high half below, so
        // that sorting cannot split the pair.
        if (text[i].category() == QChar::Other_Format || text[i].isLowSurrogate())
            continue;
        double x = 0;
        bool found = false;
        for (const QGlyphRun& run : layout.glyphRuns(int(i), 1))
            for (const QPointF& position : run.positions()) {
                // A character may have several glyphs; the leftmost one decides its place.
                x = found ? std::min(x, position.x()) : position.x();
                found = true;
            }
        // A character without glyphs of its own takes the cursor position instead.
        if (!found)
            x = line.cursorToX(int(i));
        placed.push_back({x, i});
    }
    // Characters 0, 1 and 2 placed at 16, 8 and 0 come out as 2, 1, 0.
    std::stable_sort(placed.begin(), placed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    QString visual;
    for (const auto& [x, i] : placed) {
        visual += text[i];
        if (text[i].isHighSurrogate() && i + 1 < text.size())
            visual += text[i + 1];
    }
    return visual;
}

::testing::AssertionResult ShowsAsWritten(const AnsiString& drawn, const AnsiString& part) {
    const QString shown = VisualText(ToQt(drawn));
    // The part's direction comes from its own text, whereas the drawn line above is laid out left
    // to right.
    const QString written = VisualText(ToQt(part), Qt::LayoutDirectionAuto);
    if (shown.contains(written))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "\"" << drawn << "\" shows as \"" << shown.toStdString() << "\", without \""
           << written.toStdString() << "\" as \"" << part << "\" is written";
}
