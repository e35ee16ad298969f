/*
 * Keeps two tables for one folder: which backup file belongs to which project, and which session
 * is running in each project. Both are loaded from small text files of line pairs when Open wins
 * the folder's named lock. Without that lock the lookups give an empty path or -1 and changes are
 * ignored. A change to the backup table is written out at once, while running sessions stay in
 * memory until WriteBusyFile is called or a document is renamed.
 */
#include "document/ActiveVMem.h"

#include "platform/core/AtomicFile.h"
#include "platform/core/Exception.h"
#include "platform/core/File.h"
#include "platform/core/NamedMutex.h"
#include "platform/core/Text.h"

#include <charconv>
#include <filesystem>
#include <system_error>

namespace {

constexpr int BackupSlots = 100;

AnsiString BackupName(int slot) {
    return "activer" + IntToStr(slot) + ".dat";
}

bool FileExists(const AnsiString& path) {
    std::error_code ignored;
    return std::filesystem::exists(path, ignored);
}

// The content of a bookkeeping file, empty when it is missing or cannot be read: the owner then
// starts from an empty table and writes a fresh file at its next save.
AnsiString ReadBookkeepingFile(const AnsiString& path) {
    if (!FileExists(path))
        return {};
    try {
        return ReadWholeFile(path, FileShare::Read);
    } catch (const Exception&) {
        return {};
    }
}

// A gid line in decimal; anything else (hex, blanks, an empty line) reads as -1.
int32_t DecimalGid(const AnsiString& text) {
    int32_t value = -1;
    const char* end = text.data() + text.size();
    // The whole line has to be used up: "42" gives 42, while "42x" stops early and "9999999999" is
    // out of range, so both give -1.
    auto [stop, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && stop == end && !text.empty() ? value : -1;
}

} // namespace

// Turns a folder path into a lock name without slashes: "C:\data\work" becomes "C:.data.work". The
// result is cut to 260 characters less those the caller reserves for its own prefix; if more than
// 260 are reserved, nothing is cut.
AnsiString FolderLockName(const AnsiString& path, int reserved) {
    AnsiString name = path;
    for (char& c : name)
        if (c == '\\' || c == '/')
            c = '.';
    const int keep = 260 - reserved;
    if (keep >= 0 && name.size() > static_cast<size_t>(keep))
        name.resize(keep);
    return name;
}

std::vector<std::pair<AnsiString, AnsiString>> ReadLinePairs(const AnsiString& content) {
    std::vector<AnsiString> lines;
    size_t start = 0;
    while (start < content.size()) {
        size_t end = content.find_first_of("\r\n", start);
        if (end == AnsiString::npos) {
            lines.push_back(content.substr(start));
            break;
        }
        lines.push_back(content.substr(start, end - start));
        // A CR followed by LF is one line end. Taken as two, it would put an empty line between
        // the members of a pair.
        start =
            end +
            (content[end] == '\r' && end + 1 < content.size() && content[end + 1] == '\n' ? 2 : 1);
    }
    std::vector<std::pair<AnsiString, AnsiString>> pairs;
    for (size_t i = 1; i + 1 < lines.size(); i += 2)
        pairs.emplace_back(lines[i], lines[i + 1]);
    return pairs;
}

// The counterpart of ReadLinePairs. Nothing is escaped, so neither half of a pair may contain a
// line break; callers check project paths with FitsOneLine before they enter a table.
AnsiString WriteLinePairs(const AnsiString& header,
                          const std::vector<std::pair<AnsiString, AnsiString>>& pairs) {
    AnsiString text = header + "\r\n";
    for (const auto& [first, second] : pairs)
        text += first + "\r\n" + second + "\r\n";
    return text;
}

// Compares with the full names, "activer0.dat" to "activer99.dat", so a name with a folder in it
// or a leading zero, such as "activer07.dat", is refused.
bool IsBackupFileName(const AnsiString& name) {
    for (int slot = 0; slot < BackupSlots; ++slot)
        if (name == BackupName(slot))
            return true;
    return false;
}

bool FitsOneLine(const AnsiString& path) {
    return path.find_first_of("\r\n") == AnsiString::npos;
}

ActiveVMem::ActiveVMem() = default;

ActiveVMem::~ActiveVMem() = default; // the mutex unlocks when it goes

// Once the folder is owned, further calls do nothing, even for another folder. After a failed
// attempt no member has changed, so Open can be called again.
void ActiveVMem::Open(const AnsiString& folder) {
    if (Owner)
        return;
    std::unique_ptr<NamedMutex> mutex;
    try {
        // The prefix takes 7 of the 10 reserved characters, so the full name has at most 257.
        mutex = std::make_unique<NamedMutex>("Zorvik." + FolderLockName(folder, 10));
        if (mutex->TryLock() == NamedMutex::Result::TimedOut)
            return; // another copy keeps the folder
    } catch (const Exception&) {
        return; // a lock that cannot be tried is not ours
    }
    Mutex = std::move(mutex);
    // Ownership and the paths have to be set before the two reads, which find their files through
    // IndexPath and BusyPath.
    Owner = true;
    FolderPath = folder;
    IndexPath = InFolder(IndexFileName);
    BusyPath = InFolder(BusyFileName);
    ReadBackupIndex();
    ReadBusyFile();
}

bool ActiveVMem::IsOwner() const {
    return Owner && !IndexPath.empty();
}

AnsiString ActiveVMem::InFolder(const AnsiString& name) const {
    return (std::filesystem::path(FolderPath) / name).string();
}

void ActiveVMem::ReadBackupIndex() {
    for (const auto& [project, backup] : ReadLinePairs(ReadBookkeepingFile(IndexPath))) {
        // The name becomes a path that is read and deleted: only our own backup names count.
        if (IsBackupFileName(backup))
            Backups[project] = backup;
    }
}

void ActiveVMem::ReadBusyFile() {
    for (const auto& [project, gid] : ReadLinePairs(ReadBookkeepingFile(BusyPath))) {
        // An unreadable gid is stored as -1, which RunningSessionOf also returns for a project
        // without an entry. If a project is listed twice, the later pair wins.
        RunningSessions[project] = DecimalGid(gid);
    }
}

// Answers from the table alone; the file itself may be gone from the disk.
AnsiString ActiveVMem::BackupFileOf(const AnsiString& project) const {
    if (!IsOwner())
        return {};
    auto found = Backups.find(project);
    return found == Backups.end() ? AnsiString() : InFolder(found->second);
}

// Takes the lowest slot that is neither in the table nor present as a file, so a leftover file
// without an entry is not overwritten. With slot 0 recorded and activer1.dat lying in the folder,
// the choice is activer2.dat. When all 100 slots are taken the result is empty. An entry the
// project already has is replaced, which is why BackupFileForSaving looks for one first.
AnsiString ActiveVMem::BackupFileFor(const AnsiString& project) {
    if (!IsOwner() || !FitsOneLine(project))
        return {};
    AnsiString chosen;
    for (int slot = 0; slot < BackupSlots && chosen.empty(); ++slot) {
        const AnsiString name = BackupName(slot);
        bool recorded = false;
        for (const auto& entry : Backups)
            recorded = recorded || entry.second == name;
        if (!recorded && !FileExists(InFolder(name)))
            chosen = name;
    }
    if (!chosen.empty())
        Backups[project] = chosen;
    // A failed write does not change the returned path; callers learn of it from IndexWritten.
    WriteBackupIndex();
    return chosen.empty() ? AnsiString() : InFolder(chosen);
}

AnsiString ActiveVMem::BackupFileForSaving(const AnsiString& project) {
    AnsiString path = BackupFileOf(project);
    return path.empty() ? BackupFileFor(project) : path;
}

void ActiveVMem::RemoveBackup(const AnsiString& project) {
    if (!IsOwner() || project.empty())
        return;
    auto found = Backups.find(project);
    if (found != Backups.end()) {
        std::error_code ignored; // a backup that cannot be deleted is only left behind
        std::filesystem::remove(InFolder(found->second), ignored);
    }
    // The entry goes even if the file could not be deleted. Such a file keeps its slot occupied,
    // because BackupFileFor also looks at the disk.
    ForgetBackup(project);
}

// Drops only the entry and leaves the backup file where it is.
void ActiveVMem::ForgetBackup(const AnsiString& project) {
    if (!IsOwner() || project.empty())
        return;
    Backups.erase(project);
    WriteBackupIndex();
}

void ActiveVMem::WriteBackupIndex() {
    if (!IsOwner())
        return;
    std::vector<std::pair<AnsiString, AnsiString>> pairs(Backups.begin(), Backups.end());
    try {
        ReplaceFileContent(IndexPath, WriteLinePairs(IndexHeader, pairs));
        IndexWrittenFlag = true;
    } catch (const std::exception&) {
        // Reported through IndexWritten: the program then refuses to leave unsaved work.
        IndexWrittenFlag = false;
    }
}

bool ActiveVMem::IndexWritten() const {
    return IsOwner() && IndexWrittenFlag;
}

int32_t ActiveVMem::RunningSessionOf(const AnsiString& project) const {
    if (!IsOwner())
        return -1;
    auto found = RunningSessions.find(project);
    return found == RunningSessions.end() ? -1 : found->second;
}

void ActiveVMem::SetRunningSession(const AnsiString& project, int32_t gid) {
    if (!IsOwner() || project.empty())
        return;
    // A gid of -1 means that no session is running, so the entry is removed instead of stored. A
    // path with a line break cannot be kept in the file, so it gets no entry either.
    if (gid == -1 || !FitsOneLine(project))
        RunningSessions.erase(project);
    else
        RunningSessions[project] = gid;
}

void ActiveVMem::WriteBusyFile() {
    if (!IsOwner())
        return;
    std::vector<std::pair<AnsiString, AnsiString>> pairs;
    for (const auto& [project, gid] : RunningSessions)
        pairs.emplace_back(project, IntToStr(gid));
    try {
        ReplaceFileContent(BusyPath, WriteLinePairs(BusyHeader, pairs));
    } catch (const std::exception&) {
        // The table stays in memory and reaches the file at the next save.
    }
}

// Moves both entries to the new path, replacing what was recorded there. The backup file keeps its
// name on disk; only the project it belongs to changes. If the new path does not fit one line,
// both entries are dropped.
void ActiveVMem::RenameDocument(const AnsiString& oldPath, const AnsiString& newPath) {
    if (!IsOwner())
        return;
    auto running = RunningSessions.find(oldPath);
    const bool keep = FitsOneLine(newPath);
    if (running != RunningSessions.end()) {
        // Copied out first, because erasing the entry invalidates the iterator; the backup name
        // below is copied for the same reason.
        const int32_t gid = running->second;
        RunningSessions.erase(running);
        if (keep)
            RunningSessions[newPath] = gid;
    }
    WriteBusyFile();
    auto backup = Backups.find(oldPath);
    if (backup != Backups.end()) {
        const AnsiString name = backup->second;
        Backups.erase(backup);
        if (keep)
            Backups[newPath] = name;
    }
    WriteBackupIndex();
}
