/*
 * Turns each drawing call into a CanvasOp at the end of Ops, which the query methods then scan in
 * drawing order. The Do methods all go through Add, which copies the font and clip in force at
 * that moment, and then fill in what only their own kind has.
 */
#include "tests/support/GuiRecordingCanvas.h"

std::vector<CanvasOp> RecordingCanvas::OpsOf(CanvasOp::Kind kind) const {
    std::vector<CanvasOp> found;
    for (const CanvasOp& op : Ops)
        if (op.Op == kind)
            found.push_back(op);
    return found;
}

std::vector<AnsiString> RecordingCanvas::Texts() const {
    std::vector<AnsiString> texts;
    for (const CanvasOp& op : Ops)
        if (op.Op == CanvasOp::Kind::Text)
            texts.push_back(op.Text);
    return texts;
}

// The pointer leads into Ops, so further drawing can invalidate it.
const CanvasOp* RecordingCanvas::FindText(const AnsiString& text) const {
    for (const CanvasOp& op : Ops)
        if (op.Op == CanvasOp::Kind::Text && op.Text == text)
            return &op;
    return nullptr;
}

// The reference holds only until the next Add, which may move the vector's elements; callers
// complete their operation at once.
CanvasOp& RecordingCanvas::Add(CanvasOp::Kind kind, const TRect& area, TColor color) {
    CanvasOp op;
    op.Op = kind;
    op.Area = area;
    op.Font = Font;
    op.Color = color;
    op.Clip = ClipRect();
    Ops.push_back(op);
    return Ops.back();
}

void RecordingCanvas::DoFillRect(const TRect& r, TColor color) {
    Add(CanvasOp::Kind::FillRect, r, color);
}

void RecordingCanvas::DoFrameRect(const TRect& r, TColor color) {
    Add(CanvasOp::Kind::FrameRect, r, color);
}

void RecordingCanvas::DoRectangle(const TRect& r, std::optional<TColor> fill) {
    Add(CanvasOp::Kind::Rectangle, r, PenColor).Fill = fill;
}

void RecordingCanvas::DoEllipse(const TRect& r, std::optional<TColor> fill) {
    Add(CanvasOp::Kind::Ellipse, r, PenColor).Fill = fill;
}

// The first point seeds the box, so there must be at least one. Right and Bottom lie one past the
// outermost points: (2,3) and (5,7) give the box 2,3,6,8.
void RecordingCanvas::DoPolygon(const std::vector<TPoint>& points, std::optional<TColor> fill) {
    TRect box{points[0].X, points[0].Y, points[0].X, points[0].Y};
    for (const TPoint& p : points) {
        box.Left = std::min(box.Left, p.X);
        box.Top = std::min(box.Top, p.Y);
        box.Right = std::max(box.Right, p.X + 1);
        box.Bottom = std::max(box.Bottom, p.Y + 1);
    }
    CanvasOp& op = Add(CanvasOp::Kind::Polygon, box, PenColor);
    op.Fill = fill;
    op.Points = points;
}

// The ends are kept in drawing order, so a line drawn leftwards has Left greater than Right.
void RecordingCanvas::DoLine(TPoint from, TPoint to) {
    Add(CanvasOp::Kind::Line, TRect{from.X, from.Y, to.X, to.Y}, PenColor);
}

void RecordingCanvas::DoText(int x, int y, const AnsiString& text, std::optional<TColor> background,
                             const TRect* clip) {
    // The box follows the text measurer: a text measured as 24 by 16 at (10,5) covers 10,5,34,21.
    TRect area{x, y, x + TextWidth(text), y + TextHeight(text)};
    CanvasOp& op = Add(CanvasOp::Kind::Text, area, FontColor);
    op.Text = text;
    op.Fill = background;
    op.Escapement = FontEscapement;
    // A text's own clip can only narrow the canvas clip that Add stored.
    if (clip)
        op.Clip = op.Clip.Intersect(*clip);
}

void RecordingCanvas::DoFocusRect(const TRect& r) {
    Add(CanvasOp::Kind::FocusRect, r, FontColor);
}

void RecordingCanvas::DoImage(int x, int y, const QImage& image, int imageIndex) {
    Add(CanvasOp::Kind::Image, TRect{x, y, x + image.width(), y + image.height()}, clBlack)
        .ImageIndex = imageIndex;
}
