/*
 * Points the caller's QPrinter at its output and reports whether the user agreed. ChoosePrinter
 * takes a hook's answer first, then offers the save dialog if no printer is installed, and
 * otherwise the print dialog. A PDF path from the hook or the save dialog ends in PrintIntoPdf.
 */
#include "platform/gui/Printing.h"

#include "platform/gui/DialogFolders.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/QtText.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace {

void PrintIntoPdf(QPrinter& printer, const AnsiString& path) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(ToQt(path));
}

} // namespace

bool ChoosePrinter(QPrinter& printer, const PrintDialogTexts& texts, QWidget* parent) {
    DialogRequest request;
    request.Kind = DialogKind::Print;
    request.Caption = texts.PrintTitle;
    if (auto answer = AnswerFromHook(request)) {
        if (!answer->Result)
            return false;
        // An accepted answer without a path leaves the printer's output as the caller set it.
        if (!answer->Path.empty())
            PrintIntoPdf(printer, answer->Path);
        return true;
    }
    if (QPrinterInfo::availablePrinters().isEmpty())
        return ChoosePdfFile(printer, texts.PdfTitle, texts.PdfFilter, parent);
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(ToQt(texts.PrintTitle));
    return dialog.exec() == QDialog::Accepted;
}

bool ChoosePdfFile(QPrinter& printer, const AnsiString& title, const AnsiString& pdfFilter,
                   QWidget* parent) {
    FileDialogOptions options;
    options.Title = title;
    options.Filter = pdfFilter;
    options.DefaultExt = "pdf";
    options.Kind = FileKind::Pdf;
    const std::optional<AnsiString> file = SaveFileDialog(options, parent);
    // On cancel the printer is still untouched.
    if (!file)
        return false;
    PrintIntoPdf(printer, *file);
    return true;
}
