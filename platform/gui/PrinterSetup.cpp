#include "platform/gui/PrinterSetup.h"

#include "platform/gui/QtText.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>

#include <utility>

namespace {
PrinterSetupHook& InstalledHook() {
    static PrinterSetupHook hook;
    return hook;
}
} // namespace

QPrinter& ProgramPrinter() {
    // At the printer's own resolution: the print preview lays its pages out in these pixels.
    static QPrinter printer(QPrinter::HighResolution);
    return printer;
}

PrinterSetupHook SetPrinterSetupHook(PrinterSetupHook hook) {
    return std::exchange(InstalledHook(), std::move(hook));
}

bool PrinterSetup(const PrinterSetupTexts& texts, QWidget* parent) {
    if (InstalledHook())
        return InstalledHook()();
    // The desktop's print dialog, whose caption and accept button say "Print": here it only
    // stores the choice in the program's printer.
    QPrintDialog dialog(&ProgramPrinter(), parent ? parent : QApplication::activeWindow());
    dialog.setWindowTitle(ToQt(texts.Title));
    if (auto* buttons = dialog.findChild<QDialogButtonBox*>())
        if (QPushButton* accept = buttons->button(QDialogButtonBox::Ok))
            accept->setText(ToQt(texts.Accept));
    return dialog.exec() == QDialog::Accepted;
}
