/*
 * Builds the help viewer's path and derives the instance name from it: "/opt/hlp/brelsom" gives
 * "One instance of .opt.hlp.brelsom".
 */
#include "services/core/HelpViewerName.h"

#include "platform/core/File.h"

#include <algorithm>

AnsiString HelpViewerPath(const AnsiString& programFolder, const AnsiString& helpFolder) {
    return WithTrailingSeparator(programFolder) + helpFolder + "/brelsom";
}

AnsiString HelpViewerInstanceName(const AnsiString& viewerPath) {
    return "One instance of " + ReplaceCharCopy(viewerPath, '/', '.');
}

AnsiString ReplaceCharCopy(const AnsiString& text, char from, char to) {
    // Works on a copy, so the caller's path stays usable as a path.
    AnsiString copy = text;
    std::replace(copy.begin(), copy.end(), from, to);
    return copy;
}
