#pragma once
// The per-user folder for the program's named objects (mutex lock files, single-instance
// sockets): $XDG_RUNTIME_DIR/zorvik, else /tmp/zorvik-<uid>. Only its user may enter it.
#include "platform/core/AnsiString.h"

#include <filesystem>
#include <string_view>

// The folder, created with mode 0700 when missing. Throws EFileError when it cannot be made, or
// when it is not a plain folder owned by this user (someone else may have planted it).
std::filesystem::path RuntimeFolder();

// A short, stable file name for a named object: a hash of the whole `name` (which may be a
// long path) followed by `suffix`. Equal names give equal files in every copy of the program.
AnsiString NameHash(std::string_view name);

// RuntimeFolder() / (NameHash(name) + suffix).
std::filesystem::path RuntimeObjectPath(std::string_view name, std::string_view suffix);
