/*
 * Tries the shell first and looks at the kind of link only after a failure, to choose the error
 * text that fits it.
 */
#include "views/OpenRelatedLink.h"

#include "platform/core/Text.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Shell.h"
#include "services/core/Languages.h"

void OpenRelatedLink(const AnsiString& link) {
    if (ShellOpen(link))
        return;
    // The general text is the preset, so a link that could be either kind keeps it.
    const char* key = "file.openRelated.FailedEither";
    switch (KindOfLink(link)) {
    case LinkKind::File:
        key = "file.openRelated.Failed";
        break;
    case LinkKind::WebPage:
        key = "file.openRelated.FailedWeb";
        break;
    case LinkKind::FileOrWebPage:
        break;
    }
    MessageBox(Format(AppLanguages.TextCStr(key), {link}),
               AppLanguages.TextCStr("file.openRelated"), MB_ICONERROR);
}
