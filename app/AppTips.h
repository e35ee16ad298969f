#pragma once
// The tips of the day: the list of tip pages of one language ("tiplist.dat" in the tip folder),
// which tip comes next, when one was last shown and whether they are wanted at start. The state
// is kept in "settings.dat" between runs.
#include "platform/core/AnsiString.h"
#include "services/core/MainWindowSettings.h"

#include <vector>

class AppTips {
public:
    // Reads the tip list of `programFolder` + `subfolder` ("tip", or "tip" + a language's
    // abbreviation). A list that is missing, unreadable or empty leaves no tips; nothing else
    // changes. A stored index beyond the list goes back to the first tip.
    void Load(const AnsiString& programFolder, const AnsiString& subfolder);
    // The full path of the tip to show (empty when there are none); notes that a tip was shown
    // now.
    AnsiString CurrentTipFile();
    // Moves on to the next tip, from the last back to the first.
    void Next();
    // Whether a tip is due at this start: tips are wanted, there are some, and none was shown
    // yet today.
    bool ShouldShow() const;
    // Makes the tips due again at the next start (a tip counts as shown yesterday).
    void DueAgain();

    // Tip page file names relative to TipFolder, in the list's order.
    std::vector<AnsiString> Tips;
    // The folder of the tips, with a trailing separator; empty until the first Load.
    AnsiString TipFolder;
    TipsState State;

private:
    void KeepIndexInList();
};

// The program's one tip list.
extern AppTips GlobalTips;
