/*
 * Shows the pages of a printout and sends them to a printer the user chooses. The buttons act on
 * PreviewControl, which holds the top page and the scale; PreviewControlChange then reads its
 * state back into the page line and the page buttons. The form closes with IDOK only after Print
 * reports success, and with IDCANCEL through reject. Cancelling the printer choice or a failed
 * print does not reach done, so neither closes the form.
 */
#include "reports/gui/TPrintPreviewF.h"

#include "platform/core/Exception.h"
#include "platform/core/Text.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Hints.h"
#include "platform/gui/PrintPreviewControl.h"
#include "platform/gui/PrinterSetup.h"
#include "platform/gui/Printing.h"
#include "platform/gui/QtText.h"
#include "platform/gui/TApplication.h"
#include "services/core/Languages.h"
#include "services/gui/AppText.h"

#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QStyle>

#include <algorithm>

namespace {

// The preview's first scale, in per cent of the paper size: a whole page fits the form.
constexpr int InitialScale = 41;

} // namespace

TPrintPreviewF::TPrintPreviewF(QWidget* owner) : QDialog(owner) {
    setObjectName("PrintPreviewF");
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMaximizeButtonHint);
    resize(385, 540);

    Panel1 = new QWidget(this);
    Panel1->setObjectName("Panel1");
    PrintBtn = new QPushButton(Panel1);
    PrintBtn->setObjectName("PrintBtn");
    PrintBtn->setGeometry(16, 4, 81, 25);
    PrevBtn = new QPushButton(Panel1);
    PrevBtn->setObjectName("PrevBtn");
    PrevBtn->setGeometry(120, 4, 30, 25);
    PrevBtn->setIcon(style()->standardIcon(QStyle::SP_ArrowLeft));
    PageL = new QLabel(Panel1);
    PageL->setObjectName("PageL");
    PageL->move(156, 9);
    NextBtn = new QPushButton(Panel1);
    NextBtn->setObjectName("NextBtn");
    NextBtn->setGeometry(207, 4, 30, 25);
    NextBtn->setIcon(style()->standardIcon(QStyle::SP_ArrowRight));
    ZoomInBtn = new QPushButton("+", Panel1);
    ZoomInBtn->setObjectName("ZoomInBtn");
    ZoomOutBtn = new QPushButton("-", Panel1);
    ZoomOutBtn->setObjectName("ZoomOutBtn");
    PreviewControl = new PrintPreviewControl(this);
    PreviewControl->setObjectName("PreviewControl");

    setWindowTitle(Tx("Printing.Preview"));
    PrintBtn->setText(Tx("Printing.Print"));
    // These four buttons show only an arrow or a sign, so their meaning is given in hints.
    SetControlHint(PrevBtn, AppLanguages.Text("Printing.Previous"), true);
    SetControlHint(NextBtn, AppLanguages.Text("Printing.Next"), true);
    SetControlHint(ZoomInBtn, AppLanguages.Text("Printing.ZoomIn"), true);
    SetControlHint(ZoomOutBtn, AppLanguages.Text("Printing.ZoomOut"), true);

    connect(PrintBtn, &QPushButton::clicked, this, Guarded([this] { PrintBtnClick(); }));
    connect(PrevBtn, &QPushButton::clicked, this, Guarded([this] { PrevBtnClick(); }));
    connect(NextBtn, &QPushButton::clicked, this, Guarded([this] { NextBtnClick(); }));
    connect(ZoomInBtn, &QPushButton::clicked, this, Guarded([this] { ZoomInBtnClick(); }));
    connect(ZoomOutBtn, &QPushButton::clicked, this, Guarded([this] { ZoomOutBtnClick(); }));
    // Bound only after the page line and the page buttons exist, because the handler writes to
    // them.
    PreviewControl->OnChange = [this] { PreviewControlChange(); };
    PreviewControl->SetScale(InitialScale);

    SetupDevice();
    // Sets the page line and the buttons for the first time, whether or not the calls above
    // reported a change.
    PreviewControlChange();
}

void TPrintPreviewF::SetTitle(const AnsiString& title) {
    Title = title;
    setWindowTitle(ToQt(AppLanguages.Text("Printing.Preview") + " - " + Title));
}

void TPrintPreviewF::SetupDevice() {
    PreviewDevice& device = PreviewControl->DeviceInfo;
    // At 96 pixels per inch this is 48: an offset of 20 is raised to 48 and one of 60 stays. A
    // second call changes nothing more.
    const int halfInch = device.PixelsPerInch / 2;
    for (int* offset :
         {&device.OffsetLeft, &device.OffsetRight, &device.OffsetTop, &device.OffsetBottom})
        *offset = std::max(*offset, halfInch);
}

void TPrintPreviewF::PrintBtnClick() {
    // The printer of the set-up, so its choice holds for every printout of the run.
    QPrinter& printer = ProgramPrinter();
    PreviewControl->TakePageSetup(printer);
    // The job is named by the title alone, without the preview wording of the caption.
    printer.setDocName(ToQt(Title));
    const PrintDialogTexts texts{AppLanguages.Text("Printing.Choose"),
                                 AppLanguages.Text("Printing.PdfTitle"),
                                 AppLanguages.Text("Printing.PdfFilter")};
    // Cancelling the choice keeps the preview open.
    if (!ChoosePrinter(printer, texts, this))
        return;
    // The exception leaves before done, so a failed print is not reported to the opener as IDOK.
    if (!PreviewControl->Print(printer))
        throw Exception(AppLanguages.Text("Printing.Failed"));
    done(IDOK);
}

void TPrintPreviewF::PrevBtnClick() {
    // No limit is checked here: PreviewControlChange disables this button on the first page and
    // the Next button on the last.
    PreviewControl->SetTopRow(PreviewControl->TopRow() - 1);
    PreviewControlChange();
}

void TPrintPreviewF::NextBtnClick() {
    PreviewControl->SetTopRow(PreviewControl->TopRow() + 1);
    PreviewControlChange();
}

void TPrintPreviewF::ZoomInBtnClick() {
    PreviewControl->SetScale(static_cast<int>(PreviewControl->Scale() * 2));
}

void TPrintPreviewF::ZoomOutBtnClick() {
    // The cast drops the fraction, so zooming out and in again need not return to the same scale:
    // 41 goes to 20, and 20 doubled is 40.
    PreviewControl->SetScale(static_cast<int>(PreviewControl->Scale() * 0.5));
}

void TPrintPreviewF::PreviewControlChange() {
    const int top = PreviewControl->TopRow();
    const int pages = PreviewControl->PageCount();
    // TopRow counts from 0 and the page line from 1.
    PageL->setText(ToQt(Format(AppLanguages.Text("Printing.PageOf"), {top + 1, pages})));
    // No layout manages the label, so it has to be fitted to its text again whenever the page
    // numbers get longer.
    PageL->adjustSize();
    PrevBtn->setEnabled(top >= 1);
    // With three pages, top 0 allows only Next, top 1 allows both and top 2 only Previous. Without
    // pages both are disabled.
    NextBtn->setEnabled(top + 1 < pages);
}

void TPrintPreviewF::reject() {
    // QDialog's own reject would end with 0, not with IDCANCEL.
    done(IDCANCEL);
}

void TPrintPreviewF::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    const int w = width();
    Panel1->setGeometry(0, 0, w, 35);
    // The zoom buttons keep their distance from the right edge.
    ZoomInBtn->setGeometry(w - 79, 4, 30, 25);
    ZoomOutBtn->setGeometry(w - 43, 4, 30, 25);
    // The preview fills the form below the 35 pixels of the bar; the limit keeps its height from
    // going negative.
    PreviewControl->setGeometry(0, 35, w, std::max(height() - 35, 0));
}
