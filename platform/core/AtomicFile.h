#pragma once
// Replacing a file all at once: the new content goes to a temporary file in the same folder,
// reaches the disk, and is then renamed over the old one, so a crash or a full disk leaves either
// the old file or the new one, never a mix.
#include "platform/core/AnsiString.h"
#include "platform/core/File.h"

#include <filesystem>
#include <string_view>

class AtomicFile {
public:
    // Starts the replacement of `path` (which need not exist yet); throws EFileError when the
    // temporary file cannot be made in that folder.
    explicit AtomicFile(std::filesystem::path path);
    // Without Commit the temporary file is removed and the old file stays as it was.
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Writes every byte or throws EFileError.
    void Write(std::string_view bytes);
    // Flushes the new content, renames it over the target and flushes the folder; afterwards the
    // target holds the new content. Throws EFileError (and leaves the old file) on failure.
    void Commit();

    const std::filesystem::path& TargetPath() const { return Target; }

private:
    std::filesystem::path Target;
    std::filesystem::path TempPath;
    File Temp;
    bool Committed = false;
};

// Replaces the content of `path` with `bytes` through an AtomicFile.
void ReplaceFileContent(const std::filesystem::path& path, std::string_view bytes);
