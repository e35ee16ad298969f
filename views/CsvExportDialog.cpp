/*
 * Turns a save dialog, a caller's writer and a yes/no question into one export: the chosen path
 * goes to `write`, which supplies all the content, and then to OpenExportedFile if the user
 * agrees.
 */
#include "views/CsvExportDialog.h"

#include "platform/gui/DialogFolders.h"
#include "platform/gui/Dialogs.h"
#include "services/core/Languages.h"
#include "views/OpenExportedFile.h"

#include <optional>

// Label and pattern each end with a bar, so a further filter can be appended directly.
AnsiString CsvFileFilter() {
    return AppLanguages.Text("file.csv") + " (*.csv)|*.csv|";
}

void ExportCsvWithDialog(QWidget* parent, const AnsiString& filter, const AnsiString& fileName,
                         const std::function<void(const AnsiString&)>& write) {
    FileDialogOptions options;
    options.Filter = filter;
    options.DefaultExt = "csv";
    options.FileName = fileName;
    options.Kind = FileKind::Csv;
    const std::optional<AnsiString> file = SaveFileDialog(options, parent);
    if (!file)
        return;
    write(*file);
    if (MessageBox(AppLanguages.Text("file.csvExport.message"),
                   AppLanguages.Text("file.csvExport.caption"),
                   MB_YESNO | MB_ICONQUESTION) == IDYES)
        OpenExportedFile(*file);
}
