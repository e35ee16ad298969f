#pragma once
// The main window's state that lives on between runs, in "options.ini" and "settings.dat".
// The main window owns one of these; it copies the document's values (expanded categories and
// date filter) in before saving and back out after loading, so this code needs no document.
// Every member starts at the value the main window has before the settings are loaded.
#include "platform/core/AnsiString.h"
#include "platform/core/DateTime.h"
#include "services/core/Block.h"

#include <cstdint>
#include <deque>
#include <map>
#include <set>
#include <vector>

// What the tips of the day remember: which tip came last, when one was shown, whether to show
// them at start.
struct TipsState {
    int32_t CurrentTip = -1; // -1 before the first tip
    TDateTime LastShownDay = 0;
    uint8_t ShowAtStart = 1;
};

struct MainWindowSettings {
    MainWindowSettings();

    // Full path of "settings.dat"; the main window sets it from SettingsDatPath().
    AnsiString SettingsFile;

    // The open project (written) and the project the next start opens (read back).
    AnsiString ProjectFile;
    AnsiString StartFile;

    // The document's ids of the categories shown expanded.
    std::set<int32_t> ExpandedGids;

    // Client height and width when the pane layout was taken, and the upper pane's height; the
    // manual time-entry view keeps its own two heights (0: take the other views' values).
    int32_t LayoutHeight = 0;
    int32_t LayoutWidth = 0;
    int32_t PaneHeight = 0;
    int32_t ManualPaneHeight = 0;
    int32_t ManualLayoutHeight = 0;

    // One list layout per layout slot; opaque bytes here.
    std::vector<Block> LayoutBlocks;
    int32_t LayoutCatSysCount = 0;

    // Read: maximise at start. The main window stores its current state here (1 when maximised)
    // before saving.
    int32_t StartMaximized = 0;

    // Written: the id of the current category of each category system, in the systems' order.
    std::vector<int32_t> CurrentCategories;
    // Read: the ids to select after the next project load.
    std::vector<int32_t> StoredSelections;

    // The document's date filter. The main window copies these into its document and recomputes
    // the filter days after loading.
    uint8_t FilterMode = 0;
    TDateTime FilterFrom = 0;
    TDateTime FilterTo = 0;

    int32_t SyncInterval = 300000; // milliseconds between automatic saves
    uint8_t HideCompletedTasks = 0;
    int32_t ManualEntryCategory = -1;

    // Bounds of the restored window, -1 until it has been placed once.
    int32_t WindowWidth = -1;
    int32_t WindowHeight = -1;
    int32_t WindowLeft = -1;
    int32_t WindowTop = -1;

    int32_t ViewId = 2;
    int32_t ExamplesGenerated = 0;
    uint8_t ShowStartView = 1;

    std::deque<AnsiString> RecentFiles; // most recent first

    uint8_t StartWithWindows = 0;
    TipsState Tips;

    // Options kept in "options.ini". The main window sets Language and OneInstancePerSettingsLoc
    // from ReadLanguageChoice() and ReadOneInstancePerSettingsLoc() before loading the rest.
    AnsiString Language = "EN";
    bool TrayStart = false;
    bool MinToTray = true;
    int32_t ShowReminder = 30; // minutes, 0 = off
    bool ShowDue = false;
    bool ShowSessions = false;
    bool OneInstancePerSettingsLoc = true;
    AnsiString StoredAppDir; // the program folder of the previous run
    bool TimerWindowVisible = false;
    int32_t TimerWindowX = 400;
    int32_t TimerWindowY = 3;
    std::map<AnsiString, AnsiString> DialogFolders; // by kind of file
};
