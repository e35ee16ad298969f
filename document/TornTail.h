#pragma once
// The end of a project file that a crash cut short: an append stopped part-way leaves a last
// record whose bytes run past the end of the file. Such a tail is never replayed and never
// thrown away: it is moved to a side file next to the project, and the file is cut back to its
// last whole record so that later appends follow good records.
#include "platform/core/AnsiString.h"

#include <cstdint>
#include <filesystem>

class File;

// The end of the last whole record of a run of top-level records: the first record whose length
// word is below 8 or runs past `size` starts the torn tail.
int64_t WholeRecordsEnd(const char* bytes, int64_t size);

// True when `position` is where a top-level record of the run starts (or the run's end).
bool IsRecordBoundary(const char* bytes, int64_t size, int64_t position);

// A side file name next to `project` that does not exist yet ("<project>.torn", then
// "<project>.torn1" and so on).
std::filesystem::path TornTailPath(const std::filesystem::path& project);

// With `file` held exclusively: copies the bytes from `goodEnd` to the end of the file to a new
// side file (flushed), then cuts the file back to `goodEnd` and flushes it. Returns the side
// file's path. Throws EFileError when either step fails; the file is cut only once the side
// file is safe on the disk.
std::filesystem::path MoveTornTailAside(File& file, const std::filesystem::path& project,
                                        int64_t goodEnd);
