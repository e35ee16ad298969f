/*
 * Picks the folder a dialog starts in and keeps the last choice for each kind. Choices go into a
 * map shared by the whole process, and a lookup tries that map, then the document source, then the
 * home folder, testing on disk each time that the folder is still there.
 */
#include "platform/gui/DialogFolders.h"

#include "platform/gui/QtText.h"

#include <QDir>

#include <filesystem>
#include <utility>

namespace {

std::map<AnsiString, AnsiString>& Remembered() {
    static std::map<AnsiString, AnsiString> folders;
    return folders;
}

std::function<AnsiString()>& DocumentFile() {
    static std::function<AnsiString()> source;
    return source;
}

// Relative paths are refused, as they would depend on the working folder. The error_code overload
// makes a failed lookup count as no folder instead of throwing.
bool IsFolder(const std::filesystem::path& path) {
    std::error_code ignored;
    return !path.empty() && path.is_absolute() && std::filesystem::is_directory(path, ignored);
}

// The folder that holds `path`; a trailing separator does not count as a name of its own.
std::filesystem::path FolderOf(const AnsiString& path) {
    // "/a/b/" has no file name, so it becomes "/a/b" first and then gives "/a", just as "/a/b"
    // does.
    std::filesystem::path whole(path);
    if (!whole.has_filename())
        whole = whole.parent_path();
    return whole.parent_path();
}

} // namespace

AnsiString DialogStartFolder(const AnsiString& kind) {
    const auto found = Remembered().find(kind);
    // A folder removed or unplugged since is passed over.
    if (!kind.empty() && found != Remembered().end() && IsFolder(found->second))
        return found->second;
    if (DocumentFile()) {
        const AnsiString document = DocumentFile()();
        if (!document.empty() && IsFolder(FolderOf(document)))
            return FolderOf(document).string();
    }
    const AnsiString home = FromQt(QDir::homePath());
    return IsFolder(home) ? home : AnsiString();
}

void RememberDialogChoice(const AnsiString& kind, const AnsiString& path) {
    const std::filesystem::path folder = FolderOf(path);
    // A choice whose folder fails the test leaves the earlier entry in place.
    if (!kind.empty() && IsFolder(folder))
        Remembered()[kind] = folder.string();
}

void SetDocumentFileSource(std::function<AnsiString()> source) {
    DocumentFile() = std::move(source);
}

std::map<AnsiString, AnsiString> RememberedDialogFolders() {
    return Remembered();
}

void SetRememberedDialogFolders(std::map<AnsiString, AnsiString> folders) {
    Remembered() = std::move(folders);
}
