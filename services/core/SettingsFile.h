#pragma once
// The main window's stored state: a few keys of "options.ini" and the binary "settings.dat".
// "settings.dat" No header, no version: a
// fixed sequence of groups that newer versions only ever extend at the end, so a reader stops
// where an older file ends and leaves the remaining fields as they were.
#include "platform/core/AnsiString.h"
#include "services/core/MainWindowSettings.h"
#include "services/core/OptionsFile.h"

// Full path of "settings.dat" in the settings folder.
AnsiString SettingsDatPath();

// The bytes of "settings.dat" for these settings, group after group.
AnsiString BuildSettingsDat(const MainWindowSettings& settings);

// Reads the groups of a "settings.dat" image into `settings`. Values past the end of the data keep
// what `settings` held. Damaged data (a string longer than 5000 characters, a value or layout
// block that runs past the end) ends reading there silently: what came before stays read, and the
// manual-view heights do not fall back. Never reads outside `bytes` and never allocates more than
// the data holds, whatever the counts say.
void ReadSettingsDat(const AnsiString& bytes, MainWindowSettings& settings);

// Reads `settings.SettingsFile`; a file that is missing or cannot be read leaves every field as
// it is (the first start).
void LoadSettingsDat(MainWindowSettings& settings);

// Writes `settings.SettingsFile` through a temporary file renamed into place, so the old file
// stays whole when writing fails. Throws EFileError whose message starts with the text of
// "file.write.error.settings"; the caller shows it.
void SaveSettingsDat(const MainWindowSettings& settings);

// The settings' values of the "options.ini" keys (AppDir is StoredAppDir).
ProgramOptions OptionsOf(const MainWindowSettings& settings);

// Reads the main window's keys of "options.ini" (each with the field's value as its default) and
// then "settings.dat". Intervals outside what the settings dialog accepts give their defaults.
// Needs the settings folder to be decided. Afterwards the main window hands the date filter to its
// document (which recomputes its filter days) and sets the automatic-save timer to SyncInterval.
void LoadSettings(MainWindowSettings& settings);

// Writes the main window's keys of "options.ini" (with the current program folder as AppDir) and
// then "settings.dat". A failure of either throws EFileError after the other has been written:
// the keys stay written when "settings.dat" fails, and the other way round.
void SaveSettings(const MainWindowSettings& settings);
