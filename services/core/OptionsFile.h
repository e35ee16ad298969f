#pragma once
// "options.ini" in the settings folder: the program's options that a user sets in the settings
// dialog, and the few that the main window keeps there between runs.
#include "platform/core/AnsiString.h"

#include <map>

// The longest interval in minutes (automatic save, tray reminder) whose milliseconds still fit a
// timer's int; the settings dialog accepts no more, and reading takes no more either.
constexpr int MaxIntervalMinutes = 35791;

// Every option of "options.ini"; a new object holds the defaults of a missing file or key.
struct ProgramOptions {
    AnsiString Language = "EN";            // [Settings] Language
    bool OneInstancePerSettingsLoc = true; // [Settings] OneInstancePerSettingsLoc
    bool TrayStart = false;                // [Tray] TrayStart: start hidden in the tray
    bool MinToTray = true;                 // [Tray] MinToTray: minimise to the tray
    int ShowReminder = 30;                 // [Tray] ShowReminder: minutes between reminders, 0 off
    bool ShowDue = false;                  // [Visual] ShowDue: due-tasks panel beside the views
    bool ShowSessions = false;             // [Visual] ShowSessions: sessions panel beside the views
    AnsiString AppDir;                     // [Portable] AppDir: the program folder at the last save
    bool TimerWindowVisible = false;       // [TimerTop] Visible
    int TimerWindowX = 400;                // [TimerTop] X
    int TimerWindowY = 3;                  // [TimerTop] Y
    // [Folders] <kind>: where the file dialogs of each kind of file were used last.
    std::map<AnsiString, AnsiString> DialogFolders;

    bool operator==(const ProgramOptions&) const = default;
};

// SettingsFolder() + "options.ini".
AnsiString OptionsFilePath();

// [Settings] Language of the settings folder's "options.ini"; "EN" when missing. A key written
// with nothing after "=" gives the empty text.
AnsiString ReadLanguageChoice();
// [Settings] OneInstancePerSettingsLoc; true when missing or not a number.
bool ReadOneInstancePerSettingsLoc();

// Reads every option of the file at `path` into `options`; a missing file, key or a value that is
// not a number keeps the value `options` held, so callers pass their current values as defaults.
// A reminder interval outside what the settings dialog accepts (0 to MaxIntervalMinutes) gives
// the default of 30 minutes.
void ReadOptions(const AnsiString& path, ProgramOptions& options);

// Writes the options the settings dialog edits, when the user confirms it: [Settings] Language,
// [Tray] TrayStart, MinToTray, ShowReminder, [Visual] ShowDue, [Settings]
// OneInstancePerSettingsLoc, [TimerTop] Visible, [Visual] ShowSessions. Throws EFileError when the
// file cannot be written.
void WriteDialogOptions(const AnsiString& path, const ProgramOptions& options);

// Writes the options the main window keeps when it closes: [Portable] AppDir, [TimerTop] X, Y,
// Visible, [Visual] ShowDue, ShowSessions, [Folders]. Throws EFileError when the file cannot be
// written.
void WriteWindowOptions(const AnsiString& path, const ProgramOptions& options);
