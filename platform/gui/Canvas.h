#pragma once
// A drawing surface with the rules the owner-drawn controls are written against:
// - TextOut puts the top-left corner of the text at the point given;
// - FillRect, FrameRect and Rectangle leave out their right and bottom edges;
// - LineTo draws from the pen position up to, but not including, the end point;
// - the brush turns solid whenever its colour is set, and a clear brush fills nothing;
// - text measurement goes through CurrentTextMeasure(), so layouts can be tested exactly.
// The state (brush, pen, font, clip) lives here; subclasses only put pixels somewhere: on a
// QPainter (PainterCanvas) or into a list for tests.
#include "platform/core/AnsiString.h"
#include "platform/gui/Colors.h"
#include "platform/gui/Rect.h"

#include <QFont>
#include <QImage>

#include <optional>
#include <vector>

enum class BrushStyle { Solid, Clear };

class Canvas {
public:
    explicit Canvas(int width, int height) : SurfaceWidth(width), SurfaceHeight(height) {}
    virtual ~Canvas() = default;
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    int Width() const { return SurfaceWidth; }
    int Height() const { return SurfaceHeight; }

    // Brush: fills rectangles and the background of text while solid.
    TColor BrushColor() const { return Brush; }
    void SetBrushColor(TColor color) {
        Brush = color;
        Style = BrushStyle::Solid;
    }
    BrushStyle GetBrushStyle() const { return Style; }
    void SetBrushStyle(BrushStyle style) { Style = style; }

    // Pen: outlines and lines.
    TColor PenColor = clBlack;
    int PenWidth = 1;
    // Font and text colour.
    QFont Font;
    TColor FontColor = clWindowText;
    // Text direction in tenths of a degree, counter-clockwise around the text's start point
    // (900: reading from bottom to top).
    int FontEscapement = 0;
    // The surface's resolution: a screen's 96, or a printer page's, so painters can size fonts
    // in points (FontPixelHeight).
    int PixelsPerInch = 96;

    void FillRect(const TRect& r);
    // A one-pixel border inside `r` in the brush colour.
    void FrameRect(const TRect& r);
    // Outline with the pen, inside filled with the brush unless it is clear.
    void Rectangle(const TRect& r);
    void Ellipse(const TRect& r);
    void Polygon(const std::vector<TPoint>& points);
    void MoveTo(int x, int y) { PenPos = {x, y}; }
    void LineTo(int x, int y);
    TPoint PenPosition() const { return PenPos; }
    void TextOut(int x, int y, const AnsiString& text);
    // Text at (x, y) clipped to `r`; a solid brush fills `r` first.
    void TextRect(const TRect& r, int x, int y, const AnsiString& text);
    // Text broken into lines that fit the width of `r`, from its top-left corner down, clipped
    // to `r`: lines break at blanks and line feeds, a word wider than `r` is broken between
    // characters, and blanks that start the text are kept. Returns the height of all lines,
    // also of those the clip cut off.
    int DrawTextWrapped(const TRect& r, const AnsiString& text);
    // The dotted rectangle that marks the focused item; drawn inverting, so drawing it twice
    // removes it.
    void DrawFocusRect(const TRect& r);
    // A picture with its top-left corner at (x, y); `imageIndex` tells a recording which entry
    // of an image list it was (-1 for none).
    void Draw(int x, int y, const QImage& image, int imageIndex = -1);

    int TextWidth(const AnsiString& text) const;
    int TextHeight(const AnsiString& text) const;
    // `text` as the lists shorten it to `width` pixels: whole when it fits, else cut after a
    // whole character and ended by "…"; empty when not even "…" fits.
    AnsiString EllipsizedText(const AnsiString& text, int width) const;

    // The clip: drawing outside it changes nothing. Without one the whole surface is the clip.
    TRect ClipRect() const;
    // Replaces the clip by `r` (limited to the surface).
    void SetClipRect(const TRect& r);
    void RemoveClip();
    bool HasClip() const { return Clip.has_value(); }

protected:
    // The primitives, called with the state already decided (colours resolved by the caller
    // through the members above). `r` is never empty.
    virtual void DoFillRect(const TRect& r, TColor color) = 0;
    virtual void DoFrameRect(const TRect& r, TColor color) = 0;
    virtual void DoRectangle(const TRect& r, std::optional<TColor> fill) = 0;
    virtual void DoEllipse(const TRect& r, std::optional<TColor> fill) = 0;
    virtual void DoPolygon(const std::vector<TPoint>& points, std::optional<TColor> fill) = 0;
    virtual void DoLine(TPoint from, TPoint to) = 0;
    virtual void DoText(int x, int y, const AnsiString& text, std::optional<TColor> background,
                        const TRect* clip) = 0;
    virtual void DoFocusRect(const TRect& r) = 0;
    virtual void DoImage(int x, int y, const QImage& image, int imageIndex) = 0;
    virtual void ClipChanged() = 0;

private:
    std::optional<TColor> FillColor() const;

    int SurfaceWidth;
    int SurfaceHeight;
    TColor Brush = clWhite;
    BrushStyle Style = BrushStyle::Solid;
    TPoint PenPos;
    std::optional<TRect> Clip;
};

class QPainter;

// A canvas that draws with a painter that is already active on its device.
class PainterCanvas : public Canvas {
public:
    PainterCanvas(QPainter& painter, int width, int height);

protected:
    void DoFillRect(const TRect& r, TColor color) override;
    void DoFrameRect(const TRect& r, TColor color) override;
    void DoRectangle(const TRect& r, std::optional<TColor> fill) override;
    void DoEllipse(const TRect& r, std::optional<TColor> fill) override;
    void DoPolygon(const std::vector<TPoint>& points, std::optional<TColor> fill) override;
    void DoLine(TPoint from, TPoint to) override;
    void DoText(int x, int y, const AnsiString& text, std::optional<TColor> background,
                const TRect* clip) override;
    void DoFocusRect(const TRect& r) override;
    void DoImage(int x, int y, const QImage& image, int imageIndex) override;
    void ClipChanged() override;

private:
    void UsePen();
    QPainter& Painter;
};
