#pragma once
// Brelsom's start: one help id on the command line (-1 asks a running viewer to close). The first
// copy opens the window and publishes it; a later start hands its id to that copy and ends.
#include "platform/core/AnsiString.h"

#include <vector>

// Runs the viewer whose program file is `viewerPath` (the manual lies in its folder). Always 0;
// a failure is shown in a message box.
int RunBrelsom(const std::vector<AnsiString>& parameters, const AnsiString& viewerPath);
