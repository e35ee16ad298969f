#pragma once
// A text measurer whose sizes follow the font's size exactly, for layouts whose result depends on
// the font in use (headings, mixed sizes), where FixedTextMeasure would hide a mix-up of fonts.
// At 12 points (16 pixels) it measures like FixedTextMeasure(8, 16).
#include "platform/gui/TextMeasure.h"

#include <QFont>

#include <algorithm>

class SizedTextMeasure : public TextMeasure {
public:
    using TextMeasure::TextHeight;
    // The font's height in pixels at 96 dpi.
    static int PixelSize(const QFont& font) {
        if (font.pixelSize() > 0)
            return font.pixelSize();
        return (std::max(font.pointSize(), 1) * 96 + 36) / 72;
    }
    // Every character (a UTF-8 sequence counts once) is half the pixel size wide; bold adds one.
    int TextWidth(const QFont& font, const AnsiString& text) const override {
        int characters = 0;
        for (unsigned char c : text)
            if ((c & 0xC0) != 0x80)
                ++characters;
        return characters * (PixelSize(font) / 2 + (font.bold() ? 1 : 0));
    }
    // A line is the pixel size high.
    int TextHeight(const QFont& font) const override { return PixelSize(font); }
};

// Measures like FixedTextMeasure(8, 16), but a text with a character outside ASCII is drawn in a
// stand-in font 40 pixels high, as a fallback font for another script may be: for layouts whose
// heights must follow the text they hold, not only the font they were given.
class TallScriptTextMeasure : public FixedTextMeasure {
public:
    static constexpr int ScriptLineHeight = 40;
    using FixedTextMeasure::TextHeight;
    int TextHeight(const QFont& font, const AnsiString& text) const override {
        for (unsigned char c : text)
            if (c >= 0x80)
                return ScriptLineHeight;
        return TextHeight(font);
    }
};

// Puts `Measure` in place for the scope and the previous measurer back at its end.
template <class Measure> class ScopedTextMeasure {
public:
    ScopedTextMeasure() : Old(SetTextMeasure(&Current)) {}
    ~ScopedTextMeasure() { SetTextMeasure(Old); }
    ScopedTextMeasure(const ScopedTextMeasure&) = delete;
    ScopedTextMeasure& operator=(const ScopedTextMeasure&) = delete;

private:
    Measure Current;
    TextMeasure* Old;
};
