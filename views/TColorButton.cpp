#include "views/TColorButton.h"

#include "platform/gui/Canvas.h"
#include "platform/gui/QtText.h"

#include <QEvent>
#include <QPainter>

#include <cmath>

namespace {

// The caption without its mnemonic markers: "&&" is a literal ampersand, a single '&' marks the
// next letter and is not drawn.
AnsiString CaptionText(const QString& text) {
    QString shown;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&') && ++i == text.size())
            break;
        shown += text[i];
    }
    return FromQt(shown);
}

TRect Shrunk(const TRect& r, int by) {
    return TRect{r.Left + by, r.Top + by, r.Right - by, r.Bottom - by};
}

TRect Offset(const TRect& r, int by) {
    return TRect{r.Left + by, r.Top + by, r.Right + by, r.Bottom + by};
}

} // namespace

int BlendChannel(int bottom, int top, double t) {
    // The sum lands a hair under a whole number for equal colours (239 * t + (1 - t) * 239 can be
    // 238.9999...); the nudge keeps exact values whole before they are truncated, so a face of one
    // colour stays flat.
    return int(std::trunc(bottom * t + (1 - t) * top + 1e-9));
}

void GradientFill(Canvas& canvas, const TRect& r, TColor bottom, TColor top) {
    if (r.IsEmpty())
        return;
    const QColor b = ColorToQColor(bottom);
    const QColor h = ColorToQColor(top);
    const TColor pen = canvas.PenColor;
    for (int y = r.Top; y < r.Bottom; ++y) {
        const double t = double(y - r.Top) / double(r.Bottom - r.Top);
        canvas.PenColor =
            RgbToColor(BlendChannel(b.red(), h.red(), t), BlendChannel(b.green(), h.green(), t),
                       BlendChannel(b.blue(), h.blue(), t));
        canvas.MoveTo(r.Left, y);
        canvas.LineTo(r.Right, y);
    }
    canvas.PenColor = pen;
}

TColorButton::TColorButton(QWidget* parent) : QPushButton(parent) {}

template <typename T> void TColorButton::Change(T& field, T value) {
    if (field == value)
        return;
    field = value;
    update();
}

void TColorButton::SetBackColor(TColor color) {
    Change(Back, color);
}

void TColorButton::SetForeColor(TColor color) {
    Change(Fore, color);
}

void TColorButton::SetHoverColor(TColor color) {
    Change(Hover, color);
}

void TColorButton::SetButtonStyle(bool isDefault) {
    Change(FocusedDefault, isDefault);
}

unsigned TColorButton::CurrentItemState() const {
    unsigned state = 0;
    if (isDown())
        state |= odsSelected;
    if (hasFocus())
        state |= odsFocus;
    if (!isEnabled())
        state |= odsDisabled;
    return state;
}

void TColorButton::DrawButton(Canvas& canvas, TRect r, unsigned state) {
    const TRect whole = r;
    const bool down = state & odsSelected;
    const bool focused = state & odsFocus;
    const bool disabled = state & odsDisabled;
    // The dark outline of the default button.
    const TColor frameColor = clBlack;

    if (FocusedDefault || focused) {
        canvas.PenColor = frameColor;
        canvas.PenWidth = 1;
        canvas.SetBrushStyle(BrushStyle::Clear);
        canvas.Rectangle(r);
        r = Shrunk(r, 1);
    }
    if (down) {
        canvas.PenColor = clBtnShadow;
        canvas.PenWidth = 1;
        canvas.SetBrushColor(clBtnFace);
        canvas.Rectangle(r);
        r = Shrunk(r, 1);
        r = Offset(r, 1);
    } else {
        // A raised edge two pixels deep: light outside and inside on the top and left, dark on
        // the bottom and right.
        const QPalette& colors = palette();
        const TColor outerDark = QColorToColor(colors.color(QPalette::Shadow));
        const TColor innerLight = QColorToColor(colors.color(QPalette::Midlight));
        auto edge = [&canvas](const TRect& e, TColor light, TColor dark) {
            canvas.PenColor = light;
            canvas.MoveTo(e.Left, e.Bottom - 1);
            canvas.LineTo(e.Left, e.Top);
            canvas.LineTo(e.Right - 1, e.Top);
            canvas.PenColor = dark;
            canvas.MoveTo(e.Left, e.Bottom - 1);
            canvas.LineTo(e.Right - 1, e.Bottom - 1);
            canvas.LineTo(e.Right - 1, e.Top - 1);
        };
        canvas.PenWidth = 1;
        edge(r, clBtnHighlight, outerDark);
        edge(Shrunk(r, 1), innerLight, clBtnShadow);
        r = Shrunk(r, 2);
    }

    GradientFill(canvas, r, Back, Hover);

    const AnsiString caption = CaptionText(text());
    canvas.Font = font();
    canvas.SetBrushStyle(BrushStyle::Clear);
    const int textWidth = canvas.TextWidth(caption);
    const int textHeight = canvas.TextHeight(caption);
    if (disabled) {
        // Measured from the surface's corner, not from the face's, so the greyed caption sits a
        // little up and left of where an enabled one would.
        const int x = (r.Right - r.Left - textWidth) / 2;
        const int y = (r.Bottom - r.Top - textHeight) / 2;
        canvas.FontColor = clBtnHighlight;
        canvas.TextOut(x + 1, y + 1, caption);
        canvas.FontColor = clBtnShadow;
        canvas.TextOut(x, y, caption);
    } else {
        canvas.FontColor = Fore;
        canvas.TextOut(r.Left + (r.Width() - textWidth) / 2, r.Top + (r.Height() - textHeight) / 2,
                       caption);
    }

    if (FocusedDefault && focused) {
        TRect focus = Shrunk(whole, 4);
        if (down)
            focus = Offset(focus, 1);
        canvas.PenColor = frameColor;
        canvas.SetBrushColor(clBtnFace);
        canvas.DrawFocusRect(focus);
    }
}

void TColorButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    PainterCanvas canvas(painter, width(), height());
    DrawButton(canvas, TRect{0, 0, width(), height()}, CurrentItemState());
}

void TColorButton::changeEvent(QEvent* event) {
    QPushButton::changeEvent(event);
    if (event->type() == QEvent::EnabledChange || event->type() == QEvent::FontChange)
        update();
}

void TColorButton::focusInEvent(QFocusEvent* event) {
    QPushButton::focusInEvent(event);
    SetButtonStyle(true);
}

void TColorButton::focusOutEvent(QFocusEvent* event) {
    QPushButton::focusOutEvent(event);
    SetButtonStyle(isDefault());
}
