#pragma once
// Opening a file the program has just exported, in the program the desktop associates with it.
#include "platform/core/AnsiString.h"

// Opens `file`; when no program can open it the user is told so, since the request would
// otherwise end without a sign.
void OpenExportedFile(const AnsiString& file);
