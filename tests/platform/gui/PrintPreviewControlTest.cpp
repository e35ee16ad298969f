// The print preview's pages land on any device at the size and place they were drawn at on the
// reference printer: shapes and text alike, whatever the device's resolution.
#include "platform/gui/PrintPreviewControl.h"
#include "platform/gui/Fonts.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

namespace {

// The smallest rectangle holding every dark pixel of `area`.
QRect Ink(const QImage& image, QRect area) {
    area &= image.rect();
    int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (qGray(image.pixel(x, y)) < 128) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

} // namespace

TEST(PrintPreviewPages, APageIsDrawnAtItsPlaceAndSizeOnADeviceOfAnotherResolution) {
    PrintPreviewControl control;
    const PreviewDevice device = control.DeviceInfo;
    const int inch = device.PixelsPerInch;
    ASSERT_GT(inch, 0);
    control.OnAddPage = [&](QObject*, int page, Canvas& canvas, const TRect&,
                            const TRect& printRect, bool& more) {
        // A square inch at the corner of the printable area, and half-inch letters two inches
        // further in.
        canvas.SetBrushColor(clBlack);
        canvas.FillRect(
            Rect(printRect.Left, printRect.Top, printRect.Left + inch, printRect.Top + inch));
        QFont font = MakeFont("Arial", 10);
        font.setPixelSize(inch / 2);
        canvas.Font = font;
        canvas.FontColor = clBlack;
        canvas.SetBrushStyle(BrushStyle::Clear);
        canvas.TextOut(printRect.Left + 2 * inch, printRect.Top + 2 * inch, "HHHH");
        more = page == 0;
    };
    control.Add();
    ASSERT_EQ(2, control.PageCount());

    // The second page on an image of 50 dots per inch.
    const int dpi = 50;
    const double k = double(dpi) / inch;
    QImage image(int(device.PageWidth * k), int(device.PageHeight * k), QImage::Format_RGB32);
    image.setDotsPerMeterX(qRound(dpi / 0.0254));
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        control.DrawPage(painter, 1);
    }
    const QPoint corner(qRound(device.OffsetLeft * k), qRound(device.OffsetTop * k));
    const QRect square = Ink(image, QRect(corner - QPoint(5, 5), QSize(dpi + 10, dpi + 10)));
    EXPECT_LE((square.topLeft() - corner).manhattanLength(), 2);
    EXPECT_NEAR(dpi, square.width(), 2);
    EXPECT_NEAR(dpi, square.height(), 2);

    // The letters: about a third of an inch high (a capital of a half-inch font), where they were
    // put, and nothing drawn anywhere else.
    const QRect textArea(corner + QPoint(2 * dpi - 5, 2 * dpi - 5), QSize(4 * dpi, dpi));
    const QRect letters = Ink(image, textArea);
    ASSERT_FALSE(letters.isNull()) << "no text where it was drawn";
    EXPECT_GT(letters.height(), dpi / 5);
    EXPECT_LT(letters.height(), dpi / 2);
    EXPECT_GT(letters.width(), dpi / 2);
    QImage rest = image;
    QPainter(&rest).fillRect(square, Qt::white);
    QPainter(&rest).fillRect(letters, Qt::white);
    EXPECT_TRUE(Ink(rest, rest.rect()).isNull()) << "something was drawn elsewhere";
}
