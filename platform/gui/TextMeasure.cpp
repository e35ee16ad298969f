#include "platform/gui/TextMeasure.h"
#include "platform/gui/QtText.h"

#include <QFontMetrics>
#include <QString>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <vector>

int TextMeasure::TextHeight(const QFont& font, const AnsiString&) const {
    return TextHeight(font);
}

int FontTextMeasure::TextWidth(const QFont& font, const AnsiString& text) const {
    return QFontMetrics(font).horizontalAdvance(ToQt(text));
}

int FontTextMeasure::TextHeight(const QFont& font) const {
    return QFontMetrics(font).height();
}

int FontTextMeasure::TextHeight(const QFont& font, const AnsiString& text) const {
    const int height = TextHeight(font);
    // Laid out as Qt draws it, each character in the font that has it: the line is as high as
    // the highest of those fonts.
    QTextLayout layout(ToQt(text), font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (!line.isValid()) {
        layout.endLayout();
        return height;
    }
    line.setNumColumns(int(layout.text().size()));
    layout.endLayout();
    // Unrounded on both sides: the line's own height is rounded up to whole pixels.
    const QFontMetricsF metrics(font);
    const qreal more = line.ascent() + line.descent() - (metrics.ascent() + metrics.descent());
    return more > 0.01 ? height + int(std::ceil(more)) : height;
}

int FixedTextMeasure::TextWidth(const QFont& font, const AnsiString& text) const {
    int characters = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) // continuation bytes belong to the character before
            ++characters;
    return characters * (CharWidth + (font.bold() ? 1 : 0));
}

int FixedTextMeasure::TextHeight(const QFont&) const {
    return LineHeight;
}

namespace {
// "…": one narrow character where three dots would take the room of the text they stand for.
const AnsiString Ellipsis = "\xE2\x80\xA6";
} // namespace

AnsiString EllipsizedText(const TextMeasure& measure, const QFont& font, const AnsiString& text,
                          int width) {
    if (measure.TextWidth(font, text) <= width)
        return text;
    QString shown = ToQt(text);
    while (!shown.isEmpty()) {
        // A character outside the basic plane goes whole.
        shown.chop(shown.size() >= 2 && shown.back().isLowSurrogate() ? 2 : 1);
        AnsiString candidate = FromQt(shown) + Ellipsis;
        if (measure.TextWidth(font, candidate) <= width)
            return candidate;
    }
    return "";
}

AnsiString EllipsizedWords(const TextMeasure& measure, const QFont& font, const AnsiString& text,
                           int width) {
    if (measure.TextWidth(font, text) <= width)
        return text;
    const QString whole = ToQt(text);
    // The blanks outside isolated runs, where a cut leaves whole words.
    std::vector<qsizetype> breaks;
    int depth = 0;
    for (qsizetype i = 0; i < whole.size(); ++i) {
        const char16_t c = whole[i].unicode();
        if (c >= 0x2066 && c <= 0x2068)
            ++depth;
        else if (c == 0x2069)
            depth = std::max(0, depth - 1);
        else if (c == u' ' && depth == 0)
            breaks.push_back(i);
    }
    for (auto at = breaks.rbegin(); at != breaks.rend(); ++at) {
        const QString words = whole.left(*at).trimmed();
        if (words.isEmpty())
            continue;
        const AnsiString candidate = FromQt(words) + " " + Ellipsis;
        if (measure.TextWidth(font, candidate) <= width)
            return candidate;
    }
    return measure.TextWidth(font, Ellipsis) <= width ? Ellipsis : AnsiString();
}

namespace {
FontTextMeasure DefaultMeasure;
TextMeasure* Current = &DefaultMeasure;
} // namespace

TextMeasure& CurrentTextMeasure() {
    return *Current;
}

TextMeasure* SetTextMeasure(TextMeasure* measure) {
    TextMeasure* old = Current;
    Current = measure ? measure : &DefaultMeasure;
    return old;
}
