/*
 * Saves pictures of widgets and examines widget places and pixel colours. SaveScreenshot applies
 * the same pixel probes that tests use, to reject a picture of one plain colour. Its checks are
 * non-fatal, so the picture is returned even after a failure.
 */
#include "tests/support/GuiScreenshot.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QWidget>

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace {

QString OutputFolder() {
    QString folder = qEnvironmentVariable("ZORVIK_TEST_OUTPUT");
    if (folder.isEmpty())
        folder = QDir(QCoreApplication::applicationDirPath()).filePath("../test-output");
    return folder;
}

// An empty area stands for the whole picture, but an area wholly outside it gives an empty
// rectangle, over which the pixel loops do not run.
QRect AreaIn(const QImage& picture, QRect area) {
    return area.isEmpty() ? picture.rect() : area.intersected(picture.rect());
}

} // namespace

QImage SaveScreenshot(QWidget& widget, const QString& name) {
    QApplication::processEvents();
    const QImage picture = widget.grab().toImage();
    const std::string label = name.toStdString();
    EXPECT_TRUE(widget.isVisible()) << label << ": the widget is not shown";
    EXPECT_FALSE(picture.isNull() || picture.rect().isEmpty()) << label << ": the picture is empty";
    // A null picture has already failed above and has no pixels to compare.
    if (!picture.isNull())
        EXPECT_GT(PixelsUnlike(picture, CommonColor(picture)), 0)
            << label << ": the picture is one plain colour";
    // Each picture has a file of its own; a second one of the same name would hide the first.
    static std::set<QString> saved;
    EXPECT_TRUE(saved.insert(name).second) << label << ": a picture of this name was saved before";
    const QString path = QDir(OutputFolder()).filePath(name + ".png");
    // The parent of the full path is created, not just the output folder, because the name may
    // hold a subfolder and saving does not create folders.
    QDir().mkpath(QFileInfo(path).path());
    EXPECT_TRUE(picture.save(path)) << label << ": " << path.toStdString() << " cannot be written";
    return picture;
}

// mapTo needs `shown` to be an ancestor of `inside`; the result is in the coordinates of `shown`.
QRect AreaOf(const QWidget& inside, const QWidget& shown) {
    return QRect(inside.mapTo(&shown, QPoint(0, 0)), inside.size());
}

testing::AssertionResult ShownInside(const QWidget* control, const QWidget& window) {
    if (!control)
        return testing::AssertionFailure() << "there is no such control";
    // The name is read only after the null check, and labels the failures that follow.
    const std::string name = control->objectName().toStdString();
    if (!control->isVisible())
        return testing::AssertionFailure() << name << " is hidden";
    const QRect area = AreaOf(*control, window);
    if (area.isEmpty())
        return testing::AssertionFailure() << name << " has no area";
    // Touching the edge is allowed: in a window 100 wide, a control at x 90 may be 10 wide but not
    // 11.
    if (!window.rect().contains(area))
        return testing::AssertionFailure()
               << name << " at " << area.x() << "," << area.y() << " " << area.width() << "x"
               << area.height() << " reaches outside the window";
    return testing::AssertionSuccess();
}

int PixelsUnlike(const QImage& picture, const QColor& background, QRect area) {
    const QRect inside = AreaIn(picture, area);
    // Only red, green and blue are compared; the mask drops alpha, so 0xFFFFFFFF and 0x00FFFFFF
    // count as equal.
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
    // The map runs in ascending colour value and only a greater count wins, so a tie goes to the
    // lower value: five black and five white pixels give black. With no pixels the result is black
    // too.
    for (const auto& [color, count] : counts)
        if (count > most) {
            best = color;
            most = count;
        }
    return QColor::fromRgb(best);
}
