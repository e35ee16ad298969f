#include "services/core/HelpViewerName.h"

#include <algorithm>

AnsiString HelpViewerPath(const AnsiString& programFolder, const AnsiString& helpFolder) {
    AnsiString folder = programFolder;
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder + helpFolder + "/brelsom";
}

AnsiString HelpViewerInstanceName(const AnsiString& viewerPath) {
    return "One instance of " + ReplaceCharCopy(viewerPath, '/', '.');
}

AnsiString ReplaceCharCopy(const AnsiString& text, char from, char to) {
    AnsiString copy = text;
    std::replace(copy.begin(), copy.end(), from, to);
    return copy;
}
