/*
 * Holds pictures normalised to one size and pixel format and draws them by index.
 * LoadStandardImages walks the names of StandardImageFiles in order and passes each picture
 * through Add, so a name's position becomes its index. Draw fetches through Image, whose null
 * result covers indices outside the list, and greys a copy for disabled pictures.
 */
#include "platform/gui/ImageList.h"

#include "platform/gui/Canvas.h"

#include <QCoreApplication>
#include <QDir>

const std::vector<QString>& StandardImageFiles() {
    // The views rely on these positions: 0 closed folder, 1 clock, 3 open folder, 7 document,
    // 12 and 13 check boxes, 14 task, 18 document with rays; the main window's tool bars 4 plus,
    // 11 chart and 19 filter; 20 disk (save) and 21 printer.
    static const std::vector<QString> files = {
        "00-folder-closed.png", "01-clock.png",        "02-clock-stopped.png", "03-folder-open.png",
        "04-plus.png",          "05-minus.png",        "06-arrow-left.png",    "07-document.png",
        "08-arrow-right.png",   "09-calendar.png",     "10-person.png",        "11-chart.png",
        "12-check-empty.png",   "13-check-ticked.png", "14-task.png",          "15-warning.png",
        "16-star.png",          "17-globe.png",        "18-document-rays.png", "19-filter.png",
        "20-disk.png",          "21-printer.png",
    };
    return files;
}

QString DefaultImageFolder() {
    // Needs the application object to exist, because Qt derives the program's directory from it.
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("images"));
}

int TImageList::Add(const QImage& image) {
    QImage stored = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (stored.width() != Width || stored.height() != Height)
        stored = stored.scaled(Width, Height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    Images.push_back(stored);
    return Count() - 1;
}

QImage TImageList::Image(int index) const {
    if (index < 0 || index >= Count())
        return QImage();
    return Images[size_t(index)];
}

void TImageList::Draw(Canvas& canvas, int x, int y, int index, bool enabled) const {
    QImage image = Image(index);
    if (image.isNull())
        return;
    if (!enabled) {
        // Unpremultiplied pixels are needed here: qGray must see the real colour, not one already
        // darkened by its transparency. The stored picture stays unchanged.
        QImage grey = image.convertToFormat(QImage::Format_ARGB32);
        for (int row = 0; row < grey.height(); ++row) {
            QRgb* line = reinterpret_cast<QRgb*>(grey.scanLine(row));
            for (int col = 0; col < grey.width(); ++col) {
                // Black becomes (0 + 384) / 3 = 128 and white (255 + 384) / 3 = 213; alpha is
                // kept.
                int v = (qGray(line[col]) + 2 * 192) / 3; // lighter grey, like a disabled icon
                line[col] = qRgba(v, v, v, qAlpha(line[col]));
            }
        }
        image = grey;
    }
    canvas.Draw(x, y, image, index);
}

bool TImageList::LoadStandardImages(const QString& folder) {
    Images.clear();
    bool all = true;
    QDir dir(folder);
    for (const QString& name : StandardImageFiles()) {
        QImage image(dir.filePath(name));
        if (image.isNull()) {
            all = false;
            // An empty picture still has to be added, or the icons after it would move down one
            // index.
            image = QImage(Width, Height, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
        }
        Add(image);
    }
    return all;
}
