#include "tests/support/FailingFile.h"

#include <algorithm>

FailingFile::FailingFile(std::string fileName, size_t bytesBeforeFailure, int failureCode)
    : Name(std::move(fileName)), Limit(bytesBeforeFailure), Code(failureCode),
      Previous(SetFileWriteHook(this)) {}

FailingFile::~FailingFile() {
    SetFileWriteHook(Previous);
}

size_t FailingFile::Allow(const std::filesystem::path& path, size_t size) {
    // Temporary files of an atomic replace are named ".<name>.<pid>.<n>.tmp"; they count as the
    // file they will become.
    std::string last = path.filename().string();
    bool matches = Name.empty() || last == Name ||
                   (last.rfind("." + Name + ".", 0) == 0 && last.ends_with(".tmp"));
    if (!matches)
        return size;
    size_t allowed = std::min(size, Limit - std::min(Limit, Written));
    Written += allowed;
    return allowed;
}
