#pragma once
// The print preview form: a bar with Print, the page buttons with the page line, and the zoom
// buttons above the pages. The opener binds its page painter to PreviewControl, builds the pages
// and shows the form modally; Print sends exactly these pages to the printer the user picks (a
// PDF file where there is none) and closes the form; Escape closes it without printing.
#include "platform/core/AnsiString.h"

#include <QDialog>

class PrintPreviewControl;
class QLabel;
class QPushButton;
class QWidget;

class TPrintPreviewF : public QDialog {
    Q_OBJECT
public:
    explicit TPrintPreviewF(QWidget* owner);

    // The printout's title: in the caption and the name of the print job.
    void SetTitle(const AnsiString& title);
    // Margins of at least half an inch on every side of the pages.
    void SetupDevice();

    void PrintBtnClick();
    void PrevBtnClick();
    void NextBtnClick();
    void ZoomInBtnClick();
    void ZoomOutBtnClick();
    // After every change of the preview and every scroll: the page line and the page buttons.
    void PreviewControlChange();
    // Escape and the close button: Cancel (2), nothing printed.
    void reject() override;

    AnsiString Title;

    QWidget* Panel1;
    QPushButton* PrintBtn;
    QPushButton* PrevBtn;
    QLabel* PageL;
    QPushButton* NextBtn;
    QPushButton* ZoomInBtn;
    QPushButton* ZoomOutBtn;
    PrintPreviewControl* PreviewControl;

protected:
    void resizeEvent(QResizeEvent* event) override;
};
