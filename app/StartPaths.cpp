#include "app/StartPaths.h"

#include "document/ActiveVMem.h"
#include "services/core/SettingsFolder.h"

#include <algorithm>

namespace {
AnsiString WithSeparator(AnsiString folder) {
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder;
}
} // namespace

AnsiString MainInstanceName() {
    return "ZorvikOI." + FolderLockName(SettingsFolder(), 10);
}

AnsiString HelpViewerInstanceName(const AnsiString& programFolder, const AnsiString& helpFolder) {
    AnsiString path = WithSeparator(programFolder) + helpFolder + "/brelsom";
    std::replace(path.begin(), path.end(), '/', '.');
    return "One instance of " + path;
}

AnsiString RelocatedStartFile(const AnsiString& startFile, const AnsiString& oldFolder,
                              const AnsiString& newFolder) {
    const AnsiString from = WithSeparator(oldFolder);
    if (from.size() <= 1 || startFile.compare(0, from.size(), from) != 0)
        return startFile;
    return WithSeparator(newFolder) + startFile.substr(from.size());
}
