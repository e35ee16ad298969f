#pragma once
// The printer set-up dialog: the user picks the printer and its settings for the printouts of
// this run.
#include "platform/core/AnsiString.h"

#include <functional>

class QPrinter;
class QWidget;

// The dialog's caption and the text of its button that keeps the set-up: it prints nothing, so
// neither may say "Print".
struct PrinterSetupTexts {
    AnsiString Title;
    AnsiString Accept;
};

// True when the user confirmed the dialog. While a hook is installed it answers instead.
bool PrinterSetup(const PrinterSetupTexts& texts, QWidget* parent = nullptr);
// The printer the set-up chose, shared by every printout of the run.
QPrinter& ProgramPrinter();

using PrinterSetupHook = std::function<bool()>;
// Installs `hook` for the whole process (empty: the real dialog again); returns the one replaced.
PrinterSetupHook SetPrinterSetupHook(PrinterSetupHook hook);
