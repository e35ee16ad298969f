#pragma once
// A list of small pictures of one size (16 x 16), drawn by index. The program's own icons are PNG
// files under images/ beside the program; StandardImageFiles names them in index order.
#include <QImage>
#include <QString>

#include <vector>

class Canvas;

// Indices of the program's icons, in the order of StandardImageFiles.
enum StandardImage : int {
    ImageFolderClosed = 0,
    ImageClock = 1,
    ImageClockStopped = 2,
    ImageFolderOpen = 3,
    ImagePlus = 4,
    ImageMinus = 5,
    ImageArrowLeft = 6,
    ImageDocument = 7,
    ImageArrowRight = 8,
    ImageCalendar = 9,
    ImagePerson = 10,
    ImageChart = 11,
    ImageTaskToDo = 12,
    ImageTaskDone = 13,
    ImageTask = 14,
    ImageWarning = 15,
    ImageStar = 16,
    ImageGlobe = 17,
    ImageDocumentHover = 18,
    ImageFilter = 19,
    ImageDisk = 20,
    ImagePrinter = 21,
};

class TImageList {
public:
    explicit TImageList(int width = 16, int height = 16) : Width(width), Height(height) {}

    // Appends `image`, scaled to the list's size when it has another; returns its index.
    int Add(const QImage& image);
    int Count() const { return int(Images.size()); }
    // The picture at `index` (a null image when there is none).
    QImage Image(int index) const;
    void Clear() { Images.clear(); }
    // Draws picture `index` with its top-left corner at (x, y); a disabled picture is drawn
    // greyed. An index outside the list draws nothing.
    void Draw(Canvas& canvas, int x, int y, int index, bool enabled = true) const;

    // Replaces the content with the program's icons from `folder`. A file that is missing or
    // unreadable leaves a transparent picture in its place (the indices stay as documented) and
    // makes the result false.
    bool LoadStandardImages(const QString& folder);

    int Width;
    int Height;

private:
    std::vector<QImage> Images;
};

// File names of the program's icons; the position in this list is the image index.
const std::vector<QString>& StandardImageFiles();
// images/ beside the running program.
QString DefaultImageFolder();
