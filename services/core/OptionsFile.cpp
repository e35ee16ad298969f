/*
 * Moves the program's options between an ini file and a ProgramOptions, with each function opening
 * the file for itself. Two small readers fetch a single key from the settings folder's file, so
 * that folder must be decided before they run; the others take their path from the caller. One
 * function reads all the fields, while writing is split between two that each put only their own
 * keys.
 */
#include "services/core/OptionsFile.h"

#include "platform/core/IniFile.h"
#include "services/core/SettingsFolder.h"

AnsiString OptionsFilePath() {
    // Plain joining works because the folder carries its trailing separator. While no folder has
    // been set it is empty, and this gives a bare relative name.
    return SettingsFolder() + "options.ini";
}

AnsiString ReadLanguageChoice() {
    TIniFile options(OptionsFilePath());
    return options.ReadString("Settings", "Language", "EN");
}

bool ReadOneInstancePerSettingsLoc() {
    TIniFile options(OptionsFilePath());
    return options.ReadBool("Settings", "OneInstancePerSettingsLoc", true);
}

void ReadOptions(const AnsiString& path, ProgramOptions& options) {
    TIniFile file(path);
    options.Language = file.ReadString("Settings", "Language", options.Language);
    options.OneInstancePerSettingsLoc =
        file.ReadBool("Settings", "OneInstancePerSettingsLoc", options.OneInstancePerSettingsLoc);
    options.TrayStart = file.ReadBool("Tray", "TrayStart", options.TrayStart);
    options.MinToTray = file.ReadBool("Tray", "MinToTray", options.MinToTray);
    // The range check must follow this read, since it also replaces a bad value the caller passed
    // in: -5 or 40000 becomes 30, while 0 stays. At 60000 ms a minute, 35791 gives 2147460000,
    // which fits an int; 35792 would not.
    options.ShowReminder = file.ReadInteger("Tray", "ShowReminder", options.ShowReminder);
    // A negative interval would make a timer that never rests.
    if (options.ShowReminder < 0 || options.ShowReminder > MaxIntervalMinutes)
        options.ShowReminder = ProgramOptions().ShowReminder;
    options.ShowDue = file.ReadBool("Visual", "ShowDue", options.ShowDue);
    options.ShowSessions = file.ReadBool("Visual", "ShowSessions", options.ShowSessions);
    options.AppDir = file.ReadString("Portable", "AppDir", options.AppDir);
    options.TimerWindowVisible = file.ReadBool("TimerTop", "Visible", options.TimerWindowVisible);
    options.TimerWindowX = file.ReadInteger("TimerTop", "X", options.TimerWindowX);
    options.TimerWindowY = file.ReadInteger("TimerTop", "Y", options.TimerWindowY);
    // Kinds found in the file are added or overwritten; a kind that only the caller's map holds
    // stays.
    for (const AnsiString& kind : file.ReadSection("Folders"))
        options.DialogFolders[kind] = file.ReadString("Folders", kind, "");
}

void WriteDialogOptions(const AnsiString& path, const ProgramOptions& options) {
    TIniFile file(path);
    file.WriteString("Settings", "Language", options.Language);
    file.WriteBool("Tray", "TrayStart", options.TrayStart);
    file.WriteBool("Tray", "MinToTray", options.MinToTray);
    file.WriteInteger("Tray", "ShowReminder", options.ShowReminder);
    file.WriteBool("Visual", "ShowDue", options.ShowDue);
    file.WriteBool("Settings", "OneInstancePerSettingsLoc", options.OneInstancePerSettingsLoc);
    file.WriteBool("TimerTop", "Visible", options.TimerWindowVisible);
    file.WriteBool("Visual", "ShowSessions", options.ShowSessions);
}

// Leaves out the language, tray, reminder and one-instance keys, so closing the window cannot
// overwrite what the dialog stored for them.
void WriteWindowOptions(const AnsiString& path, const ProgramOptions& options) {
    TIniFile file(path);
    file.WriteString("Portable", "AppDir", options.AppDir);
    file.WriteInteger("TimerTop", "X", options.TimerWindowX);
    file.WriteInteger("TimerTop", "Y", options.TimerWindowY);
    file.WriteBool("TimerTop", "Visible", options.TimerWindowVisible);
    file.WriteBool("Visual", "ShowDue", options.ShowDue);
    file.WriteBool("Visual", "ShowSessions", options.ShowSessions);
    for (const auto& [kind, folder] : options.DialogFolders)
        file.WriteString("Folders", kind, folder);
}
