#pragma once
// The main program: the one-copy rule, the main window, the message loop.
#include "platform/core/AnsiString.h"

#include <vector>

// Runs Zorvik with the command line's parameters (the first one may name a project) from the
// program folder that holds "languages/". Needs the application object. When a copy already
// runs for the same settings folder, brings it to the front and returns at once. Returns the
// exit code: 0, also when the start fails (its message has been shown then).
int RunZorvik(const std::vector<AnsiString>& parameters, const AnsiString& programFolder);

// Makes SIGTERM, SIGINT and SIGHUP end the program unattended, as the end of the desktop session
// does: the running session is stopped, the project saved (or kept in its crash backup or a
// rescue file) and the settings stored, without a question.
void QuitOnTerminationSignals();
