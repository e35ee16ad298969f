/*
 * Decides where the program keeps its settings and holds the answer in one file-wide string.
 * DetermineSettingsFolder finds the program's folder and the user's configuration folder, lets
 * ChooseSettingsFolder pick between them and stores the result. It or SetSettingsFolder has to run
 * before SettingsFolder gives anything but an empty text.
 */
#include "services/core/SettingsFolder.h"

#include "platform/core/File.h"

#include <cstdlib>
#include <filesystem>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

AnsiString TheSettingsFolder;

bool IsDirectory(const fs::path& path) {
    // With an error code, a failed lookup counts as "no directory" instead of throwing.
    std::error_code error;
    return fs::is_directory(path, error);
}

bool IsFile(const fs::path& path) {
    std::error_code error;
    return fs::is_regular_file(path, error);
}

// One level only, private to the user, like the folders of the XDG base directories.
bool EnsureDirectory(const fs::path& path) {
    if (IsDirectory(path))
        return true;
    // The second look accepts a directory that another process made between the check and mkdir.
    return ::mkdir(path.c_str(), 0700) == 0 || IsDirectory(path);
}

} // namespace

AnsiString ProgramFolder() {
    std::error_code error;
    fs::path program = fs::read_symlink("/proc/self/exe", error);
    // When the link cannot be read, the current directory stands in for the program's.
    if (error)
        return WithTrailingSeparator(fs::current_path(error).string());
    return ProgramFolderOf(program.string());
}

AnsiString ProgramFolderOf(const AnsiString& executable) {
    fs::path folder = fs::path(executable).parent_path();
    if (IsDirectory(folder / "languages"))
        return WithTrailingSeparator(folder.string());
    // For "/usr/bin/app" this looks under "/usr/share", once "/usr/bin/languages" is not found.
    fs::path installed = folder.parent_path() / "share" / "zorvik";
    if (IsDirectory(installed / "languages"))
        return WithTrailingSeparator(installed.string());
    return WithTrailingSeparator(folder.string());
}

AnsiString ApplicationDataFolder() {
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    // A relative XDG path is invalid by the XDG rules and is ignored.
    if (configHome && configHome[0] == '/')
        return WithTrailingSeparator(configHome);
    const char* home = std::getenv("HOME");
    // A missing or relative HOME gives way to the user database; if that has no absolute path
    // either, the result is empty.
    if (!home || home[0] != '/') {
        const passwd* user = ::getpwuid(::getuid());
        home = user ? user->pw_dir : nullptr;
    }
    if (!home || home[0] != '/')
        return {};
    return WithTrailingSeparator((fs::path(home) / ".config").string());
}

AnsiString ChooseSettingsFolder(const AnsiString& programFolder,
                                const AnsiString& applicationData) {
    AnsiString portable = WithTrailingSeparator(programFolder);
    // Either file beside the program wins over the user's folder, before any directory is created.
    if (IsFile(fs::path(portable) / "settings.dat") || IsFile(fs::path(portable) / "set.txt"))
        return portable;
    if (applicationData.empty())
        return portable;
    // ~/.config may not exist yet on a fresh account; Windows' application-data folder always did.
    fs::path base(applicationData);
    fs::path candidate = base / "Zorvik";
    // The base comes first because mkdir makes one level only; if either fails, the program folder
    // is used.
    if (EnsureDirectory(base) && EnsureDirectory(candidate))
        return WithTrailingSeparator(candidate.string());
    return portable;
}

void DetermineSettingsFolder() {
    TheSettingsFolder = ChooseSettingsFolder(ProgramFolder(), ApplicationDataFolder());
}

const AnsiString& SettingsFolder() {
    return TheSettingsFolder;
}

void SetSettingsFolder(const AnsiString& folder) {
    TheSettingsFolder = WithTrailingSeparator(folder);
}
