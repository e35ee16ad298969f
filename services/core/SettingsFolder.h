#pragma once
// Where the program keeps its configuration: "options.ini", "settings.dat", the crash backups and
// the example projects. Folders are returned with a trailing separator.
#include "platform/core/AnsiString.h"

// The folder of the running program when it holds "languages/" (a build tree or a portable copy);
// otherwise the installed data folder, <prefix>/share/zorvik/ beside <prefix>/bin.
AnsiString ProgramFolder();
// The same rule for the program file at `executable`; its own folder when neither holds
// "languages/".
AnsiString ProgramFolderOf(const AnsiString& executable);

// The user's folder for application settings: $XDG_CONFIG_HOME, else ~/.config; empty when
// neither can be found.
AnsiString ApplicationDataFolder();

// The settings folder rule: the program folder when "settings.dat" or "set.txt" lies there (a
// portable copy); otherwise applicationData + "Zorvik/", created when missing; the program folder
// when that folder can be neither found nor created or applicationData is empty.
AnsiString ChooseSettingsFolder(const AnsiString& programFolder, const AnsiString& applicationData);

// Decides the settings folder for this run from the real program and application-data folders.
// Called once at start, before any window exists.
void DetermineSettingsFolder();
// The folder that DetermineSettingsFolder decided; empty before it ran.
const AnsiString& SettingsFolder();
// Sets the settings folder directly, for tests; a trailing separator is added when missing.
void SetSettingsFolder(const AnsiString& folder);
