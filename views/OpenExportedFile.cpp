/*
 * Passes a file to the shell and, when that reports failure, shows a translated warning with the
 * file's name filled in.
 */
#include "views/OpenExportedFile.h"

#include "platform/core/Text.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Shell.h"
#include "services/core/Languages.h"

void OpenExportedFile(const AnsiString& file) {
    if (!ShellOpen(file))
        MessageBox(Format(AppLanguages.Text("file.openExported.Failed"), {file}),
                   AppLanguages.Text("file.openExported"), MB_OK | MB_ICONWARNING);
}
