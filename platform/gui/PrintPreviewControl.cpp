/*
 * Records pages once as QPicture drawings and replays them on screen and on paper. The constructor
 * copies the set-up printer's choices into the reference printer and derives DeviceInfo from it.
 * Add has OnAddPage draw into PageList and refreshes the view, whose paintRequested signal leads
 * to PaintPages; Print sends the same recordings through DrawPages to the caller's printer.
 * OnAddPage must be set before Add, and a change in what it draws shows only after another Add.
 */
#include "platform/gui/PrintPreviewControl.h"

#include "platform/gui/PrinterSetup.h"

#include <QAbstractScrollArea>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

PrintPreviewControl::PrintPreviewControl(QWidget* parent)
    : QWidget(parent), Reference(std::make_unique<QPrinter>(QPrinter::HighResolution)) {
    // The pages are made for the printer, paper and orientation of the printer set-up.
    const QPrinter& chosen = ProgramPrinter();
    if (chosen.outputFormat() == QPrinter::PdfFormat)
        Reference->setOutputFormat(QPrinter::PdfFormat);
    else
        Reference->setPrinterName(chosen.printerName());
    Reference->setPageLayout(chosen.pageLayout());
    // Pages are painted from the paper's corner; the margins are the painter's business.
    Reference->setFullPage(true);
    const int dpi = Reference->resolution();
    const QPageLayout layout = Reference->pageLayout();
    const QRect page = layout.fullRectPixels(dpi);
    const QRect printable = layout.paintRectPixels(dpi);
    DeviceInfo.PixelsPerInch = dpi;
    DeviceInfo.PageWidth = page.width();
    DeviceInfo.PageHeight = page.height();
    // QRect's right and bottom are the last pixel inside, so like edges are subtracted: a page
    // over columns 0 to 999 with a printable 50 to 949 gives 50 on both sides.
    DeviceInfo.OffsetLeft = printable.left() - page.left();
    DeviceInfo.OffsetTop = printable.top() - page.top();
    DeviceInfo.OffsetRight = page.right() - printable.right();
    DeviceInfo.OffsetBottom = page.bottom() - printable.bottom();

    View = new QPrintPreviewWidget(Reference.get(), this);
    View->setObjectName("PreviewPages");
    View->setViewMode(QPrintPreviewWidget::SinglePageView);
    auto* layoutBox = new QVBoxLayout(this);
    layoutBox->setContentsMargins(0, 0, 0, 0);
    layoutBox->addWidget(View);
    connect(View, &QPrintPreviewWidget::paintRequested, this,
            [this](QPrinter* printer) { PaintPages(printer); });
    connect(View, &QPrintPreviewWidget::previewChanged, this, [this] { Changed(); });
    // Scrolling brings another page into view.
    if (auto* area = View->findChild<QAbstractScrollArea*>())
        connect(area->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { Changed(); });
    SetScale(ScalePercent);
}

PrintPreviewControl::~PrintPreviewControl() {
    // The view paints on the reference printer: it goes first.
    delete View;
}

void PrintPreviewControl::Add() {
    PageList.clear();
    const TRect pageRect = Rect(0, 0, DeviceInfo.PageWidth, DeviceInfo.PageHeight);
    const TRect printRect = Rect(DeviceInfo.OffsetLeft, DeviceInfo.OffsetTop,
                                 DeviceInfo.PageWidth - DeviceInfo.OffsetRight,
                                 DeviceInfo.PageHeight - DeviceInfo.OffsetBottom);
    bool more = true;
    while (more && PageCount() < MaxPages) {
        more = false;
        QPicture page;
        QPainter painter(&page);
        PainterCanvas canvas(painter, DeviceInfo.PageWidth, DeviceInfo.PageHeight);
        canvas.PixelsPerInch = DeviceInfo.PixelsPerInch;
        // Without a page painter the flag stays false, and the result is one blank page.
        if (OnAddPage)
            OnAddPage(this, PageCount(), canvas, pageRect, printRect, more);
        // Ends the recording before the picture is moved away from under its painter.
        painter.end();
        PageList.push_back(std::move(page));
    }
    // Needs the full PageList, because repainting the preview reads it.
    View->updatePreview();
    SetTopRow(0);
    Changed();
}

int PrintPreviewControl::TopRow() const {
    return std::max(View->currentPage() - 1, 0);
}

void PrintPreviewControl::SetTopRow(int row) {
    // The view counts pages from 1. With three pages, row 5 is held at 2 and shows page 3; with
    // none, the inner max keeps the upper bound at 0.
    View->setCurrentPage(std::clamp(row, 0, std::max(PageCount() - 1, 0)) + 1);
    Changed();
}

void PrintPreviewControl::SetScale(int percent) {
    // 1000 is held at 800, a zoom factor of 8.0.
    ScalePercent = std::clamp(percent, 1, MaxScale);
    View->setZoomMode(QPrintPreviewWidget::CustomZoom);
    View->setZoomFactor(ScalePercent / 100.0);
    Changed();
}

// Print does not call this, so the caller settles paper and orientation beforehand.
void PrintPreviewControl::TakePageSetup(QPrinter& printer) const {
    printer.setPageLayout(Reference->pageLayout());
}

bool PrintPreviewControl::Print(QPrinter& printer) {
    // Puts the origin at the paper's corner, as on the reference printer; otherwise the margins
    // would shift every page.
    printer.setFullPage(true);
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    DrawPages(painter, printer);
    return painter.end();
}

void PrintPreviewControl::PaintPages(QPrinter* printer) {
    if (PageList.empty())
        return;
    QPainter painter(printer);
    DrawPages(painter, *printer);
}

void PrintPreviewControl::DrawPages(QPainter& painter, QPrinter& printer) const {
    for (int i = 0; i < PageCount(); ++i) {
        // A started printer is already on its first page, so a break is due only between pages.
        if (i > 0)
            printer.newPage();
        DrawPage(painter, i);
    }
}

void PrintPreviewControl::DrawPage(QPainter& painter, int page) const {
    const QPicture& picture = PageList.at(size_t(page));
    // Playing a picture scales it from the picture's own resolution to the device's; the pages
    // are drawn in the reference printer's pixels, so that scale is replaced by
    // reference-to-device.
    const double scaleX = double(picture.logicalDpiX()) / DeviceInfo.PixelsPerInch;
    const double scaleY = double(picture.logicalDpiY()) / DeviceInfo.PixelsPerInch;
    painter.save();
    // For a 96 dpi picture and a 1200 dpi reference the factor is 0.08; playing it on a 600 dpi
    // printer multiplies by 600/96 = 6.25, which gives 0.5, or 600/1200.
    painter.scale(scaleX, scaleY);
    painter.drawPicture(0, 0, picture);
    painter.restore();
}

void PrintPreviewControl::Changed() {
    if (OnChange)
        OnChange();
}
