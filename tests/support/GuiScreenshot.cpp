#include "tests/support/GuiScreenshot.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QWidget>

#include <map>

namespace {

QString OutputFolder() {
    QString folder = qEnvironmentVariable("ZORVIK_TEST_OUTPUT");
    if (folder.isEmpty())
        folder = QDir(QCoreApplication::applicationDirPath()).filePath("../test-output");
    return folder;
}

QRect AreaIn(const QImage& picture, QRect area) {
    return area.isEmpty() ? picture.rect() : area.intersected(picture.rect());
}

} // namespace

QImage SaveScreenshot(QWidget& widget, const QString& name) {
    QApplication::processEvents();
    const QImage picture = widget.grab().toImage();
    const QString path = QDir(OutputFolder()).filePath(name + ".png");
    QDir().mkpath(QFileInfo(path).path());
    picture.save(path);
    return picture;
}

int PixelsUnlike(const QImage& picture, const QColor& background, QRect area) {
    const QRect inside = AreaIn(picture, area);
    const QRgb plain = background.rgb();
    int count = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if ((picture.pixel(x, y) & 0xFFFFFF) != (plain & 0xFFFFFF))
                ++count;
    return count;
}

QColor CommonColor(const QImage& picture, QRect area) {
    const QRect inside = AreaIn(picture, area);
    std::map<QRgb, int> counts;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            ++counts[picture.pixel(x, y) & 0xFFFFFF];
    QRgb best = 0;
    int most = -1;
    for (const auto& [color, count] : counts)
        if (count > most) {
            best = color;
            most = count;
        }
    return QColor::fromRgb(best);
}
