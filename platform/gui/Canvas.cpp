/*
 * Turns drawing calls into pixels in two layers. Canvas drops calls that would draw nothing, works
 * out fill colours, the pen position and line breaks, and hands the rest to the Do... methods,
 * which PainterCanvas carries out with a QPainter. Pen, brush, font and clip are state kept
 * between calls, so a call draws with whatever was set last. A change of the clip has to be
 * followed by ClipChanged, which carries it over to the painter. Rectangles exclude their right
 * and bottom edges throughout.
 */
#include "platform/gui/Canvas.h"

#include "platform/gui/QtText.h"
#include "platform/gui/TextMeasure.h"

#include <QPainter>
#include <QPolygon>

// No value means that the background stays as it is; shapes then get an outline only, and text is
// drawn without a box behind it.
std::optional<TColor> Canvas::FillColor() const {
    if (Style == BrushStyle::Clear)
        return std::nullopt;
    return Brush;
}

void Canvas::FillRect(const TRect& r) {
    if (Style == BrushStyle::Clear || r.IsEmpty())
        return;
    DoFillRect(r, Brush);
}

void Canvas::FrameRect(const TRect& r) {
    // The frame takes the brush colour, not the pen's, which is why a clear brush draws no frame
    // here while Rectangle still draws its outline.
    if (Style == BrushStyle::Clear || r.IsEmpty())
        return;
    DoFrameRect(r, Brush);
}

void Canvas::Rectangle(const TRect& r) {
    if (r.IsEmpty())
        return;
    DoRectangle(r, FillColor());
}

void Canvas::Ellipse(const TRect& r) {
    if (r.IsEmpty())
        return;
    DoEllipse(r, FillColor());
}

void Canvas::Polygon(const std::vector<TPoint>& points) {
    if (points.size() < 2)
        return;
    DoPolygon(points, FillColor());
}

void Canvas::LineTo(int x, int y) {
    TPoint to{x, y};
    if (!(to == PenPos))
        DoLine(PenPos, to);
    // The position moves even when nothing was drawn. As DoLine leaves out the end pixel of
    // straight lines, the next LineTo starts on that pixel without painting it twice.
    PenPos = to;
}

void Canvas::TextOut(int x, int y, const AnsiString& text) {
    if (text.empty())
        return;
    DoText(x, y, text, FillColor(), nullptr);
}

void Canvas::TextRect(const TRect& r, int x, int y, const AnsiString& text) {
    if (r.IsEmpty())
        return;
    // The whole rectangle is filled, even for an empty text. The text is then drawn without a
    // background of its own and clipped to r.
    if (Style == BrushStyle::Solid)
        DoFillRect(r, Brush);
    if (!text.empty())
        DoText(x, y, text, std::nullopt, &r);
}

namespace {

// The length of the UTF-8 character that starts at `at`, so a break never splits one.
size_t CharLength(const AnsiString& text, size_t at) {
    // Counts the lead byte and the continuation bytes (10xxxxxx) after it: C3 A9 gives 2. The
    // result is at least 1, even at a stray continuation byte, so the loops that use it move
    // forward.
    size_t end = at + 1;
    while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        ++end;
    return end - at;
}

} // namespace

// Splits the text into lines first and draws them afterwards, returning the height of all lines,
// including those below r. An empty r draws nothing but still returns the height for its width.
int Canvas::DrawTextWrapped(const TRect& r, const AnsiString& text) {
    const int width = r.Width();
    std::vector<AnsiString> lines;
    AnsiString line;
    bool lineOpen = false;
    // Appends `word` to the current line or starts a new one for it. Blanks between words
    // stay inside a line and are dropped at a break; blanks that start the text (or one of its
    // lines) are kept, on a line of their own when the word would not fit after them.
    auto place = [&](const AnsiString& blanks, const AnsiString& word) {
        const bool startsLine = !lineOpen;
        lineOpen = true;
        if (line.empty() && !startsLine) {
            // A line that continues a broken one starts with the word.
        } else if (TextWidth(line + blanks + word) <= width) {
            line += blanks;
        } else if (!line.empty() || TextWidth(word) <= width) {
            // With characters one unit wide and a width of 9, "aaaa bbbb cc" reaches this at "cc":
            // the line would be 12 wide, so "aaaa bbbb" is stored and the blank before "cc" is
            // dropped.
            lines.push_back(line.empty() ? blanks : line);
            line.clear();
        } else {
            // The word has to be broken anyway, so its first piece goes right after the leading
            // blanks.
            line += blanks;
        }
        // A word too wide for a line of its own is broken between characters; every line
        // takes at least one character.
        size_t at = 0;
        while (at < word.size()) {
            size_t take = CharLength(word, at);
            // Takes as many whole characters as fit: at a width of 3 units "abcdefgh" becomes
            // "abc", "def" and "gh", and "gh" stays open for the next word.
            while (at + take < word.size() &&
                   TextWidth(line + word.substr(at, take + CharLength(word, at + take))) <= width)
                take += CharLength(word, at + take);
            // Not even one character fits after what the line holds, so the line is stored and the
            // same character is tried again. The line is empty then, so this test fails and the
            // loop cannot hang.
            if (!line.empty() && TextWidth(line + word.substr(at, take)) > width) {
                lines.push_back(line);
                line.clear();
                continue;
            }
            line += word.substr(at, take);
            at += take;
            if (at < word.size()) {
                lines.push_back(line);
                line.clear();
            }
        }
    };
    size_t at = 0;
    AnsiString blanks;
    while (at < text.size()) {
        const char c = text[at];
        if (c == '\r') {
            // Skipped, so that CR LF counts as one line break.
            ++at;
        } else if (c == '\n') {
            // An empty line is stored too, so blank lines keep their height. Blanks waiting before
            // the break are dropped, and the next word counts as the start of a line.
            lines.push_back(line);
            line.clear();
            blanks.clear();
            lineOpen = false;
            ++at;
        } else if (c == ' ' || c == '\t') {
            blanks += c;
            ++at;
        } else {
            size_t end = at;
            while (end < text.size() && text[end] != ' ' && text[end] != '\t' &&
                   text[end] != '\n' && text[end] != '\r')
                ++end;
            place(blanks, text.substr(at, end - at));
            blanks.clear();
            at = end;
        }
    }
    // Text that ends in a line break adds no further line, and an empty text gives a height of 0.
    if (lineOpen || !line.empty() || !blanks.empty())
        lines.push_back(line.empty() ? blanks : line);
    const int lineHeight = TextHeight("X");
    int y = r.Top;
    for (const AnsiString& l : lines) {
        // A line that starts above the bottom edge is drawn and cut off at r. Later ones are
        // skipped, but y still grows for the result.
        if (!r.IsEmpty() && !l.empty() && y < r.Bottom)
            DoText(r.Left, y, l, FillColor(), &r);
        y += lineHeight;
    }
    return y - r.Top;
}

void Canvas::DrawFocusRect(const TRect& r) {
    if (r.IsEmpty())
        return;
    DoFocusRect(r);
}

void Canvas::Draw(int x, int y, const QImage& image, int imageIndex) {
    if (image.isNull())
        return;
    DoImage(x, y, image, imageIndex);
}

AnsiString Canvas::EllipsizedText(const AnsiString& text, int width) const {
    // The leading :: reaches the free function; without it the member of the same name would hide
    // it.
    return ::EllipsizedText(CurrentTextMeasure(), Font, text, width);
}

int Canvas::TextWidth(const AnsiString& text) const {
    return CurrentTextMeasure().TextWidth(Font, text);
}

int Canvas::TextHeight(const AnsiString& text) const {
    return CurrentTextMeasure().TextHeight(Font, text);
}

TRect Canvas::ClipRect() const {
    if (Clip)
        return *Clip;
    return TRect{0, 0, SurfaceWidth, SurfaceHeight};
}

void Canvas::SetClipRect(const TRect& r) {
    // Replaces the former clip instead of narrowing it, and is limited to the surface.
    Clip = r.Intersect(TRect{0, 0, SurfaceWidth, SurfaceHeight});
    ClipChanged();
}

void Canvas::RemoveClip() {
    Clip.reset();
    ClipChanged();
}

namespace {
QRect ToQRect(const TRect& r) {
    // QRect's right() is inclusive, so the exclusive edge becomes its width.
    return QRect(r.Left, r.Top, r.Width(), r.Height());
}
} // namespace

PainterCanvas::PainterCanvas(QPainter& painter, int width, int height)
    : Canvas(width, height), Painter(painter) {}

void PainterCanvas::UsePen() {
    QPen pen(ColorToQColor(PenColor));
    // Qt takes a width of 0 as a cosmetic pen, which stays one pixel wide under any scaling, so
    // smaller widths are raised to 1.
    pen.setWidth(PenWidth < 1 ? 1 : PenWidth);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    Painter.setPen(pen);
}

void PainterCanvas::DoFillRect(const TRect& r, TColor color) {
    Painter.fillRect(ToQRect(r), ColorToQColor(color));
}

void PainterCanvas::DoFrameRect(const TRect& r, TColor color) {
    QColor c = ColorToQColor(color);
    Painter.fillRect(QRect(r.Left, r.Top, r.Width(), 1), c);
    // The edge is exclusive, so the last row inside is Bottom - 1: for rows 0 to 5 that is row 4.
    Painter.fillRect(QRect(r.Left, r.Bottom - 1, r.Width(), 1), c);
    Painter.fillRect(QRect(r.Left, r.Top, 1, r.Height()), c);
    Painter.fillRect(QRect(r.Right - 1, r.Top, 1, r.Height()), c);
}

void PainterCanvas::DoRectangle(const TRect& r, std::optional<TColor> fill) {
    // The fill comes first because it covers the whole rectangle, and the outline is painted over
    // its border.
    if (fill)
        Painter.fillRect(ToQRect(r), ColorToQColor(*fill));
    // The outline runs along the last pixels inside the rectangle.
    QColor c = ColorToQColor(PenColor);
    int w = PenWidth < 1 ? 1 : PenWidth;
    Painter.fillRect(QRect(r.Left, r.Top, r.Width(), w), c);
    Painter.fillRect(QRect(r.Left, r.Bottom - w, r.Width(), w), c);
    Painter.fillRect(QRect(r.Left, r.Top, w, r.Height()), c);
    Painter.fillRect(QRect(r.Right - w, r.Top, w, r.Height()), c);
}

void PainterCanvas::DoEllipse(const TRect& r, std::optional<TColor> fill) {
    UsePen();
    Painter.setBrush(fill ? QBrush(ColorToQColor(*fill)) : QBrush(Qt::NoBrush));
    // QPainter's outline adds the pen width to the size: with a one-pixel pen, a rectangle 10 wide
    // is passed as 9 and covers 10 pixels.
    Painter.drawEllipse(QRect(r.Left, r.Top, r.Width() - 1, r.Height() - 1));
    Painter.setBrush(Qt::NoBrush);
}

void PainterCanvas::DoPolygon(const std::vector<TPoint>& points, std::optional<TColor> fill) {
    QPolygon polygon;
    for (const TPoint& p : points)
        polygon << QPoint(p.X, p.Y);
    UsePen();
    Painter.setBrush(fill ? QBrush(ColorToQColor(*fill)) : QBrush(Qt::NoBrush));
    Painter.drawPolygon(polygon);
    Painter.setBrush(Qt::NoBrush);
}

void PainterCanvas::DoLine(TPoint from, TPoint to) {
    // Straight lines are filled as rectangles so the end pixel is left out exactly.
    QColor c = ColorToQColor(PenColor);
    int w = PenWidth < 1 ? 1 : PenWidth;
    if (from.Y == to.Y) {
        // Going from x = 2 to 6 fills pixels 2 to 5; going back from 6 to 2 fills 3 to 6. The
        // start is painted and the end left out in both directions.
        int left = to.X < from.X ? to.X + 1 : from.X;
        int right = to.X < from.X ? from.X + 1 : to.X;
        // Thick lines are centred on the given row: width 3 covers one row on either side, and
        // width 2 covers the row and the one below.
        Painter.fillRect(QRect(left, from.Y - (w - 1) / 2, right - left, w), c);
        return;
    }
    if (from.X == to.X) {
        int top = to.Y < from.Y ? to.Y + 1 : from.Y;
        int bottom = to.Y < from.Y ? from.Y + 1 : to.Y;
        Painter.fillRect(QRect(from.X - (w - 1) / 2, top, w, bottom - top), c);
        return;
    }
    UsePen();
    Painter.drawLine(QPoint(from.X, from.Y), QPoint(to.X, to.Y));
}

void PainterCanvas::DoText(int x, int y, const AnsiString& text, std::optional<TColor> background,
                           const TRect* clip) {
    QString s = ToQt(text);
    // Font, clip, transformation and pen all change below; restoring them keeps the canvas's own
    // clip and the coordinates of later calls.
    Painter.save();
    Painter.setFont(Font);
    QFontMetrics metrics(Font);
    // Set before the frame is moved and turned, as r is in canvas coordinates. The canvas's clip,
    // if there is one, still applies.
    if (clip)
        Painter.setClipRect(ToQRect(*clip), HasClip() ? Qt::IntersectClip : Qt::ReplaceClip);
    // Drawn at the origin of a frame whose origin is the text's start point, so a turned text
    // turns around that point.
    Painter.translate(x, y);
    if (FontEscapement != 0)
        Painter.rotate(-FontEscapement / 10.0);
    if (background)
        Painter.fillRect(QRect(0, 0, metrics.horizontalAdvance(s), metrics.height()),
                         ColorToQColor(*background));
    Painter.setPen(ColorToQColor(FontColor));
    // QPainter places text by its baseline, so the ascent is added to make y the top of the text.
    Painter.drawText(QPoint(0, metrics.ascent()), s);
    Painter.restore();
}

void PainterCanvas::DoFocusRect(const TRect& r) {
    // Inverting dots, so a second call restores the pixels, as a focus mark must.
    Painter.save();
    // XOR with white flips every colour bit, and flipping twice gives the old value back. No dot
    // may therefore be painted twice within one call.
    Painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    QColor white(255, 255, 255);
    for (int x = r.Left; x < r.Right; x += 2) {
        Painter.fillRect(QRect(x, r.Top, 1, 1), white);
        // In a rectangle one pixel high both rows are the same, and a second dot would cancel the
        // first.
        if (r.Bottom - 1 > r.Top)
            Painter.fillRect(QRect(x, r.Bottom - 1, 1, 1), white);
    }
    // Starts two below the top and stops before the last row, because the corners belong to the
    // rows drawn above.
    for (int y = r.Top + 2; y < r.Bottom - 1; y += 2) {
        Painter.fillRect(QRect(r.Left, y, 1, 1), white);
        if (r.Right - 1 > r.Left)
            Painter.fillRect(QRect(r.Right - 1, y, 1, 1), white);
    }
    Painter.restore();
}

// The image index is not needed for painting the pixels, so it is left unnamed.
void PainterCanvas::DoImage(int x, int y, const QImage& image, int) {
    Painter.drawImage(QPoint(x, y), image);
}

// Without a clip, clipping is switched off altogether instead of being set to the surface's
// rectangle.
void PainterCanvas::ClipChanged() {
    if (HasClip())
        Painter.setClipRect(ToQRect(ClipRect()));
    else
        Painter.setClipping(false);
}
