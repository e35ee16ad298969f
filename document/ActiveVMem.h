#pragma once
// The settings folder's lock and the bookkeeping it guards. The first copy of the program to open
// a settings folder owns it for its whole run and keeps the folder's crash-backup index
// ("activeir.dat") and busy file ("busy.dat"); every other copy reads and writes none of them.
#include "platform/core/AnsiString.h"

#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

class NamedMutex;

// The path with every separator turned into a full stop, cut to 260 - reserved bytes: a name for
// a named object of that folder.
AnsiString FolderLockName(const AnsiString& path, int reserved);

// The two bookkeeping files are text: a header line, then two lines per entry. The reader skips
// the first line unseen, accepts CR LF, LF or CR and ignores a last line without partner.
std::vector<std::pair<AnsiString, AnsiString>> ReadLinePairs(const AnsiString& content);
// The file text: the header and each pair, every line ended by CR LF.
AnsiString WriteLinePairs(const AnsiString& header,
                          const std::vector<std::pair<AnsiString, AnsiString>>& pairs);
// True for the names the index may record: "activer" + N + ".dat" with N from 0 to 99.
bool IsBackupFileName(const AnsiString& name);
// True when the path can stand on one line of the bookkeeping files. A line break in a path
// (legal on Linux) would shift every later pair onto the wrong project, so such a path is
// never recorded, and the document refuses to open or save a project under it.
bool FitsOneLine(const AnsiString& path);

class ActiveVMem {
public:
    static constexpr const char* IndexFileName = "activeir.dat";
    static constexpr const char* BusyFileName = "busy.dat";
    static constexpr const char* IndexHeader = "Zorvik active index file - backups";
    static constexpr const char* BusyHeader = "Zorvik busy file - active sessions";

    ActiveVMem();
    // The owner releases the folder lock.
    ~ActiveVMem();
    ActiveVMem(const ActiveVMem&) = delete;
    ActiveVMem& operator=(const ActiveVMem&) = delete;

    // Tries the folder's lock once, without waiting. The owner reads the index and the busy file.
    void Open(const AnsiString& folder);
    bool IsOwner() const;

    // --- Crash backups (owner only; otherwise nothing happens and texts are empty) ---

    // The recorded backup of a project, with its folder; empty when none is recorded.
    AnsiString BackupFileOf(const AnsiString& project) const;
    // Records the first free backup name for the project and rewrites the index; empty when all
    // 100 names are taken or the path does not fit on one line.
    AnsiString BackupFileFor(const AnsiString& project);
    AnsiString BackupFileForSaving(const AnsiString& project);
    // Deletes the project's backup file and its entry, and rewrites the index.
    void RemoveBackup(const AnsiString& project);
    // Drops the project's entry and rewrites the index; the backup file itself stays.
    void ForgetBackup(const AnsiString& project);
    // Replaces the index file; the outcome decides IndexWritten.
    void WriteBackupIndex();
    // The owner's last index write succeeded.
    bool IndexWritten() const;

    // --- Running sessions (owner only) ---

    // The gid of the session left running in the project, -1 when none.
    int32_t RunningSessionOf(const AnsiString& project) const;
    // Records the running session of a project in the table (-1 removes it); the busy file is
    // written at the next WriteBusyFile. A path that does not fit on one line is not recorded.
    void SetRunningSession(const AnsiString& project, int32_t gid);
    // Replaces the busy file; a failure is ignored (the next save tries again).
    void WriteBusyFile();
    // The project's entries follow it to its new path (they are dropped when the new path does
    // not fit on one line); both files are rewritten.
    void RenameDocument(const AnsiString& oldPath, const AnsiString& newPath);

    const AnsiString& Folder() const { return FolderPath; }
    const std::map<AnsiString, int32_t>& RunningSessionTable() const { return RunningSessions; }
    const std::map<AnsiString, AnsiString>& BackupTable() const { return Backups; }

private:
    AnsiString InFolder(const AnsiString& name) const;
    void ReadBackupIndex();
    void ReadBusyFile();

    std::unique_ptr<NamedMutex> Mutex;
    bool Owner = false;
    std::map<AnsiString, int32_t> RunningSessions;
    bool IndexWrittenFlag = true;
    std::map<AnsiString, AnsiString> Backups;
    AnsiString FolderPath;
    AnsiString IndexPath;
    AnsiString BusyPath;
};
