/*
 * Installs itself as the file write hook and deals out one byte budget shared by all matching
 * files. The destructor puts the earlier hook back, so nested objects must end in reverse order.
 */
#include "tests/support/FailingFile.h"

#include <algorithm>

FailingFile::FailingFile(std::string fileName, size_t bytesBeforeFailure, int failureCode,
                         Writes which)
    : Name(std::move(fileName)), Limit(bytesBeforeFailure), Code(failureCode), Which(which),
      Previous(SetFileWriteHook(this)) {}

FailingFile::~FailingFile() {
    SetFileWriteHook(Previous);
}

size_t FailingFile::Allow(const std::filesystem::path& path, size_t size) {
    // Temporary files of an atomic replace are named ".<name>.<pid>.<n>.tmp"; they count as the
    // file they will become.
    std::string last = path.filename().string();
    const bool temporary =
        last.ends_with(".tmp") && (Name.empty() || last.rfind("." + Name + ".", 0) == 0);
    bool matches = temporary || (Which == Writes::All && (Name.empty() || last == Name));
    if (!matches)
        return size;
    // The inner min keeps the subtraction from wrapping around. With Limit 10 and Written 8, a
    // write of 5 is allowed 2 bytes and the next one 0.
    size_t allowed = std::min(size, Limit - std::min(Limit, Written));
    Written += allowed;
    return allowed;
}
