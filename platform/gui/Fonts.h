#pragma once
// Fonts by name and point size. The fonts the forms name ("Arial", "MS Sans Serif") are not on
// this desktop; both become the default sans-serif face. Sizes are turned into pixels at 96 dpi
// so a layout does not change with the screen's reported resolution.
#include "platform/core/AnsiString.h"

#include <QFont>

// Pixel height of the characters of a font of `pointSize` points: pointSize * 96 / 72, rounded.
int FontPixelHeight(int pointSize);
// The same on a surface of `pixelsPerInch` (a printer's page): pointSize * pixelsPerInch / 72.
int FontPixelHeight(int pointSize, int pixelsPerInch);
// The font a control asks for by name; unknown names are tried as a family of this desktop and
// fall back to the sans-serif face.
QFont MakeFont(const AnsiString& name, int pointSize, bool bold = false);
