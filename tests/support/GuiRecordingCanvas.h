#pragma once
// A canvas that keeps what was drawn instead of drawing it: each operation with its rectangle,
// text, font, colour and the clip in force, so painting code can be tested without fonts or
// pixels. Text sizes come from the current text measurer (use FixedTextMeasure in tests).
#include "platform/gui/Canvas.h"

#include <optional>
#include <vector>

struct CanvasOp {
    enum class Kind {
        FillRect,
        FrameRect,
        Rectangle,
        Ellipse,
        Polygon,
        Line,
        Text,
        FocusRect,
        Image
    };
    Kind Op;
    // Filled or outlined area; for text the box the text covers; for a line (from, to) as
    // (Left, Top) and (Right, Bottom).
    TRect Area;
    AnsiString Text;
    QFont Font;
    // Fill colour for fills, pen colour for outlines and lines, text colour for text.
    TColor Color = clBlack;
    // Inside fill of outlined shapes and the background of text, when the brush was solid.
    std::optional<TColor> Fill;
    // Where drawing could land: the canvas clip (and a text's own clip rectangle).
    TRect Clip;
    int ImageIndex = -1;
    // Text direction in tenths of a degree (0: left to right).
    int Escapement = 0;
    std::vector<TPoint> Points;

    // The part of the area that the clip lets through.
    TRect VisibleArea() const { return Area.Intersect(Clip); }
};

class RecordingCanvas : public Canvas {
public:
    RecordingCanvas(int width, int height) : Canvas(width, height) {}

    std::vector<CanvasOp> Ops;

    // Every operation of one kind, in drawing order.
    std::vector<CanvasOp> OpsOf(CanvasOp::Kind kind) const;
    // The texts drawn, in order.
    std::vector<AnsiString> Texts() const;
    // The first text operation with exactly this text (null when there is none).
    const CanvasOp* FindText(const AnsiString& text) const;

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
    void ClipChanged() override {}

private:
    CanvasOp& Add(CanvasOp::Kind kind, const TRect& area, TColor color);
};
