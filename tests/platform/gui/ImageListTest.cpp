// The image list: the program's own icons load by index, draw by index, and a missing file
// keeps the indices of the others.
#include "platform/gui/ImageList.h"
#include "tests/support/GuiRecordingCanvas.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The icons as the build copies them beside the programs.
QString IconFolder() {
    return DefaultImageFolder();
}

} // namespace

TEST(TImageList, LoadsEveryIconOfTheProgramAtSixteenPixels) {
    TImageList images;
    ASSERT_TRUE(images.LoadStandardImages(IconFolder())) << IconFolder().toStdString();
    ASSERT_EQ(22, images.Count());
    for (int i = 0; i < images.Count(); ++i) {
        SCOPED_TRACE(i);
        QImage image = images.Image(i);
        EXPECT_EQ(QSize(16, 16), image.size());
        // Counts the pixels that are not fully transparent, out of 256; a wholly transparent
        // picture would give 0.
        int opaque = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                opaque += qAlpha(image.pixel(x, y)) > 0;
        EXPECT_GT(opaque, 20) << "every icon shows something";
    }
    EXPECT_NE(images.Image(0), images.Image(3)) << "closed and open folders differ";
    EXPECT_NE(images.Image(12), images.Image(13)) << "empty and ticked boxes differ";
}

TEST(TImageList, AMissingFileLeavesAnEmptyPictureInItsPlace) {
    // The folder holds only the clock, so loading reports failure yet still fills all 22 places.
    // If missing files were skipped instead, the clock would slide to index 0.
    QTemporaryDir folder;
    QFile::copy(QDir(IconFolder()).filePath("01-clock.png"),
                QDir(folder.path()).filePath("01-clock.png"));
    TImageList images;
    EXPECT_FALSE(images.LoadStandardImages(folder.path()));
    ASSERT_EQ(22, images.Count());
    EXPECT_EQ(0, qAlpha(images.Image(0).pixel(8, 8)));
    // A list loaded from the full folder supplies the expected clock picture.
    TImageList reference;
    reference.LoadStandardImages(IconFolder());
    EXPECT_EQ(reference.Image(1), images.Image(1)) << "the clock keeps index 1";
}

TEST(TImageList, DrawsByIndexAndIgnoresIndicesOutsideTheList) {
    TImageList images;
    QImage red(16, 16, QImage::Format_ARGB32);
    red.fill(Qt::red);
    images.Add(red);
    images.Add(QImage(32, 32, QImage::Format_ARGB32)); // scaled to fit
    EXPECT_EQ(QSize(16, 16), images.Image(1).size());

    RecordingCanvas canvas(100, 100);
    images.Draw(canvas, 10, 20, 1);
    // The list holds indices 0 and 1, so 2 is the first past the end; neither it nor -1 may record
    // a drawing.
    images.Draw(canvas, 0, 0, 2);
    images.Draw(canvas, 0, 0, -1);
    ASSERT_EQ(1u, canvas.Ops.size());
    EXPECT_EQ(1, canvas.Ops[0].ImageIndex);
    // The area is the given corner plus 16 pixels each way, 10 + 16 = 26 and 20 + 16 = 36,
    // although the picture was added at 32 pixels.
    EXPECT_EQ(Rect(10, 20, 26, 36), canvas.Ops[0].Area);
}
