#include "app/AppTips.h"

#include "platform/core/DateTime.h"
#include "platform/core/File.h"
#include "services/core/PageFileLookup.h"

#include <cmath>
#include <exception>

AppTips GlobalTips;

void AppTips::Load(const AnsiString& programFolder, const AnsiString& subfolder) {
    Tips.clear();
    TipFolder = WithTrailingSeparator(WithTrailingSeparator(programFolder) + subfolder);
    AnsiString list;
    try {
        list = ReadWholeFile(TipFolder + "tiplist.dat");
    } catch (const std::exception&) {
        // Tips are a nicety: without a readable list there are simply none to show.
    }
    size_t start = 0;
    while (start < list.size()) {
        size_t end = list.find_first_of("\r\n", start);
        if (end == AnsiString::npos)
            end = list.size();
        const AnsiString name = list.substr(start, end - start);
        // Blank lines (a trailing line break, a line left empty) name no tip.
        if (name.find_first_not_of(" \t") != AnsiString::npos)
            Tips.push_back(name);
        start = end + 1;
    }
    if (State.CurrentTip >= static_cast<int>(Tips.size()))
        State.CurrentTip = 0;
}

void AppTips::KeepIndexInList() {
    if (State.CurrentTip < 0 || State.CurrentTip >= static_cast<int>(Tips.size()))
        State.CurrentTip = 0;
}

AnsiString AppTips::CurrentTipFile() {
    State.LastShownDay = Now();
    KeepIndexInList();
    if (Tips.empty())
        return AnsiString();
    // Like a page's links, a tip may name only files inside the tip folder.
    return ResolvePageFile(TipFolder, Tips[static_cast<size_t>(State.CurrentTip)]);
}

void AppTips::Next() {
    ++State.CurrentTip;
    KeepIndexInList();
}

bool AppTips::ShouldShow() const {
    if (!State.ShowAtStart || Tips.empty())
        return false;
    return std::trunc(State.LastShownDay) != std::trunc(Now());
}

void AppTips::DueAgain() {
    State.LastShownDay = Now() - 1;
}
