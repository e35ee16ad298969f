#include "platform/core/AtomicFile.h"

#include "platform/core/Exception.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

AnsiString Quoted(const std::filesystem::path& path) {
    return "\"" + path.string() + "\"";
}

// Temporary names are unique within the process by the counter and between processes by the pid.
std::atomic<unsigned> TempCounter{0};

} // namespace

AtomicFile::AtomicFile(std::filesystem::path path) : Target(std::move(path)) {
    std::filesystem::path folder = Target.parent_path();
    if (folder.empty())
        folder = ".";
    struct stat existing {};
    const bool replacing = ::stat(Target.c_str(), &existing) == 0;
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        // Shortened for a target whose name is near the limit: the pid and the counter keep
        // it unique.
        TempPath = folder / FittingFileName(folder, "." + Target.filename().string(),
                                            "." + std::to_string(::getpid()) + "." +
                                                std::to_string(TempCounter++) + ".tmp");
        // 0666 under the umask, as any new file; a replaced file keeps its own mode below.
        fd = ::open(TempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0) {
        int error = errno;
        throw EFileError("Cannot write " + Quoted(Target) + ": " + std::strerror(error) + ".",
                         error);
    }
    if (replacing)
        ::fchmod(fd, existing.st_mode & 07777);
    ::close(fd);
    Temp = File(TempPath, FileAccess::Write, FileShare::None, FileCreation::OpenExisting);
}

AtomicFile::~AtomicFile() {
    if (!Committed) {
        Temp.Close();
        ::unlink(TempPath.c_str());
    }
}

void AtomicFile::Write(std::string_view bytes) {
    if (Temp.Write(bytes.data(), bytes.size()) != bytes.size())
        throw EFileError("Cannot write " + Quoted(Target) + ": " + Temp.LastError() + ".",
                         Temp.LastErrorCode());
}

void AtomicFile::Commit() {
    // The data must be on the disk before the rename makes it the file, or a crash could leave
    // an empty file under the old name.
    Temp.Flush();
    Temp.Close();
    if (::rename(TempPath.c_str(), Target.c_str()) != 0) {
        int error = errno;
        throw EFileError("Cannot replace " + Quoted(Target) + ": " + std::strerror(error) + ".",
                         error);
    }
    Committed = true;
    // The rename itself lives in the folder; without this it may be lost in a crash. A folder
    // that cannot be synced (some file systems refuse) still has the new file in place.
    std::filesystem::path folder = Target.parent_path();
    int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

void ReplaceFileContent(const std::filesystem::path& path, std::string_view bytes) {
    AtomicFile file(path);
    file.Write(bytes);
    file.Commit();
}
