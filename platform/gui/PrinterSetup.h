#pragma once
// The printer set-up dialog: the user picks the printer and its settings for the printouts of
// this run.
#include <functional>

class QPrinter;
class QWidget;

// True when the user confirmed the dialog. While a hook is installed it answers instead.
bool PrinterSetup(QWidget* parent = nullptr);
// The printer the set-up chose, shared by every printout of the run.
QPrinter& ProgramPrinter();

using PrinterSetupHook = std::function<bool()>;
// Installs `hook` for the whole process (empty: the real dialog again); returns the one replaced.
PrinterSetupHook SetPrinterSetupHook(PrinterSetupHook hook);
