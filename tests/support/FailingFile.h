#pragma once
// Makes writes through File fail on purpose, as a full disk (or, given another error number, a
// failing disk) would: while a FailingFile lives, the files whose path ends with the given name
// accept only so many bytes in total, then every further write stops short.
#include "platform/core/File.h"

#include <cerrno>
#include <filesystem>
#include <string>

class FailingFile : public FileWriteHook {
public:
    enum class Writes {
        All,
        // Only the new copies that replace a file whole; writes into the file itself pass, as a
        // full disk still takes bytes written over those a file has.
        Replacements,
    };
    // `fileName`: the last component of the paths to fail ("" = every file); `bytesBeforeFailure`
    // counts over all writes to matching files while this object lives.
    FailingFile(std::string fileName, size_t bytesBeforeFailure, int failureCode = ENOSPC,
                Writes which = Writes::All);
    ~FailingFile() override;
    FailingFile(const FailingFile&) = delete;
    FailingFile& operator=(const FailingFile&) = delete;

    size_t Allow(const std::filesystem::path& path, size_t size) override;
    int FailureCode() const override { return Code; }
    // How many bytes the matching files received.
    size_t BytesWritten() const { return Written; }

private:
    std::string Name;
    size_t Limit;
    size_t Written = 0;
    int Code;
    Writes Which;
    FileWriteHook* Previous;
};
