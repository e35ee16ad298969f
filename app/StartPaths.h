#pragma once
// Names and paths the start and the end of the program work out from its folders.
#include "platform/core/AnsiString.h"

// The name under which the copy running for the current settings folder publishes its window.
AnsiString MainInstanceName();

// The name under which the help viewer in `helpFolder` of `programFolder` can be found running.
AnsiString HelpViewerInstanceName(const AnsiString& programFolder, const AnsiString& helpFolder);

// A portable copy that moved from `oldFolder` to `newFolder` (another stick, another mount
// point) finds a start project that lay inside its old folder at the same place inside the new
// one. Any other path is returned unchanged.
AnsiString RelocatedStartFile(const AnsiString& startFile, const AnsiString& oldFolder,
                              const AnsiString& newFolder);
