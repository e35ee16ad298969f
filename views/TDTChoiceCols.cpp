/*
 * Keeps six calendar colours in the form they were given and hands the owner each one as an RGB
 * value resolved under the present palette, so a later SetAllColors resolves the kept system
 * colours afresh.
 */
#include "views/TDTChoiceCols.h"

#include "platform/core/Text.h"
#include "views/TDateTimeChoice.h"

#include <QGuiApplication>

TDTChoiceCols::TDTChoiceCols(TDateTimeChoice* owner) : Owner(owner) {}

QColor TDTChoiceCols::ColorToRGB(TColor color) {
    // Read on each call, so a changed application palette counts from the next call on.
    const QPalette palette = QGuiApplication::palette();
    if (color == clActiveCaption)
        return palette.color(QPalette::Active, QPalette::Highlight);
    if (color == clInactiveCaptionText)
        return palette.color(QPalette::Disabled, QPalette::Text);
    return ColorToQColor(color, palette);
}

void TDTChoiceCols::SetColor(int index, TColor color) {
    if (index < 0 || index >= int(Colors.size()))
        return;
    if (Owner)
        Owner->SetMonthCalColor(index, QColorToColor(ColorToRGB(color)));
    Colors[size_t(index)] = color;
}

TColor TDTChoiceCols::GetColor(int index) const {
    if (index < 0 || index >= int(Colors.size()))
        return clBlack;
    return Colors[size_t(index)];
}

void TDTChoiceCols::SetAllColors() {
    for (int i = 0; i < int(Colors.size()); ++i)
        SetColor(i, Colors[size_t(i)]);
}

// Copying through SetColor passes each colour to this set's own owner; the source's owner is
// neither copied nor told.
void TDTChoiceCols::Assign(const TDTChoiceCols* source) {
    if (!source)
        throw EConvertError(Format("Error assigning %s to %s.", {"nil", "TDTChoiceCols"}));
    for (int i = 0; i < int(Colors.size()); ++i)
        SetColor(i, source->Colors[size_t(i)]);
}
