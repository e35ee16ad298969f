#pragma once
// A print preview: a page painter makes the pages once, in the pixels of a reference printer;
// they are kept as recorded drawings, shown one below the other at a scale, and printed
// unchanged, so the paper shows exactly the pages of the preview.
#include "platform/core/AnsiString.h"
#include "platform/gui/Canvas.h"
#include "platform/gui/Rect.h"

#include <QPicture>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QPainter;
class QPrintPreviewWidget;
class QPrinter;

// A page of the reference printer in its own pixels.
struct PreviewDevice {
    int PixelsPerInch = 0;
    int PageWidth = 0;
    int PageHeight = 0;
    // The margins at the four edges: the printable rectangle is the page less these.
    int OffsetLeft = 0;
    int OffsetTop = 0;
    int OffsetRight = 0;
    int OffsetBottom = 0;
};

class PrintPreviewControl : public QWidget {
    Q_OBJECT
public:
    // The page painter: (sender, page index, canvas, page rectangle, printable rectangle, more
    // pages). The flag is false before each call; the painter sets it to get another page.
    using AddPageEvent =
        std::function<void(QObject* sender, int page, Canvas& canvas, const TRect& pageRect,
                           const TRect& printRect, bool& morePages)>;

    // The reference printer is the one of the printer set-up (ProgramPrinter), with its paper
    // and orientation; DeviceInfo starts with its page and margins.
    explicit PrintPreviewControl(QWidget* parent = nullptr);
    ~PrintPreviewControl() override;

    PreviewDevice DeviceInfo;
    AddPageEvent OnAddPage;
    // Told after the pages, the scale or the page in view changed.
    std::function<void()> OnChange;

    // Makes the pages: OnAddPage is called for page after page until it asks for no more (at
    // most MaxPages, so a painter that never finishes cannot hang the program), then they are
    // shown, the first one in view.
    void Add();
    int PageCount() const { return static_cast<int>(PageList.size()); }
    // The page in view (0 for the first).
    int TopRow() const;
    void SetTopRow(int row);
    // The size of the pages on screen in per cent of their size on paper, 1 to MaxScale.
    int Scale() const { return ScalePercent; }
    void SetScale(int percent);
    // Prints every page onto `printer`, scaled from the reference resolution to the printer's;
    // false when the printer cannot be started.
    bool Print(QPrinter& printer);
    // The reference printer's page set-up, for a printer that is to print these pages.
    void TakePageSetup(QPrinter& printer) const;
    // Draws page `page` so that the reference page covers the painter's device at that device's
    // own resolution (a printer, or an image whose dots per metre are set).
    void DrawPage(QPainter& painter, int page) const;

    static constexpr int MaxScale = 800;
    static constexpr int MaxPages = 10000;

private:
    void PaintPages(QPrinter* printer);
    void DrawPages(QPainter& painter, QPrinter& printer) const;
    void Changed();

    std::unique_ptr<QPrinter> Reference;
    QPrintPreviewWidget* View = nullptr;
    std::vector<QPicture> PageList;
    int ScalePercent = 100;
};
