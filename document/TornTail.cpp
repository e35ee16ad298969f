#include "document/TornTail.h"

#include "platform/core/AtomicFile.h"
#include "platform/core/Exception.h"
#include "platform/core/File.h"

#include <system_error>

std::filesystem::path TornTailPath(const std::filesystem::path& project) {
    std::filesystem::path candidate = project.string() + ".torn";
    // A name the file system cannot take (a project name near the length limit) gets no side
    // file: the caller deals with that as with a disk without room for one.
    auto taken = [](const std::filesystem::path& path) {
        std::error_code failed;
        const std::filesystem::file_status status = std::filesystem::symlink_status(path, failed);
        if (failed && failed != std::errc::no_such_file_or_directory &&
            failed != std::errc::not_a_directory)
            throw EFileError("The file \"" + path.string() +
                             "\" cannot be made: " + failed.message());
        return std::filesystem::exists(status);
    };
    for (int n = 1; taken(candidate); ++n)
        candidate = project.string() + ".torn" + std::to_string(n);
    return candidate;
}

std::filesystem::path MoveTornTailAside(File& file, const std::filesystem::path& project,
                                        int64_t goodEnd) {
    const int64_t size = file.Size();
    file.Seek(goodEnd);
    const AnsiString tail = file.ReadExactly(static_cast<size_t>(size - goodEnd));
    const std::filesystem::path side = TornTailPath(project);
    AtomicFile copy(side);
    copy.Write(tail);
    copy.Commit();
    file.Truncate(goodEnd);
    file.Flush();
    return side;
}
