#pragma once
// The CSV export of a list or sheet as the user meets it: a save dialog, the file written, and
// the offer to open it.
#include "platform/core/AnsiString.h"

#include <functional>

class QWidget;

// The save dialog's filter for CSV files, in the user's language.
AnsiString CsvFileFilter();

// Asks where to save (with the dialog's `filter` and the proposed `fileName`, which may be
// empty), writes the file through `write`, then offers to open it. Nothing happens on Cancel.
void ExportCsvWithDialog(QWidget* parent, const AnsiString& filter, const AnsiString& fileName,
                         const std::function<void(const AnsiString&)>& write);
