#pragma once
// The shell's "open": a file or folder in the program the desktop associates with it, or a web
// or mail link. Anything else (other URL schemes, relative paths, missing files) is refused, so
// a path or link taken from a document can never run an arbitrary handler.
#include "platform/core/AnsiString.h"

// Opens `target`; false when it is refused or the desktop cannot open it. Goes through the
// dialog answerer first (platform/gui/Dialogs.h), so tests see the request and nothing starts.
bool ShellOpen(const AnsiString& target);
// Whether ShellOpen would try `target` at all: an absolute path of an existing file or folder,
// or an http, https or mailto link.
bool ShellCanOpen(const AnsiString& target);
