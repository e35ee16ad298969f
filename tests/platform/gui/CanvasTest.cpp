// The canvas draws by the edge rules the controls are written against: rectangles leave out
// their right and bottom edges, lines their end point, text hangs from its top-left corner, and
// nothing lands outside the clip.
#include "platform/gui/Canvas.h"
#include "platform/gui/Colors.h"
#include "platform/gui/Fonts.h"
#include "platform/gui/TextMeasure.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <utility>

namespace {

// The alpha byte is part of the value: reading a pixel of an RGB32 image gives it as FF, so the
// comparisons with this constant hold.
constexpr QRgb White = 0xFFFFFFFF;

// Runs `draw` on a 20 x 20 white image and returns the points it coloured.
std::set<std::pair<int, int>> Painted(const std::function<void(Canvas&)>& draw) {
    QImage image(20, 20, QImage::Format_RGB32);
    image.fill(White);
    {
        // The inner block ends the painter before the image is read; the canvas, which draws
        // through the painter, goes first.
        QPainter painter(&image);
        PainterCanvas canvas(painter, 20, 20);
        draw(canvas);
    }
    // Whatever is not exactly white counts as painted. The set tells where something was drawn but
    // not in which colour, and drawing in white would go unnoticed.
    std::set<std::pair<int, int>> points;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            if (image.pixel(x, y) != White)
                points.insert({x, y});
    return points;
}

// The right and bottom bounds are left out, just as in the rectangles under test, so Block(1, 10,
// 6, 11) is a single row of five points. Reversed bounds give an empty set.
std::set<std::pair<int, int>> Block(int left, int top, int right, int bottom) {
    std::set<std::pair<int, int>> points;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            points.insert({x, y});
    return points;
}

} // namespace

TEST(Canvas, ShapesLeaveOutTheirRightAndBottomEdges) {
    struct Case {
        const char* Name;
        std::function<void(Canvas&)> Draw;
        std::set<std::pair<int, int>> Points;
    };
    // Takes the block that is one point smaller on each side out of the full one. For (2, 2, 8, 6)
    // that is 24 points less 4 x 2, leaving a ring of 16.
    auto outline = [](int l, int t, int r, int b) {
        auto points = Block(l, t, r, b);
        for (auto p : Block(l + 1, t + 1, r - 1, b - 1))
            points.erase(p);
        return points;
    };
    const Case cases[] = {
        {"fill",
         [](Canvas& c) {
             c.SetBrushColor(clRed);
             c.FillRect(Rect(2, 3, 6, 5));
         },
         Block(2, 3, 6, 5)},
        {"rectangle with a solid brush",
         [](Canvas& c) {
             // No point may be missing here: the border and the inside together cover the same
             // area as a plain fill.
             c.SetBrushColor(clRed);
             c.Rectangle(Rect(2, 2, 8, 6));
         },
         Block(2, 2, 8, 6)},
        {"rectangle with a clear brush is an outline",
         [](Canvas& c) {
             c.SetBrushStyle(BrushStyle::Clear);
             c.Rectangle(Rect(2, 2, 8, 6));
         },
         outline(2, 2, 8, 6)},
        {"frame",
         [](Canvas& c) {
             c.SetBrushColor(clBlue);
             c.FrameRect(Rect(1, 1, 5, 4));
         },
         outline(1, 1, 5, 4)},
        {"a clear brush fills nothing",
         [](Canvas& c) {
             c.SetBrushStyle(BrushStyle::Clear);
             c.FillRect(Rect(0, 0, 10, 10));
         },
         {}},
        {"setting the brush colour makes it solid again",
         [](Canvas& c) {
             c.SetBrushStyle(BrushStyle::Clear);
             // The order matters to callers: a clear style chosen before the colour is lost, so an
             // outline needs the style set last.
             c.SetBrushColor(clRed);
             c.FillRect(Rect(0, 0, 2, 2));
         },
         Block(0, 0, 2, 2)},
        {"horizontal line to the right",
         [](Canvas& c) {
             c.MoveTo(1, 10);
             c.LineTo(6, 10);
         },
         Block(1, 10, 6, 11)},
        {"horizontal line to the left",
         [](Canvas& c) {
             // The start point is drawn and the end point is not, whatever the direction. Going
             // left from 6 to 1 colours 2 to 6, while going right from 1 to 6 colours 1 to 5.
             c.MoveTo(6, 10);
             c.LineTo(1, 10);
         },
         Block(2, 10, 7, 11)},
        {"vertical line upwards",
         [](Canvas& c) {
             c.MoveTo(10, 8);
             c.LineTo(10, 3);
         },
         Block(10, 4, 11, 9)},
        {"lines continue from the pen position",
         [](Canvas& c) {
             // LineTo leaves the pen on the end point it did not draw. The corner (3, 0) is
             // therefore coloured by the second line, and (3, 3) stays open for a line that might
             // follow.
             c.MoveTo(0, 0);
             c.LineTo(3, 0);
             c.LineTo(3, 3);
         },
         {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 1}, {3, 2}}},
        {"the clip cuts a fill",
         [](Canvas& c) {
             c.SetClipRect(Rect(0, 0, 5, 5));
             c.SetBrushColor(clRed);
             // Only the overlap of the fill with the clip, from 3 up to 5 both ways, is painted:
             // four points.
             c.FillRect(Rect(3, 3, 10, 10));
         },
         Block(3, 3, 5, 5)},
        {"removing the clip lets everything through",
         [](Canvas& c) {
             c.SetClipRect(Rect(0, 0, 1, 1));
             c.RemoveClip();
             c.SetBrushColor(clRed);
             c.FillRect(Rect(3, 3, 6, 6));
         },
         Block(3, 3, 6, 6)},
        {"a focus mark drawn twice is gone",
         [](Canvas& c) {
             // The second drawing restores the points the first one changed, so a mark can be
             // taken away by drawing it again with the very same rectangle.
             c.DrawFocusRect(Rect(2, 2, 12, 9));
             c.DrawFocusRect(Rect(2, 2, 12, 9));
         },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(c.Points, Painted(c.Draw));
    }
}

TEST(Canvas, AFocusMarkStaysInsideItsRectangle) {
    auto points = Painted([](Canvas& c) { c.DrawFocusRect(Rect(2, 2, 12, 9)); });
    // With no points at all, the loop below would check nothing and the test would pass.
    ASSERT_FALSE(points.empty());
    for (auto [x, y] : points) {
        // The right and bottom bounds, 12 and 9, are left out, so the last column is 11 and the
        // last row is 8.
        EXPECT_TRUE(x == 2 || x == 11 || y == 2 || y == 8) << x << "," << y;
        EXPECT_TRUE(x >= 2 && x < 12 && y >= 2 && y < 9) << x << "," << y;
    }
}

TEST(Canvas, TextHangsFromItsTopLeftCorner) {
    QImage image(60, 40, QImage::Format_RGB32);
    image.fill(White);
    const QFont font = MakeFont("Arial", 10);
    {
        QPainter painter(&image);
        PainterCanvas canvas(painter, 60, 40);
        canvas.Font = font;
        canvas.FontColor = clBlack;
        // With a clear brush only the letters should leave colour, and the bounds measured below
        // are then those of the glyphs.
        canvas.SetBrushStyle(BrushStyle::Clear);
        canvas.TextOut(10, 12, "Hg");
    }
    // Each bound starts at the far end, so the first coloured point replaces it. If nothing is
    // drawn, top stays at 40 and the check against the cap height fails.
    int top = 40, left = 60, bottom = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x)
            if (image.pixel(x, y) != White) {
                top = std::min(top, y);
                left = std::min(left, x);
                bottom = std::max(bottom, y);
            }
    // The capital starts the font's ascent less its cap height below the line's top; how far
    // that is depends on the font.
    const QFontMetricsF metrics(font);
    EXPECT_GE(top, 12);
    // The tolerance leaves room for rounding and for pale points at the edge of a letter, which
    // count as coloured too.
    EXPECT_NEAR(top, 12 + metrics.ascent() - metrics.capHeight(), 1.5);
    EXPECT_GE(left, 10);
    // The g reaches below the baseline, so this also checks that the measured line height has room
    // for descenders.
    EXPECT_LT(bottom, 12 + FontTextMeasure().TextHeight(font));
}

TEST(Canvas, TurnedTextReadsUpwardsFromItsStartPoint) {
    QImage image(40, 60, QImage::Format_RGB32);
    image.fill(White);
    {
        QPainter painter(&image);
        PainterCanvas canvas(painter, 40, 60);
        canvas.Font = MakeFont("Arial", 9);
        canvas.FontColor = clBlack;
        // The angle is in tenths of a degree, counter-clockwise: 900 is a quarter turn.
        canvas.FontEscapement = 900;
        canvas.SetBrushStyle(BrushStyle::Clear);
        canvas.TextOut(5, 50, "Week");
    }
    int top = 60, bottom = 0, left = 40, right = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 40; ++x)
            if (image.pixel(x, y) != White) {
                top = std::min(top, y), bottom = std::max(bottom, y);
                left = std::min(left, x), right = std::max(right, x);
            }
    EXPECT_LE(bottom, 50) << "the text runs up from its start point";
    EXPECT_LT(top, 40);
    // After the turn the height of the line runs to the right of the start point, so nothing may
    // lie left of x 5.
    EXPECT_GE(left, 5);
    EXPECT_LT(right - left, 16) << "the text stands, one line wide";
}

TEST(Canvas, MeasuresTextWithTheCurrentMeasurer) {
    FixedTextMeasure fixed(7, 15);
    // The measurer is shared by the whole program and set by pointer. The old one must be put back
    // before the local one is destroyed, or later measuring would use a dead object.
    TextMeasure* old = SetTextMeasure(&fixed);
    QImage image(10, 10, QImage::Format_RGB32);
    QPainter painter(&image);
    PainterCanvas canvas(painter, 10, 10);
    // The text has four bytes but three characters, which makes 21 pixels.
    EXPECT_EQ(7 * 3, canvas.TextWidth("a\xC3\xA9z")) << "a two-byte character is one character";
    EXPECT_EQ(15, canvas.TextHeight("x"));
    canvas.Font.setBold(true);
    // The fixed measurer adds one pixel a character for bold, and the canvas must pass on a font
    // changed after its creation.
    EXPECT_EQ(8 * 3, canvas.TextWidth("abc"));
    SetTextMeasure(old);
}

TEST(EllipsizedWords, CutsAfterWholeWordsAndKeepsAnIsolatedRunWhole) {
    // 8 pixels a character, a whole UTF-8 sequence (the isolates too) counting as one.
    const FixedTextMeasure measure(8, 16);
    // 27 characters, so it needs 216 pixels.
    const AnsiString span = "13/12/2026 until 19/12/2026";
    // A right-to-left date as one isolated run with a blank inside it, then a word.
    const AnsiString isolated = "\u2068a b\u2069 cdef";
    struct Case {
        const char* Label;
        AnsiString Text;
        int Width;
        AnsiString Shown;
    };
    const Case cases[] = {
        {"fits", span, 27 * 8, span},
        {"one pixel short", span, 27 * 8 - 1, "13/12/2026 until \u2026"},
        {"room for the first date", span, 17 * 8 - 1, "13/12/2026 \u2026"},
        {"no whole word fits", span, 12 * 8 - 1, "\u2026"},
        {"not even the ellipsis", span, 7, ""},
        {"a run fits whole or not at all", isolated, 7 * 8 - 1, "\u2026"},
        {"a run whole", isolated, 10 * 8 - 1, "\u2068a b\u2069 \u2026"},
        {"blanks at the ends and in a row", " ab  cd ", 5 * 8, "ab \u2026"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        EXPECT_EQ(c.Shown, EllipsizedWords(measure, QFont(), c.Text, c.Width));
    }
}

TEST(Canvas, TheClipIsTheSurfaceUntilOneIsSet) {
    QImage image(30, 20, QImage::Format_RGB32);
    QPainter painter(&image);
    PainterCanvas canvas(painter, 30, 20);
    EXPECT_EQ(Rect(0, 0, 30, 20), canvas.ClipRect());
    // Left -5 and right 50 are drawn in to 0 and 30, while 5 and 10 already lie on the surface and
    // stay.
    canvas.SetClipRect(Rect(-5, 5, 50, 10));
    EXPECT_EQ(Rect(0, 5, 30, 10), canvas.ClipRect()) << "limited to the surface";
}

TEST(Colors, NumbersAreBlueGreenRedAndSystemColoursFollowThePalette) {
    EXPECT_EQ(QColor(255, 0, 0), ColorToQColor(clRed));
    // Red sits in the lowest byte: 0x563412 holds red 12, green 34 and blue 56.
    EXPECT_EQ(QColor(0x12, 0x34, 0x56), ColorToQColor(0x563412));
    EXPECT_EQ(0x563412, RgbToColor(0x12, 0x34, 0x56));
    EXPECT_EQ(0x563412, QColorToColor(QColor(0x12, 0x34, 0x56)));
    EXPECT_FALSE(IsSystemColor(clWhite));

    // Each role gets a colour of its own, so a system colour that reads the wrong role is caught.
    // An index that matches no role, such as 99, comes out black.
    QPalette palette;
    palette.setColor(QPalette::Base, QColor(1, 2, 3));
    palette.setColor(QPalette::Text, QColor(4, 5, 6));
    palette.setColor(QPalette::Highlight, QColor(7, 8, 9));
    palette.setColor(QPalette::HighlightedText, QColor(10, 11, 12));
    palette.setColor(QPalette::Button, QColor(13, 14, 15));
    palette.setColor(QPalette::ToolTipBase, QColor(16, 17, 18));
    struct Case {
        TColor Color;
        QColor Expected;
    };
    const Case cases[] = {
        {clWindow, QColor(1, 2, 3)},        {clWindowText, QColor(4, 5, 6)},
        {clHighlight, QColor(7, 8, 9)},     {clHighlightText, QColor(10, 11, 12)},
        {clBtnFace, QColor(13, 14, 15)},    {clInfoBk, QColor(16, 17, 18)},
        {SystemColor(99), QColor(0, 0, 0)},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(IsSystemColor(c.Color));
        EXPECT_EQ(c.Expected, ColorToQColor(c.Color, palette)) << std::hex << c.Color;
    }
}

TEST(Fonts, PointSizesArePixelsAtNinetySixDpi) {
    struct Case {
        int Points, Pixels;
    };
    // A point is 1/72 inch, so the height is points x 96 / 72, rounded to the nearest pixel: 8
    // points give 10.67 and so 11, 10 points give 13.33 and so 13.
    const Case cases[] = {{8, 11}, {9, 12}, {10, 13}, {12, 16}, {14, 19}};
    for (const Case& c : cases)
        EXPECT_EQ(c.Pixels, FontPixelHeight(c.Points)) << c.Points << " pt";

    QFont arial = MakeFont("Arial", 10, true);
    EXPECT_EQ(13, arial.pixelSize());
    EXPECT_TRUE(arial.bold());
    EXPECT_EQ(MakeFont("MS Sans Serif", 10).family(), arial.family())
        << "both fonts the forms name are the same sans-serif face";
}
