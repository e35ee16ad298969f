#pragma once
// A push button whose face is a vertical two-colour gradient: HoverColor at the top row, shading
// down towards BackColor at the bottom, with the caption in ForeColor. The home screen's view
// buttons and the start-up window's choice buttons are of this kind. There is no hover effect:
// HoverColor is only the top colour of the gradient.
#include "platform/gui/Colors.h"
#include "platform/gui/Rect.h"

#include <QPushButton>

class Canvas;

class TColorButton : public QPushButton {
    Q_OBJECT
public:
    // The parts of a button's state the face is drawn from.
    enum ItemState : unsigned {
        odsSelected = 0x1, // pressed
        odsDisabled = 0x4,
        odsFocus = 0x10,
    };

    explicit TColorButton(QWidget* parent = nullptr);

    TColor BackColor() const { return Back; }
    TColor ForeColor() const { return Fore; }
    TColor HoverColor() const { return Hover; }
    void SetBackColor(TColor color);
    void SetForeColor(TColor color);
    void SetHoverColor(TColor color);

    // Whether the button is drawn as the dialog's default button (a dark outer frame); it follows
    // the focus and the default property.
    void SetButtonStyle(bool isDefault);
    bool ShowsAsDefault() const { return FocusedDefault; }

    // The state the button is in now, as ItemState bits.
    unsigned CurrentItemState() const;
    // Draws the whole button into `r` for the state given.
    void DrawButton(Canvas& canvas, TRect r, unsigned state);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // Sets a property and repaints the button when it changed.
    template <typename T> void Change(T& field, T value);

    TColor Back = clBtnFace;
    TColor Fore = clBtnText;
    TColor Hover = clBtnFace;
    bool FocusedDefault = false;
};

// One colour channel at `t` (0 at the top row) of the way from `top` to `bottom`, truncated.
int BlendChannel(int bottom, int top, double t);
// Fills `r` row by row from `top` (first row exactly) towards `bottom` (the last row stops one
// step short of it). System colours are resolved to their present values first.
void GradientFill(Canvas& canvas, const TRect& r, TColor bottom, TColor top);
