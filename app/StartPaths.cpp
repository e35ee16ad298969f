/*
 * Builds instance names from folders and moves a start project's path from the old program folder
 * to the new one.
 */
#include "app/StartPaths.h"

#include "document/ActiveVMem.h"
#include "platform/core/File.h"
#include "services/core/HelpViewerName.h"
#include "services/core/SettingsFolder.h"

#include <algorithm>

AnsiString MainInstanceName() {
    return "ZorvikOI." + FolderLockName(SettingsFolder(), 10);
}

AnsiString HelpViewerInstanceName(const AnsiString& programFolder, const AnsiString& helpFolder) {
    return HelpViewerInstanceName(HelpViewerPath(programFolder, helpFolder));
}

AnsiString RelocatedStartFile(const AnsiString& startFile, const AnsiString& oldFolder,
                              const AnsiString& newFolder) {
    const AnsiString from = WithTrailingSeparator(oldFolder);
    // The trailing separator limits matches to whole folder names: moving /m/a to /n/b turns
    // /m/a/x into /n/b/x but leaves /m/ab/x alone.
    if (from.size() <= 1 || startFile.compare(0, from.size(), from) != 0)
        return startFile;
    return WithTrailingSeparator(newFolder) + startFile.substr(from.size());
}
