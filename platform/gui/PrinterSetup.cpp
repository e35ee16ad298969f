#include "platform/gui/PrinterSetup.h"

#include <QApplication>
#include <QPrintDialog>
#include <QPrinter>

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

bool PrinterSetup(QWidget* parent) {
    if (InstalledHook())
        return InstalledHook()();
    QPrintDialog dialog(&ProgramPrinter(), parent ? parent : QApplication::activeWindow());
    return dialog.exec() == QDialog::Accepted;
}
