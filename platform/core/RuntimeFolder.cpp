#include "platform/core/RuntimeFolder.h"

#include "platform/core/Exception.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

AnsiString Quoted(const std::filesystem::path& path) {
    return "\"" + path.string() + "\"";
}

std::filesystem::path FolderPath() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0] == '/')
        return std::filesystem::path(runtime) / "zorvik";
    return std::filesystem::path("/tmp") / ("zorvik-" + std::to_string(::getuid()));
}

} // namespace

std::filesystem::path RuntimeFolder() {
    std::filesystem::path folder = FolderPath();
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        int error = errno;
        throw EFileError("Cannot create the folder " + Quoted(folder) + ": " +
                         std::strerror(error) + ".");
    }
    // lstat: a symbolic link planted under /tmp must not lead our sockets elsewhere.
    struct stat info {};
    if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        throw EFileError("The folder " + Quoted(folder) + " is not a plain folder.");
    if (info.st_uid != ::getuid())
        throw EFileError("The folder " + Quoted(folder) +
                         " belongs to another user; remove it or set XDG_RUNTIME_DIR.");
    if ((info.st_mode & 077) != 0 && ::chmod(folder.c_str(), 0700) != 0)
        throw EFileError("Cannot make the folder " + Quoted(folder) + " private.");
    return folder;
}

AnsiString NameHash(std::string_view name) {
    // 64-bit FNV-1a: the names are our own, so a fast hash with a negligible chance of two
    // names meeting is enough; 16 hex digits keep socket paths far below their limit.
    uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : name) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

std::filesystem::path RuntimeObjectPath(std::string_view name, std::string_view suffix) {
    return RuntimeFolder() / (NameHash(name) + AnsiString(suffix));
}
