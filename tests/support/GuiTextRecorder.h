#pragma once
// A paint device that draws nothing and keeps the texts painted on it, in the order they were
// painted: what a widget or a page writes, whichever font the machine has.
#include <QPaintDevice>
#include <QPaintEngine>
#include <QSize>

#include <string>
#include <vector>

class TextRecorder : public QPaintDevice {
public:
    TextRecorder(int width, int height);
    ~TextRecorder() override;

    QPaintEngine* paintEngine() const override;
    // Each text item as UTF-8.
    std::vector<std::string> Texts;

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    class Recording : public QPaintEngine {
    public:
        explicit Recording(std::vector<std::string>& texts) : Texts(texts) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override {}
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawImage(const QRectF&, const QImage&, const QRectF&,
                       Qt::ImageConversionFlags) override {}
        void drawRects(const QRectF*, int) override {}
        void drawEllipse(const QRectF&) override {}
        void drawPath(const QPainterPath&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawTextItem(const QPointF&, const QTextItem& item) override;
        Type type() const override { return User; }

    private:
        std::vector<std::string>& Texts;
    };

    QSize Size;
    mutable Recording Engine;
};
