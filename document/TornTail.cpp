/*
 * Saves the cut-short end of a project file under a free name and then shortens the file.
 * MoveTornTailAside reads the tail, asks TornTailPath for a name and commits the copy before it
 * truncates. A failure before the truncation therefore leaves the project file at its full length.
 */
#include "document/TornTail.h"

#include "platform/core/AtomicFile.h"
#include "platform/core/Exception.h"
#include "platform/core/File.h"

#include <system_error>

std::filesystem::path TornTailPath(const std::filesystem::path& project) {
    const std::filesystem::path folder = project.parent_path();
    const std::string name = project.filename().string();
    // A project whose name is near the file system's limit gets a side file of a shortened name:
    // a name the file system took must never keep the project from being saved.
    auto candidate = [&](int n) {
        return folder / FittingFileName(folder, name, ".torn" + (n > 0 ? std::to_string(n) : ""));
    };
    auto taken = [](const std::filesystem::path& path) {
        std::error_code failed;
        // The link itself is examined, not its target, so a dangling link also counts as a taken
        // name.
        const std::filesystem::file_status status = std::filesystem::symlink_status(path, failed);
        if (failed && failed != std::errc::no_such_file_or_directory &&
            failed != std::errc::not_a_directory)
            throw EFileError("The file \"" + path.string() +
                                 "\" cannot be made: " + failed.message(),
                             failed.value());
        return std::filesystem::exists(status);
    };
    // With ".torn" and ".torn1" present, n stops at 2.
    int n = 0;
    while (taken(candidate(n)))
        ++n;
    return candidate(n);
}

bool NoRoom(const Exception& failure) {
    // Any other kind of exception gives a null pointer here, and so false.
    const auto* fileError = dynamic_cast<const EFileError*>(&failure);
    return fileError && fileError->NoRoom();
}

std::filesystem::path MoveTornTailAside(File& file, const std::filesystem::path& project,
                                        int64_t goodEnd) {
    const int64_t size = file.Size();
    file.Seek(goodEnd);
    // A size of 1000 and a goodEnd of 960 read 40 bytes. goodEnd must not exceed the size: a
    // negative difference would become a huge count.
    const AnsiString tail = file.ReadExactly(static_cast<size_t>(size - goodEnd));
    const std::filesystem::path side = TornTailPath(project);
    AtomicFile copy(side);
    copy.Write(tail);
    copy.Commit();
    file.Truncate(goodEnd);
    file.Flush();
    return side;
}
