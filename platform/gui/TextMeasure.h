#pragma once
// Text measurement behind one interface, so layout code can be tested exactly with a
// fixed-width double instead of the machine's fonts.
#include "platform/core/AnsiString.h"

#include <QFont>

class TextMeasure {
public:
    virtual ~TextMeasure() = default;
    // Width in pixels of `text` (UTF-8) drawn in `font`.
    virtual int TextWidth(const QFont& font, const AnsiString& text) const = 0;
    // Height in pixels of one line of `font`.
    virtual int TextHeight(const QFont& font) const = 0;
    // Height in pixels of the line that draws `text` in `font`: never less than TextHeight(font),
    // more where a stand-in font for characters that `font` lacks (another script) is higher.
    virtual int TextHeight(const QFont& font, const AnsiString& text) const;
};

// Measures with the font's real metrics.
class FontTextMeasure : public TextMeasure {
public:
    int TextWidth(const QFont& font, const AnsiString& text) const override;
    int TextHeight(const QFont& font) const override;
    int TextHeight(const QFont& font, const AnsiString& text) const override;
};

// Every character (a whole UTF-8 sequence counts as one) is `CharWidth` pixels wide and a line is
// `LineHeight` pixels high, whatever the font; bold adds one pixel per character.
class FixedTextMeasure : public TextMeasure {
public:
    explicit FixedTextMeasure(int charWidth = 8, int lineHeight = 16)
        : CharWidth(charWidth), LineHeight(lineHeight) {}
    using TextMeasure::TextHeight;
    int TextWidth(const QFont& font, const AnsiString& text) const override;
    int TextHeight(const QFont& font) const override;

    int CharWidth;
    int LineHeight;
};

// The measurer the program uses; tests may replace it (and must put back the old one).
TextMeasure& CurrentTextMeasure();
TextMeasure* SetTextMeasure(TextMeasure* measure);

// `text` as it fits `width` pixels in `font`: whole, or cut at a character and ended in "…"
// ("" when not even that fits).
AnsiString EllipsizedText(const TextMeasure& measure, const QFont& font, const AnsiString& text,
                          int width);
// `text` as it fits `width` pixels in `font`: whole, or its first words whole and " …" after
// them ("…" alone, or "" when not even that fits). Words are parted by blanks; an isolated run
// (a right-to-left date) is one word whatever it holds. For texts whose cut word would read as
// something else, as the end of a date cut from its front.
AnsiString EllipsizedWords(const TextMeasure& measure, const QFont& font, const AnsiString& text,
                           int width);
