#pragma once
// Colour numbers as the program stores them: 0x00BBGGRR (red in the low byte), and the system
// colours, which name a role of the desktop's palette instead of a fixed colour.
#include <QColor>
#include <QPalette>

#include <cstdint>

using TColor = std::int32_t;

constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clGreen = 0x008000;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clNavy = 0x800000;
constexpr TColor clMaroon = 0x000080;

// System colours carry this flag in the high byte and a role index in the low byte.
constexpr TColor SystemColorFlag = static_cast<TColor>(0xFF000000u);
constexpr TColor SystemColor(int index) {
    return static_cast<TColor>(0xFF000000u | static_cast<std::uint32_t>(index));
}
constexpr TColor clWindow = SystemColor(5);
constexpr TColor clWindowText = SystemColor(8);
constexpr TColor clBtnFace = SystemColor(15);
constexpr TColor clBtnShadow = SystemColor(16);
constexpr TColor clGrayText = SystemColor(17);
constexpr TColor clBtnText = SystemColor(18);
constexpr TColor clBtnHighlight = SystemColor(20);
constexpr TColor clHighlight = SystemColor(13);
constexpr TColor clHighlightText = SystemColor(14);
constexpr TColor clInfoText = SystemColor(23);
constexpr TColor clInfoBk = SystemColor(24);

bool IsSystemColor(TColor color);
// 0x00BBGGRR from the three components (each 0..255).
constexpr TColor RgbToColor(int red, int green, int blue) {
    return (red & 0xFF) | ((green & 0xFF) << 8) | ((blue & 0xFF) << 16);
}
// A fixed colour as it is drawn; system colours resolve through `palette` (the application's
// palette when none is given). An unknown system colour resolves to black.
QColor ColorToQColor(TColor color);
QColor ColorToQColor(TColor color, const QPalette& palette);
// The colour number of a Qt colour (alpha is dropped).
TColor QColorToColor(const QColor& color);
