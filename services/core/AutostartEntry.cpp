#include "services/core/AutostartEntry.h"

#include "platform/core/AtomicFile.h"
#include "platform/core/Exception.h"
#include "services/core/SettingsFolder.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

AnsiString ProgramFilePath() {
    std::error_code error;
    fs::path program = fs::read_symlink("/proc/self/exe", error);
    return error ? AnsiString() : program.string();
}

AnsiString AutostartEntryPath() {
    AnsiString configFolder = ApplicationDataFolder();
    if (configFolder.empty())
        throw EFileError("Cannot find your configuration folder, so Zorvik cannot be set to start "
                         "when you log in. Please set HOME or XDG_CONFIG_HOME.");
    return (fs::path(configFolder) / "autostart" / "Zorvik.desktop").string();
}

AnsiString DesktopExecValue(const AnsiString& programPath) {
    // First the quoting of one argument of the command line...
    AnsiString quoted = "\"";
    for (char c : programPath) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += '\\';
        quoted += c;
        // ...where '%' starts a field code unless doubled...
        if (c == '%')
            quoted += '%';
    }
    quoted += '"';
    // ...then the escapes of a text value, which readers undo before they split the command line.
    // So a backslash of the quoting is written as two, and one in the path as four.
    AnsiString value;
    for (char c : quoted) {
        switch (c) {
        case '\\':
            value += "\\\\";
            break;
        case '\n':
            value += "\\n";
            break;
        case '\t':
            value += "\\t";
            break;
        case '\r':
            value += "\\r";
            break;
        default:
            value += c;
        }
    }
    return value;
}

AnsiString AutostartEntryText(const AnsiString& programPath) {
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Zorvik\n"
           "Comment=Keeps track of your time\n"
           "Exec=" +
           DesktopExecValue(programPath) +
           "\n"
           "Terminal=false\n";
}

void WriteAutostartEntry(const AnsiString& programPath) {
    // An entry with an empty command would fail at every login without a word.
    if (programPath.empty())
        throw EFileError("Cannot find the program file, so Zorvik cannot be set to start when "
                         "you log in.");
    fs::path entry = AutostartEntryPath();
    std::error_code error;
    fs::create_directories(entry.parent_path(), error);
    if (error)
        throw EFileError("Cannot create the folder \"" + entry.parent_path().string() +
                         "\": " + error.message() + ".");
    ReplaceFileContent(entry, AutostartEntryText(programPath));
}

void RemoveAutostartEntry() {
    fs::path entry = AutostartEntryPath();
    std::error_code error;
    fs::remove(entry, error);
    if (error && error != std::errc::no_such_file_or_directory)
        throw EFileError("Cannot remove \"" + entry.string() + "\": " + error.message() + ".");
}
