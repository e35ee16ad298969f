#pragma once
// The main program: the one-copy rule, the main window, the message loop.
#include "platform/core/AnsiString.h"

#include <vector>

// Runs Zorvik with the command line's parameters (the first one may name a project) from the
// program folder that holds "languages/". Needs the application object. When a copy already
// runs for the same settings folder, brings it to the front and returns at once. Returns the
// exit code: 0, also when the start fails (its message has been shown then).
int RunZorvik(const std::vector<AnsiString>& parameters, const AnsiString& programFolder);

// Makes SIGTERM, SIGINT and SIGHUP end the message loop the normal way, so the main window
// still stores its settings when the desktop session or the user ends the process.
void QuitOnTerminationSignals();
