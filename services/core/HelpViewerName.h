#pragma once
// Where the help viewer lies and the name its running copy is found by. The main program and the
// viewer both build the name from the viewer's canonical path, so they always agree.
#include "platform/core/AnsiString.h"

// The viewer program in `helpFolder` (such as "hlp") of the program folder.
AnsiString HelpViewerPath(const AnsiString& programFolder, const AnsiString& helpFolder);

// "One instance of " and the viewer's path with every separator turned into '.'.
AnsiString HelpViewerInstanceName(const AnsiString& viewerPath);

// A copy of `text` with every `from` replaced by `to`.
AnsiString ReplaceCharCopy(const AnsiString& text, char from, char to);
