/*
 * Builds the fonts controls ask for by name and converts point sizes to whole pixels.
 */
#include "platform/gui/Fonts.h"

#include "platform/gui/QtText.h"

int FontPixelHeight(int pointSize) {
    return FontPixelHeight(pointSize, 96);
}

// 11 points at 96 dpi are 14.67 pixels: (1056 + 36) / 72 gives 15, while 10 points, 13.33, give
// 13.
int FontPixelHeight(int pointSize, int pixelsPerInch) {
    // Rounded like the desktop's multiply-then-divide: half a pixel and more rounds up.
    return (pointSize * pixelsPerInch + 36) / 72;
}

QFont MakeFont(const AnsiString& name, int pointSize, bool bold) {
    QFont font;
    if (name == "Arial" || name == "MS Sans Serif" || name.empty())
        font.setFamily(QStringLiteral("Sans Serif"));
    else
        font.setFamily(ToQt(name));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(FontPixelHeight(pointSize));
    font.setBold(bold);
    return font;
}
