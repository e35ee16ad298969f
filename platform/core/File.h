#pragma once
// Files opened with share modes. A share mode is an advisory `flock` on the open file that every
// copy of the program takes the same way, so two copies can never append to a project file at the
// same time, and a conflict fails at once with a message instead of waiting.
#include "platform/core/AnsiString.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>

enum class FileAccess { Read, Write, ReadWrite };

// What other opens of the same file may do while this one is open.
enum class FileShare {
    None, // exclusive: no other open with a share mode succeeds (LOCK_EX)
    Read, // others may open it shared for reading too (LOCK_SH)
};

enum class FileCreation {
    OpenExisting, // fails when the file does not exist
    OpenAlways,   // opens it, or creates an empty one
    CreateAlways, // creates it or empties an existing one (only once the lock is held)
};

// Test seam: every byte the program writes through File passes one hook, so a test can make a
// write fail part-way (tests/support/FailingFile.h). No hook is installed in the programs.
class FileWriteHook {
public:
    virtual ~FileWriteHook() = default;
    // How many of the `size` bytes about to be written to `path` may reach the file; fewer than
    // `size` makes the write stop there and fail as a full disk would.
    virtual size_t Allow(const std::filesystem::path& path, size_t size) = 0;
    // The error number a write stopped by Allow reports.
    virtual int FailureCode() const;
};
// Installs `hook` for the whole process (nullptr removes it) and returns the one it replaces.
FileWriteHook* SetFileWriteHook(FileWriteHook* hook);

class File {
public:
    File() = default;
    // Opens `path`; throws EFileError with a message naming the file when it cannot be opened,
    // when another open holds a conflicting share mode ("in use by another program"), or when
    // the path stops naming the file while the lock is taken and stays that way.
    File(const std::filesystem::path& path, FileAccess access, FileShare share,
         FileCreation creation);
    ~File();
    File(File&& other) noexcept;
    File& operator=(File&& other) noexcept;
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    bool IsOpen() const { return Handle >= 0; }
    const std::filesystem::path& Path() const { return FilePath; }

    int64_t Size() const;
    int64_t Position() const;
    void Seek(int64_t position);
    void SeekToEnd();
    // Reads up to `size` bytes; fewer only at the end of the file.
    size_t Read(void* buffer, size_t size);
    // Reads exactly `size` bytes or throws EReadError.
    AnsiString ReadExactly(size_t size);
    // The rest of the file from the present position.
    AnsiString ReadToEnd();
    // Writes as many of the bytes as the disk takes and returns how many it took; a short count
    // means the write failed (the reason is in LastError()).
    size_t Write(const void* data, size_t size);
    // Writes every byte or throws EFileError; the bytes written before the failure stay.
    void WriteAll(std::string_view bytes);
    void Truncate(int64_t size);
    // Forces the written data to the disk (fdatasync); throws EFileError when that fails.
    void Flush();
    void Close();
    // Text and error number of the last failed write, for a message.
    const AnsiString& LastError() const { return WriteError; }
    int LastErrorCode() const { return WriteErrorCode; }

    // The descriptor, for the platform code that needs it (locks, sockets).
    int Descriptor() const { return Handle; }

private:
    int Handle = -1;
    std::filesystem::path FilePath;
    AnsiString WriteError;
    int WriteErrorCode = 0;
};

// The whole content of a file, opened for reading with the given share mode.
AnsiString ReadWholeFile(const std::filesystem::path& path, FileShare share = FileShare::Read);
// Appends `bytes` to an existing file held exclusively, and flushes them to the disk. When the
// write fails part-way the file is cut back to its old size, so no half record is left behind.
void AppendToFile(const std::filesystem::path& path, std::string_view bytes);

// `stem` + `suffix` as the name of a file in `folder`, the stem shortened (never inside a UTF-8
// character) when the whole would be longer than the folder's file system allows a name to be.
std::string FittingFileName(const std::filesystem::path& folder, const std::string& stem,
                            const std::string& suffix);

// `folder` with a trailing separator, as the folder texts of the program are kept; empty stays
// empty.
AnsiString WithTrailingSeparator(AnsiString folder);
