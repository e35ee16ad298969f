// Opening a project file: the whole file is read at once and replayed onto an empty document,
// a torn last record is moved aside, and the project's crash backup is merged on top when the
// user wants it and its records are not already in the file.
#include "document/ActiveVMem.h"
#include "document/CatSys.h"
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
#include <cstring>
#include <filesystem>
#include <sys/stat.h>

namespace {

// A store's payload is addressed by signed 32-bit offsets.
constexpr int64_t LargestProjectFile = 0x7FFFFFF0 - 8;
// The file is read and replayed in pieces of about this size, so that a large project never
// needs its objects and its whole file in memory at once.
constexpr int64_t ChunkBytes = 16 << 20;
// Few records that make an object are shorter than this; sizing the id registry for the whole
// file at once spares a large open the repeated rehashing of a growing table.
constexpr int64_t BytesPerObject = 64;

AnsiString ReadAt(File& file, int64_t position, int64_t size) {
    file.Seek(position);
    return file.ReadExactly(static_cast<size_t>(size));
}

// The file's bytes as a run of records, read a window at a time.
RecordRun FileRun(File& file, int64_t from, int64_t size, AnsiString& window) {
    return RecordRun(size, [&file, &window, from, size](int64_t at, int64_t count) {
        window = ReadAt(file, from + at, std::max(count, std::min(ChunkBytes, size - at)));
        return std::string_view(window);
    });
}

// Replays the whole records in [from, to) of the file, a piece at a time.
void ReplayRange(HalvaneFile& document, File& file, int64_t from, int64_t to) {
    VorMem piece(VORROOT);
    for (int64_t at = from; at < to;) {
        const int64_t want = std::min<int64_t>(ChunkBytes, to - at);
        // Read straight into the piece, which keeps its memory from one piece to the next.
        piece.ResizePayload(static_cast<uint32_t>(want));
        file.Seek(at);
        if (file.Read(piece.Payload(), static_cast<size_t>(want)) != static_cast<size_t>(want)) {
            // Shorter than when it was scanned: read again the usual way, which reports it.
            const AnsiString bytes = ReadAt(file, at, want);
            std::memcpy(piece.Payload(), bytes.data(), static_cast<size_t>(want));
        }
        int64_t whole = WholeRecordsEnd(piece.Payload(), want);
        if (whole == 0) {
            // One record larger than a piece.
            AnsiString window;
            RecordRun run = FileRun(file, at, to - at, window);
            if (!run.Next())
                throw Exception();
            const int64_t length = run.Length();
            const AnsiString bytes = ReadAt(file, at, length);
            piece.ResizePayload(static_cast<uint32_t>(length));
            std::memcpy(piece.Payload(), bytes.data(), static_cast<size_t>(length));
            whole = length;
        }
        piece.ResizePayload(static_cast<uint32_t>(whole));
        VorMemWalker walker(piece);
        uint32_t erased = 0;
        document.Replay(walker, erased);
        at += whole;
    }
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
        // A full disk, most likely: the tail stays in the file, and the user learns now why the
        // saves will fail until there is room for it.
        document.Tell(
            Format(AppLanguages.Text("file.open.torntailkept.msg"), {name, failure.Message}),
            caption);
    }
}

// How many bytes at the start of the backup's records already stand in the file at its base:
// whole records only. A crash between a save's append and the removal of its backup leaves
// exactly this.
uint32_t RecordsAlreadyInFile(File& file, int64_t size, const SavingVorMem& pending) {
    const char* records = pending.Payload();
    const int64_t total = pending.PayloadSize();
    const int64_t base = pending.Base();
    const AnsiString there = ReadAt(file, base, std::min<int64_t>(total, size - base));
    RecordRun run(records, total);
    int64_t matched = 0;
    while (run.Next() && run.WholeEnd() <= static_cast<int64_t>(there.size()) &&
           std::memcmp(there.data() + run.Position(), records + run.Position(),
                       static_cast<size_t>(run.Length())) == 0)
        matched = run.WholeEnd();
    return static_cast<uint32_t>(matched);
}

// Takes the first `bytes` bytes (whole records) out of the pending store.
void DropLeadingRecords(SavingVorMem& pending, uint32_t bytes) {
    VorMemWalker root(pending);
    VorMemWalker action = root.Children();
    uint32_t dropped = 0;
    while (dropped < bytes && action.Valid()) {
        const uint32_t length = action.Erase();
        root.AdjustLength(-static_cast<int32_t>(length));
        action.Revalidate();
        dropped += length;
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
    if (keep) {
        std::error_code failed;
        std::filesystem::path aside = backup + ".damaged";
        for (int n = 1; std::filesystem::exists(aside); ++n)
            aside = backup + ".damaged" + std::to_string(n);
        std::filesystem::rename(backup.c_str(), aside, failed);
        if (failed)
            return; // kept where it is rather than deleted
    }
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
    int64_t goodEnd = 0;
    RunTail ending = RunTail::None;
    AnsiString tornTail;
    try {
        size = file.Size();
        AnsiString window;
        RecordRun run = FileRun(file, 0, size, window);
        ending = run.Tail();
        goodEnd = run.WholeEnd();
        if (ending == RunTail::Torn && goodEnd > 0)
            tornTail = ReadAt(file, goodEnd, size - goodEnd);
    } catch (const EFileError&) {
        RaiseOpenError(name);
    }
    // Only what a crash in the middle of an append leaves is cut; any other break, and a file
    // without one whole record, is refused with the file left exactly as it is.
    if (size > 0 && goodEnd == 0)
        throw Exception(Format(AppLanguages.Text("file.open.notproject.msg"), {name}));
    if (ending == RunTail::Damaged)
        RaiseInvalidFile(
            name, Format(AppLanguages.Text("file.open.damagedat.msg"), {std::to_string(goodEnd)}));
    if (ending == RunTail::Torn) {
        file.Close();
        CutTornTailAtOpen(*this, name, tornTail, goodEnd, size);
        openShared();
        size = goodEnd;
    }
    if (size > LargestProjectFile)
        RaiseInvalidFile(name, "");
    struct stat identity {};
    ::fstat(file.Descriptor(), &identity);

    switch (Pending.Load(name, size)) {
    case BackupLoad::Loaded: {
        if (Pending.IsEmpty())
            break;
        AnsiString window;
        if (!FileRun(file, 0, size, window).StepsOnto(Pending.Base())) {
            RefuseDamagedBackup(*this, name);
            break;
        }
        if (const uint32_t saved = RecordsAlreadyInFile(file, size, Pending); saved > 0)
            DropLeadingRecords(Pending, saved);
        if (Pending.IsEmpty()) {
            // The save that wrote the backup got its records into the file and stopped before
            // it could remove the backup.
            Active->RemoveBackup(name);
            break;
        }
        if (!AskYesNo(AppLanguages.Text("merge.BackupQ"), AppLanguages.Text("merge.BackupC"),
                      QuestionIcon::Question))
            Pending.Clear();
        break;
    }
    case BackupLoad::Damaged:
    case BackupLoad::BeyondFile:
        RefuseDamagedBackup(*this, name);
        break;
    case BackupLoad::None:
        break;
    }

    const int32_t base = Pending.IsEmpty() ? 0 : Pending.Base();
    RunningGidAtOpen = Active->RunningSessionOf(name);
    Gids.reserve(static_cast<size_t>(size / BytesPerObject));
    try {
        // The records before the base are purged after; those after it feed the merge of the
        // backup, when there is one.
        ReplayFeedsMerge = false;
        ReplayRange(*this, file, 0, base);
        PurgeDeleted();
        ReplayFeedsMerge = !Pending.IsEmpty();
        ReplayRange(*this, file, base, size);
        ReplayFeedsMerge = true;
        if (!Pending.IsEmpty()) {
            Merging = true;
            VorMemWalker own(Pending);
            uint32_t erased = 0;
            Replay(own, erased);
            Merging = false;
            DeleteWhatMergedIntoDeletedBranches();
        }
        // Views and the calculations expect a root in every system.
        for (const CatSys* system : CatSystems)
            if (!system->GetRoot())
                throw Exception();
    } catch (const Exception& failure) {
        Merging = false;
        ReplayFeedsMerge = true;
        // Nothing of the backup is kept in memory: it is still on the disk for the next try.
        Pending.Clear();
        RaiseInvalidFile(name, dynamic_cast<const EFileError*>(&failure) ? "" : failure.Message);
    }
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
