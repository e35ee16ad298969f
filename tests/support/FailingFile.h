#pragma once
// Makes writes through File fail on purpose, as a full disk would: while a FailingFile lives,
// the files whose path ends with the given name accept only so many bytes in total, then every
// further write stops short.
#include "platform/core/File.h"

#include <filesystem>
#include <string>

class FailingFile : public FileWriteHook {
public:
    // `fileName`: the last component of the paths to fail ("" = every file); `bytesBeforeFailure`
    // counts over all writes to matching files while this object lives.
    FailingFile(std::string fileName, size_t bytesBeforeFailure);
    ~FailingFile() override;
    FailingFile(const FailingFile&) = delete;
    FailingFile& operator=(const FailingFile&) = delete;

    size_t Allow(const std::filesystem::path& path, size_t size) override;
    // How many bytes the matching files received.
    size_t BytesWritten() const { return Written; }

private:
    std::string Name;
    size_t Limit;
    size_t Written = 0;
    FileWriteHook* Previous;
};
