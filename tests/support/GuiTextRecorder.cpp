/*
 * Gives painters an engine that ignores shapes and appends each text item to Texts, while metric
 * describes a 96 dpi device.
 */
#include "tests/support/GuiTextRecorder.h"

#include <climits>

// Engine keeps a reference to Texts, which is declared earlier and so outlives it.
TextRecorder::TextRecorder(int width, int height) : Size(width, height), Engine(Texts) {}

TextRecorder::~TextRecorder() = default;

QPaintEngine* TextRecorder::paintEngine() const {
    return &Engine;
}

int TextRecorder::metric(PaintDeviceMetric metric) const {
    switch (metric) {
    case PdmWidth:
        return Size.width();
    case PdmHeight:
        return Size.height();
    case PdmWidthMM:
        // 96 pixels are 25.4 mm, so 960 pixels give 254; fractions are cut off.
        return Size.width() * 254 / 960;
    case PdmHeightMM:
        return Size.height() * 254 / 960;
    case PdmNumColors:
        return INT_MAX;
    case PdmDepth:
        return 32;
    case PdmDevicePixelRatio:
        return 1;
    case PdmDevicePixelRatioScaled:
        return int(devicePixelRatioFScale());
    default: // the resolutions
        return 96;
    }
}

void TextRecorder::Recording::drawTextItem(const QPointF&, const QTextItem& item) {
    Texts.push_back(item.text().toStdString());
}
