#pragma once
// The shell's "open": a file or folder in the program the desktop associates with it, or a web
// or mail link. Anything else (other URL schemes, relative paths, missing files) is refused, so
// a path or link taken from a document can never run an arbitrary handler.
#include "platform/core/AnsiString.h"

#include <functional>
#include <vector>

// Opens `target`; false when it is refused or the desktop cannot open it. Goes through the
// dialog answerer first (platform/gui/Dialogs.h), so tests see the request and nothing starts.
bool ShellOpen(const AnsiString& target);
// Whether ShellOpen would try `target` at all: an absolute path of an existing file or folder,
// or an http, https or mailto link.
bool ShellCanOpen(const AnsiString& target);

// What `target` names, for messages about it: a web page (an http or https address), a file (an
// absolute path or a file URL), or either as far as the text tells (anything else).
enum class LinkKind { File, WebPage, FileOrWebPage };
LinkKind KindOfLink(const AnsiString& target);

// Starts `program` (an absolute path) with `arguments`, detached from this process; false when it
// cannot be started. While a hook is installed the hook is called instead and nothing starts.
bool StartProgram(const AnsiString& program, const std::vector<AnsiString>& arguments);
using StartProgramHook =
    std::function<bool(const AnsiString& program, const std::vector<AnsiString>& arguments)>;
// Installs `hook` for the whole process (empty: programs start again); returns the one replaced.
StartProgramHook SetStartProgramHook(StartProgramHook hook);
