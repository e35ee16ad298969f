/*
 * Turns stored colour numbers into Qt colours and back. A number is first tested for the system
 * flag; flagged ones are looked up by role in a palette, the rest are taken apart byte by byte.
 */
#include "platform/gui/Colors.h"

#include <QGuiApplication>

bool IsSystemColor(TColor color) {
    // Compared as unsigned, since flagged numbers are negative as TColor. The whole high byte must
    // be set: 0xFF000005 is a system colour, 0x01000005 is not.
    return (static_cast<std::uint32_t>(color) & 0xFF000000u) == 0xFF000000u;
}

QColor ColorToQColor(TColor color) {
    return ColorToQColor(color, QGuiApplication::palette());
}

QColor ColorToQColor(TColor color, const QPalette& palette) {
    // clNavy, 0x800000, gives red 0, green 0 and blue 128.
    if (!IsSystemColor(color))
        return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
    switch (color) {
    case clWindow:
        return palette.color(QPalette::Active, QPalette::Base);
    case clWindowText:
        return palette.color(QPalette::Active, QPalette::Text);
    case clHighlight:
        return palette.color(QPalette::Active, QPalette::Highlight);
    case clHighlightText:
        return palette.color(QPalette::Active, QPalette::HighlightedText);
    case clBtnFace:
        return palette.color(QPalette::Active, QPalette::Button);
    case clBtnText:
        return palette.color(QPalette::Active, QPalette::ButtonText);
    case clBtnHighlight:
        return palette.color(QPalette::Active, QPalette::Light);
    case clBtnShadow:
        return palette.color(QPalette::Active, QPalette::Mid);
    case clGrayText:
        return palette.color(QPalette::Disabled, QPalette::Text);
    case clInfoBk:
        return palette.color(QPalette::Active, QPalette::ToolTipBase);
    case clInfoText:
        return palette.color(QPalette::Active, QPalette::ToolTipText);
    default:
        return QColor(0, 0, 0);
    }
}

TColor QColorToColor(const QColor& color) {
    return RgbToColor(color.red(), color.green(), color.blue());
}
