#pragma once
// Starting the program when the user logs in: a desktop entry in the user's autostart folder
// ($XDG_CONFIG_HOME/autostart, else ~/.config/autostart) that runs the program file.
#include "platform/core/AnsiString.h"

// The full path of the running program file; empty when the system cannot tell.
AnsiString ProgramFilePath();

// ApplicationDataFolder() + "autostart/Zorvik.desktop". Throws EFileError when the user has no
// configuration folder.
AnsiString AutostartEntryPath();

// The value of the entry's Exec key that runs `programPath` with no arguments, as it stands in the
// file: the path in double quotes with '"', '`', '$' and '\' escaped by a backslash, '%' doubled,
// and then the escapes every text value of a desktop entry takes ("\\" for a backslash, "\n",
// "\t" and "\r" for line breaks and tabs).
AnsiString DesktopExecValue(const AnsiString& programPath);

// The whole desktop entry that starts `programPath`.
AnsiString AutostartEntryText(const AnsiString& programPath);

// Writes the entry (creating the autostart folder when needed), replacing any old one in one
// step. Throws EFileError when it cannot be written or `programPath` is empty; an old entry then
// stays as it was.
void WriteAutostartEntry(const AnsiString& programPath);

// Removes the entry; nothing happens when there is none. Throws EFileError when it exists and
// cannot be removed.
void RemoveAutostartEntry();
