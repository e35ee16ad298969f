#pragma once
// The end of a project file that a crash cut short (RecordRun tells it from damage). Such a tail
// is never replayed and never thrown away: it is moved to a side file next to the project, and
// the file is cut back to its last whole record so that later appends follow good records.
#include "platform/core/AnsiString.h"

#include <cstdint>
#include <filesystem>

class File;

// A side file name next to `project` that does not exist yet ("<project>.torn", then
// "<project>.torn1" and so on; the project's part shortened where the whole would be too long a
// name). Throws EFileError when the name cannot be checked, so the caller treats it like a tail
// that cannot be set aside.
std::filesystem::path TornTailPath(const std::filesystem::path& project);

// With `file` held exclusively: copies the bytes from `goodEnd` to the end of the file to a new
// side file (flushed), then cuts the file back to `goodEnd` and flushes it. Returns the side
// file's path. Throws EFileError when either step fails; the file is cut only once the side
// file is safe on the disk.
std::filesystem::path MoveTornTailAside(File& file, const std::filesystem::path& project,
                                        int64_t goodEnd);

class Exception;
// True when `failure` of MoveTornTailAside came from a disk without room, so that the user is
// told to make room only where that helps.
bool NoRoom(const Exception& failure);
