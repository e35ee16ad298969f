#pragma once
// Where a print job goes. With printers installed the desktop's print dialog picks one; without
// any, the job becomes a PDF file that the user names in a save dialog. Both ask the installed
// DialogAnswerer first (platform/gui/Dialogs.h), so tests never wait on them.
#include "platform/core/AnsiString.h"

class QPrinter;
class QWidget;

// The captions and the PDF filter ("Description|*.pdf") of the dialogs.
struct PrintDialogTexts {
    AnsiString PrintTitle;
    AnsiString PdfTitle;
    AnsiString PdfFilter;
};

// Sets `printer` up for the user's choice: a printer, or a PDF file. False when the user
// cancels.
bool ChoosePrinter(QPrinter& printer, const PrintDialogTexts& texts, QWidget* parent = nullptr);
// Makes `printer` write a PDF file chosen in the save dialog; false on cancel.
bool ChoosePdfFile(QPrinter& printer, const AnsiString& title, const AnsiString& pdfFilter,
                   QWidget* parent = nullptr);
