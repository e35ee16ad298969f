#include "platform/gui/TextMeasure.h"
#include "platform/gui/QtText.h"

#include <QFontMetrics>
#include <QString>

int FontTextMeasure::TextWidth(const QFont& font, const AnsiString& text) const {
    return QFontMetrics(font).horizontalAdvance(ToQt(text));
}

int FontTextMeasure::TextHeight(const QFont& font) const {
    return QFontMetrics(font).height();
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
