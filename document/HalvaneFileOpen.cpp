// Opening a project file: the file is read once, a piece at a time, and its records replayed onto
// an empty document as they come; a torn last record is moved aside, and the project's crash
// backup is merged on top when the user wants it and its records are not already in the file.
#include "document/ActiveVMem.h"
#include "document/CatSys.h"
#include "document/FilePieces.h"
#include "document/HalvaneFile.h"
#include "document/Lifetime.h"
#include "document/RecordRun.h"
#include "document/TornTail.h"
#include "document/VorMem.h"
#include "document/VorMemWalker.h"
#include "document/YesNoQuestion.h"
#include "platform/core/Exception.h"
#include "platform/core/File.h"
#include "platform/core/Text.h"
#include "services/core/Languages.h"
#include "services/core/PfTimer.h"

#include <algorithm>
#include <filesystem>
#include <sys/stat.h>
#include <vector>

namespace {

// A store's payload is addressed by signed 32-bit offsets.
constexpr int64_t LargestProjectFile = 0x7FFFFFF0 - 8;
// Few records that make an object are shorter than this; sizing the id registry for the whole
// file at once spares a large open the repeated rehashing of a growing table.
constexpr int64_t BytesPerObject = 64;

// The objects a file of `size` bytes is likely to make, judged from the first `read` bytes, which
// made `made`; never more than the bound above. A file whose later part makes more objects per
// byte only grows the registry.
size_t LikelyObjects(size_t made, int64_t read, int64_t size) {
    const double likely =
        static_cast<double>(made) * static_cast<double>(size) / static_cast<double>(read) * 1.125;
    return static_cast<size_t>(std::min(likely, static_cast<double>(size / BytesPerObject))) + 16;
}

// What follows the whole records of a file.
struct FileEnd {
    int64_t GoodEnd = 0;
    RunTail Ending = RunTail::None;
    // The bytes of a torn tail.
    AnsiString TornTail;
};

// Walks the records of the file from `from`, where a record starts or the whole ones end.
FileEnd WalkToFileEnd(File& file, int64_t from, int64_t size) {
    AnsiString window;
    RecordRun run = FileRun(file, from, size - from, window);
    FileEnd end;
    end.Ending = run.Tail();
    end.GoodEnd = from + run.WholeEnd();
    if (end.Ending == RunTail::Torn && end.GoodEnd > 0)
        end.TornTail = ReadAt(file, end.GoodEnd, size - end.GoodEnd);
    return end;
}

// Moves a torn tail aside right at the open. This needs the file to ourselves for a moment; when
// another copy is busy with it, the document opens the good records all the same and the next
// save, which holds the file exclusively anyway, moves the tail.
void CutTornTailAtOpen(const HalvaneFile& document, const AnsiString& name, const AnsiString& seen,
                       int64_t goodEnd, int64_t size) {
    File file;
    try {
        file = File(name, FileAccess::ReadWrite, FileShare::None, FileCreation::OpenExisting);
        // Only the tail we saw is moved: a file that changed since we read it is left alone.
        if (file.Size() != size || ReadAt(file, goodEnd, size - goodEnd) != seen)
            return;
    } catch (const Exception&) {
        // The tail stays where it is until a save can move it; nothing is lost.
        return;
    }
    const AnsiString caption = AppLanguages.Text("file.open.torntail.caption");
    try {
        const std::filesystem::path side = MoveTornTailAside(file, name, goodEnd);
        document.Tell(Format(AppLanguages.Text("file.open.torntail.msg"), {name, side.string()}),
                      caption);
    } catch (const Exception& failure) {
        // The tail stays in the file, and the user learns now why the saves will fail until it
        // can be set aside, and what would help.
        const char* key =
            NoRoom(failure) ? "file.open.torntailkept.msg" : "file.open.torntailstuck.msg";
        document.Tell(Format(AppLanguages.Text(key), {name, failure.Message}), caption);
    }
}

// Takes the project's crash backup out of the way of its saves without deleting it: renamed next
// to itself, or left where it is when that fails, and no longer recorded for the project either
// way. Returns where it is kept.
AnsiString SetBackupAside(HalvaneFile& document, const AnsiString& name) {
    const AnsiString backup = document.Active->BackupFileOf(name);
    std::error_code failed;
    std::filesystem::path aside = backup + ".damaged";
    for (int n = 1; std::filesystem::exists(aside, failed); ++n)
        aside = backup + ".damaged" + std::to_string(n);
    std::filesystem::rename(backup.c_str(), aside, failed);
    document.Active->ForgetBackup(name);
    return failed ? backup : aside.string();
}

// The bytes after the whole records of a crash backup that a crash or a power loss cut short go
// to a side file beside it, as a project file's torn end does, and the user hears where. When the
// side file cannot be made (a full disk, a folder that cannot be written), the backup stays
// exactly as it is and the user hears that its end stays in it until a later open sets it aside.
// Either way the whole records are what the backup offers; `offered` says whether any of them
// is not in the file yet, so that the message says only what happened.
void SetBackupTornEndAside(HalvaneFile& document, const AnsiString& name, bool offered) {
    const AnsiString caption = AppLanguages.Text("file.open.backupdamaged.caption");
    try {
        const std::filesystem::path side = document.Pending.SetTornEndAside();
        const char* key = offered ? "file.open.backuptorn.msg" : "file.open.backuptornnothing.msg";
        document.Tell(Format(AppLanguages.Text(key), {name, side.string()}), caption);
    } catch (const Exception& failure) {
        const char* key =
            offered ? "file.open.backuptornstays.msg" : "file.open.backuptornstaysnothing.msg";
        document.Tell(Format(AppLanguages.Text(key), {name, failure.Message}), caption);
    }
}

// A backup that cannot belong to this file is named to the user, who may keep it aside; either
// way it no longer stands in the way of this project's saves.
void RefuseDamagedBackup(HalvaneFile& document, const AnsiString& name) {
    const AnsiString backup = document.Active->BackupFileOf(name);
    document.Pending.Clear();
    if (backup.empty())
        return;
    const bool keep =
        AskYesNo(Format(AppLanguages.Text("file.open.backupdamaged.msg"), {backup}),
                 AppLanguages.Text("file.open.backupdamaged.caption"), QuestionIcon::Question);
    if (keep)
        SetBackupAside(document, name);
    else
        document.Active->RemoveBackup(name);
}

} // namespace

void HalvaneFile::Open(const AnsiString& name) {
    OpenProject(name);
}

void HalvaneFile::CheckProjectPath(const AnsiString& name) {
    if (!FitsOneLine(name))
        throw Exception(Format(AppLanguages.Text("file.path.linebreak.msg"), {name}));
}

void HalvaneFile::RaiseOpenError(const AnsiString& name) {
    throw Exception(Format(AppLanguages.Text("file.open.openerror.msg"), {name}));
}

void HalvaneFile::RaiseInvalidFile(const AnsiString& name, const AnsiString& message) {
    throw Exception(Format(AppLanguages.Text("file.open.invalid.msg"), {name}) + " " + message);
}

void HalvaneFile::OpenProject(const AnsiString& name) {
    CheckProjectPath(name);
    Clear();
    FileDevice = 0;
    FileInode = 0;

    // Held shared for the whole open: no copy can append while we read.
    File file;
    auto openShared = [&] {
        try {
            file = File(name, FileAccess::Read, FileShare::Read, FileCreation::OpenExisting);
        } catch (const Exception&) {
            RaiseOpenError(name);
        }
    };
    openShared();
    int64_t size = 0;
    auto walkToEnd = [&](int64_t from) {
        try {
            return WalkToFileEnd(file, from, size);
        } catch (const EFileError&) {
            RaiseOpenError(name);
        }
    };
    // Any break but what a crash in the middle of an append leaves, and a file without one
    // whole record, is refused with the file left exactly as it is.
    auto refuseBrokenEnd = [&](const FileEnd& end) {
        if (size > 0 && end.GoodEnd == 0)
            throw Exception(Format(AppLanguages.Text("file.open.notproject.msg"), {name}));
        if (end.Ending == RunTail::Damaged)
            RaiseInvalidFile(name, Format(AppLanguages.Text("file.open.damagedat.msg"),
                                          {std::to_string(end.GoodEnd)}));
    };
    try {
        size = file.Size();
    } catch (const EFileError&) {
        RaiseOpenError(name);
    }
    const int64_t wholeSize = size;

    // The file is read once: its records are replayed as they are read, and what follows the
    // last whole one is judged after. A crash backup names the file size its records follow; the
    // records before that base are replayed first, and the backup is weighed once the file's
    // records are known, so that a file that cannot open never costs the user its backup.
    if (size > LargestProjectFile) {
        refuseBrokenEnd(walkToEnd(0));
        RaiseInvalidFile(name, "");
    }
    const BackupLoad backup = Pending.Load(name, size); // also binds the store to the project
    bool backupOffered = backup == BackupLoad::Loaded && !Pending.IsEmpty();
    bool backupRefused = backup == BackupLoad::Damaged || backup == BackupLoad::BeyondFile;
    const int64_t base = backupOffered ? Pending.Base() : 0;
    RunningGidAtOpen = Active->RunningSessionOf(name);
    // The id registry is sized for the first piece, and once that has been replayed, for the
    // whole file: an estimate from the file's size alone may reserve half as much again as the
    // project needs, and all of that memory is touched.
    Gids.reserve(static_cast<size_t>(std::min(size, ChunkBytes) / BytesPerObject));
    bool idsSized = size <= ChunkBytes;
    auto nextPiece = [&](PieceReader& reader) {
        if (!idsSized && reader.End() >= ChunkBytes / 2) {
            Gids.reserve(LikelyObjects(Gids.size(), reader.End(), size));
            idsSized = true;
        }
        return reader.Next();
    };
    int64_t goodEnd = 0;
    try {
        // The records before the base are purged after; those after it feed the merge of the
        // backup, when there is one.
        ReplayFeedsMerge = false;
        PieceReader before(file, 0, base);
        ReplayPieces([&] { return nextPiece(before); });
        goodEnd = before.End();
        if (goodEnd == base) {
            PurgeDeleted();
            ReplayFeedsMerge = backupOffered;
        } else {
            // No record of this file starts at the backup's base: it belongs to another state
            // of the file (or the file breaks before it, which the judgement below tells).
            backupOffered = false;
            backupRefused = true;
        }
        PieceReader after(file, goodEnd, size);
        ReplayPieces([&] { return nextPiece(after); });
        goodEnd = after.End();
        ReplayFeedsMerge = true;
    } catch (const Exception& failure) {
        ReplayFeedsMerge = true;
        // Nothing of the backup is kept in memory: it is still on the disk for the next try.
        Pending.Clear();
        if (dynamic_cast<const EFileError*>(&failure))
            RaiseOpenError(name);
        // A break in the framing further on is what the user hears of, as when it is found
        // before anything is replayed. A torn end is not cut: the file is refused as it is.
        refuseBrokenEnd(walkToEnd(0));
        RaiseInvalidFile(name, failure.Message);
    }
    FileEnd end;
    try {
        end = walkToEnd(goodEnd);
        refuseBrokenEnd(end);
    } catch (const Exception&) {
        Pending.Clear();
        throw;
    }
    // The torn end is cut only once nothing can refuse the file any more.
    size = end.GoodEnd;
    if (backupRefused) {
        RefuseDamagedBackup(*this, name);
    } else if (backup == BackupLoad::Loaded) {
        if (const AnsiString keptIn = MergeBackup(file, name, size); !keptIn.empty()) {
            // The document holds part of the backup: it opens again from the file alone, which
            // no longer offers the backup set aside.
            file.Close();
            OpenProject(name);
            Tell(Format(AppLanguages.Text("file.open.backupunmerged.msg"), {name, keptIn}),
                 AppLanguages.Text("file.open.backupdamaged.caption"));
            return;
        }
    }
    // Views and the calculations expect a root in every system.
    for (const CatSys* system : CatSystems)
        if (!system->GetRoot()) {
            Pending.Clear();
            RaiseInvalidFile(name, "");
        }
    if (end.Ending == RunTail::Torn) {
        file.Close();
        CutTornTailAtOpen(*this, name, end.TornTail, end.GoodEnd, wholeSize);
        openShared();
    }
    struct stat identity {};
    ::fstat(file.Descriptor(), &identity);
    file.Close();

    FileName = name;
    FileSize = static_cast<int32_t>(size);
    FileDevice = identity.st_dev;
    FileInode = identity.st_ino;
    Pending.SetBase(FileSize);
    if (Pending.IsEmpty()) {
        PurgeDeleted();
    } else {
        // The merged records have no undo snapshots. The objects they deleted stay until the
        // next save, whose merge still needs them; the merge sets describe only this open.
        SetUndoMark();
        GidRemap.clear();
        GidRedirects.clear();
        DeletedGids.clear();
        AdoptedGids.clear();
        RedirectedGids.clear();
        if (RunningSession)
            SetRunningSession(RunningSession);
    }

    PfTimer timer("fullCalc for PPE", &AppLogger);
    Lifetime timing(&timer);
    fullCalc();
}

AnsiString HalvaneFile::MergeBackup(File& file, const AnsiString& name, int64_t size) {
    std::vector<int32_t> deletedBranches;
    try {
        deletedBranches = SettleBackup(file, size);
    } catch (const EFileError&) {
        throw;
    } catch (const Exception&) {
        // Records whose fields break off: the merge below finds them damaged and keeps the
        // backup aside.
    }
    if (Pending.TornBackupEnd() >= 0)
        SetBackupTornEndAside(*this, name, !Pending.IsEmpty());
    if (Pending.IsEmpty()) {
        // The save that wrote the backup got its records into the file and stopped before it
        // could remove the backup, or a crash cut the backup short before its first record. A
        // cut-short end that could not be set aside keeps the backup for a later open.
        if (Pending.TornBackupEnd() < 0)
            Active->RemoveBackup(name);
        return "";
    }
    if (!AskYesNo(AppLanguages.Text("merge.BackupQ"), AppLanguages.Text("merge.BackupC"),
                  QuestionIcon::Question)) {
        Pending.Clear();
        return "";
    }
    try {
        // As a save of these records would merge them now.
        MergePending(deletedBranches);
        return "";
    } catch (...) {
        // Whatever failed, the backup's records do not fit this file; they may still be worth
        // something to the user, so the backup is kept, out of the way of this project's saves.
        MergedIntoDeleted.clear();
        Pending.Clear();
        return SetBackupAside(*this, name);
    }
}

void HalvaneFile::ReplayFileRange(File& file, int64_t from, int64_t to) {
    PieceReader reader(file, from, to);
    ReplayPieces([&] { return reader.Next(); });
    if (reader.End() != to)
        throw Exception();
}
