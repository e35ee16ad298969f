// Opening a project file: the file is read once, a piece at a time, and its records replayed onto
// an empty document as they come; a torn last record is moved aside, and the project's crash
// backup is merged on top when the user wants it and its records are not already in the file.
#include "document/ActiveVMem.h"
#include "document/CatSys.h"
#include "document/HalvaneFile.h"
#include "document/Lifetime.h"
#include "document/RecordRun.h"
#include "document/TornTail.h"
#include "document/VorMem.h"
#include "document/VorMemWalker.h"
#include "document/YesNoQuestion.h"
#include "platform/core/ByteOrder.h"
#include "platform/core/Exception.h"
#include "platform/core/File.h"
#include "platform/core/Text.h"
#include "services/core/Languages.h"
#include "services/core/PfTimer.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <sys/stat.h>
#include <vector>

namespace {

// A store's payload is addressed by signed 32-bit offsets.
constexpr int64_t LargestProjectFile = 0x7FFFFFF0 - 8;
// The file is read and replayed in pieces of about this size, so that a large project never
// needs its objects and its whole file in memory at once. A piece this small stays in the
// processor's cache between the read and the replay.
constexpr int64_t ChunkBytes = 1 << 20;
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

// The records of [from, to) of a file, read once, a piece at a time: each piece is handed out
// as a walker over the whole records it holds, and the start of a record cut by the piece's end
// goes on into the next piece.
class PieceReader {
public:
    PieceReader(File& file, int64_t from, int64_t to) : Source(file), At(from), To(to) {}

    // A walker over the next whole records; null when no whole record starts at End() inside
    // the range.
    VorMemWalker* Next() {
        if (Whole > 0) {
            // The bytes after the records just walked move to the front of the piece.
            std::memmove(Piece.Payload(), Piece.Payload() + Whole,
                         static_cast<size_t>(Held - Whole));
            At += Whole;
            Held -= Whole;
            Whole = 0;
        }
        for (int64_t wanted = ChunkBytes;;) {
            Fill(std::min(wanted, To - At));
            Whole = WholeRecordsEnd(Piece.Payload(), Held);
            if (Whole > 0)
                break;
            if (At + Held == To || Held < VorHeaderSize)
                return nullptr;
            // A record longer than a piece, unless its length word is broken.
            const int64_t length = ByteReader(Piece.Payload(), VorHeaderSize).ReadUInt32();
            if (length < VorHeaderSize || length > To - At)
                return nullptr;
            wanted = length;
        }
        Walker.emplace(VorMemWalker::EndingBefore(Piece, static_cast<int32_t>(Whole)));
        return &*Walker;
    }
    // The end of the whole records handed out so far.
    int64_t End() const { return At + Whole; }

private:
    // Holds `bytes` bytes of the file from At.
    void Fill(int64_t bytes) {
        if (bytes <= Held)
            return;
        // The piece only grows: it keeps its memory, and no byte of it is cleared twice.
        if (bytes > Piece.PayloadSize())
            Piece.ResizePayload(static_cast<uint32_t>(bytes));
        Source.Seek(At + Held);
        const auto want = static_cast<size_t>(bytes - Held);
        if (Source.Read(Piece.Payload() + Held, want) != want)
            throw EReadError("The file \"" + Source.Path().string() + "\" ends too early.");
        Held = bytes;
    }

    File& Source;
    VorMem Piece{VORROOT};
    std::optional<VorMemWalker> Walker;
    int64_t At;
    int64_t To;
    int64_t Held = 0;
    int64_t Whole = 0;
};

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

// The ids a merge may have given the backup's own objects in the file: another copy had taken
// them. Each of ours stands for one id of the file and the other way round.
struct IdPairs {
    std::map<int32_t, int32_t> OursToFile;
    std::map<int32_t, int32_t> FileToOurs;
    // Ours paired since the last Keep, taken back by Forget.
    std::vector<int32_t> Tried;

    bool Pair(int32_t ours, int32_t file) {
        const auto there = OursToFile.find(ours);
        if (there != OursToFile.end())
            return there->second == file;
        if (FileToOurs.count(file))
            return false;
        OursToFile.emplace(ours, file);
        FileToOurs.emplace(file, ours);
        Tried.push_back(ours);
        return true;
    }
    void Keep() { Tried.clear(); }
    void Forget() {
        for (int32_t ours : Tried) {
            FileToOurs.erase(OursToFile[ours]);
            OursToFile.erase(ours);
        }
        Tried.clear();
    }
};

// Adds the ids of the objects `action` makes to `ids`.
void AddMadeIds(VorMemWalker action, std::set<int32_t>& ids) {
    for (VorMemWalker field = action.Children(); field.Valid(); field.Next())
        if (field.Type() & VORKIND_NEWGID)
            ids.insert(field.GetNewGid());
}

// The backup's actions, with the ids of the objects they make.
struct BackupActions {
    std::vector<VorMemWalker> Actions;
    std::set<int32_t> Made;

    explicit BackupActions(SavingVorMem& pending) {
        VorMemWalker root(pending);
        for (VorMemWalker action = root.Children(); action.Valid(); action.Next()) {
            Actions.push_back(action);
            AddMadeIds(action, Made);
        }
    }
};

// Whether the file's record `saved` is the backup's `ours` as a save's merge appends it: the same
// bytes but for ids. An object of ours may have a new id (another copy had taken its id, so
// that id names another object in the file), and a reference may have been re-pointed: from an
// object another copy deleted along its redirects, or to the parent a move or a delete names.
bool SavedAs(const HalvaneFile& document, const VorMem& ourStore, VorMemWalker ours,
             const VorMem& fileStore, VorMemWalker saved, uint32_t action,
             const std::set<int32_t>& made, IdPairs& pairs) {
    if (ours.Type() != saved.Type() || ours.Length() != saved.Length())
        return false;
    const uint32_t type = ours.Type();
    if (type & VORKIND_BRANCH) {
        VorMemWalker o = ours.Children();
        VorMemWalker s = saved.Children();
        for (; o.Valid() && s.Valid(); o.Next(), s.Next())
            if (!SavedAs(document, ourStore, o, fileStore, s, action, made, pairs))
                return false;
        return !o.Valid() && !s.Valid();
    }
    if (type & (VORKIND_REFGID | VORKIND_NEWGID)) {
        const bool fresh = (type & VORKIND_NEWGID) != 0;
        const int32_t mine = fresh ? ours.GetNewGid() : ours.GetRefGid();
        const int32_t theirs = fresh ? saved.GetNewGid() : saved.GetRefGid();
        if (made.count(mine))
            return pairs.Pair(mine, theirs) && (mine == theirs || document.FindGid(mine));
        if (mine == theirs)
            return true;
        if (type == SRCREFGID || (action == DELVOR && type == DSTREFGID))
            return true; // the parent the object had when the merge applied the record
        int32_t id = mine;
        return HalvaneFile::MergeWeighs(action, type, mine) &&
               document.MergeTarget(action, type, id) != nullptr && id == theirs;
    }
    const char* mineBytes = ourStore.Payload() - VorHeaderSize + ours.Position();
    const char* theirBytes = fileStore.Payload() - VorHeaderSize + saved.Position();
    return std::memcmp(mineBytes, theirBytes, ours.Length()) == 0;
}

// Whether a save's merge drops the backup's action: it names an object that the file's records
// deleted, or one of the backup's own that a dropped action would have made.
bool MergeDrops(const HalvaneFile& document, VorMemWalker action, const std::set<int32_t>& made,
                const std::set<int32_t>& kept) {
    const uint32_t type = action.Type();
    for (VorMemWalker field = action.Children(); field.Valid(); field.Next()) {
        const uint32_t fieldType = field.Type();
        if ((fieldType & VORKIND_REFGID) == 0)
            continue;
        int32_t id = field.GetRefGid();
        if (!HalvaneFile::MergeWeighs(type, fieldType, id))
            continue;
        if (made.count(id)) {
            if (!kept.count(id))
                return true;
        } else if (!document.MergeTarget(type, fieldType, id)) {
            return true;
        }
    }
    return false;
}

// How many bytes at the start of the backup's records a save of ours got into the file already:
// whole records, and those its merge dropped. A save appends every pending record at once, after
// merging what other copies had appended since the backup's base: it may have dropped some of
// ours (deletes win) and given our objects new ids. So the backup's records count as saved only
// where they stand in the file as one run, each as that merge left it, and all of them; or, where
// the run ends the file's whole records, the leading ones, as a save cut short by a crash leaves
// them. A run that another copy's records follow is not taken for ours: another copy may have
// made the same change.
uint32_t RecordsAlreadyInFile(const HalvaneFile& document, File& file, int64_t size,
                              SavingVorMem& pending) {
    const int64_t base = pending.Base();
    if (base >= size || pending.IsEmpty())
        return 0;
    const BackupActions backup(pending);
    std::set<uint32_t> firstLengths; // of the actions a run can start with
    for (const VorMemWalker& action : backup.Actions) {
        firstLengths.insert(action.Length());
        if (!MergeDrops(document, action, backup.Made, {}))
            break;
    }
    uint32_t best = 0;
    size_t bestAccounted = 0;
    AnsiString window;
    RecordRun records = FileRun(file, base, size - base, window);
    while (records.Next()) {
        if (!firstLengths.count(static_cast<uint32_t>(records.Length())))
            continue;
        const int64_t at = base + records.Position();
        const AnsiString there =
            ReadAt(file, at, std::min<int64_t>(pending.PayloadSize(), size - at));
        VorMem fileStore(VORROOT);
        const auto whole = static_cast<uint32_t>(WholeRecordsEnd(there.data(), there.size()));
        fileStore.ResizePayload(whole);
        std::memcpy(fileStore.Payload(), there.data(), whole);
        VorMemWalker fileRoot(fileStore);
        VorMemWalker saved = fileRoot.Children();
        IdPairs pairs;
        std::set<int32_t> kept;
        size_t accounted = 0;
        size_t matched = 0;
        uint32_t bytes = 0;
        int64_t runEnd = at;
        for (const VorMemWalker& action : backup.Actions) {
            if (saved.Valid() && SavedAs(document, pending, action, fileStore, saved, action.Type(),
                                         backup.Made, pairs)) {
                pairs.Keep();
                AddMadeIds(action, kept);
                runEnd += saved.Length();
                saved.Next();
                ++matched;
            } else {
                pairs.Forget();
                if (!MergeDrops(document, action, backup.Made, kept))
                    break;
            }
            ++accounted;
            bytes += action.Length();
        }
        const bool all = accounted == backup.Actions.size();
        if (matched > 0 && (all || runEnd == size) && accounted > bestAccounted) {
            best = bytes;
            bestAccounted = accounted;
        }
    }
    return best;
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
    uint32_t saved = 0;
    try {
        saved = RecordsAlreadyInFile(*this, file, size, Pending);
    } catch (const EFileError&) {
        throw;
    } catch (const Exception&) {
        // Records whose fields break off: the merge below finds them damaged and keeps the
        // backup aside.
    }
    if (saved > 0)
        DropLeadingRecords(Pending, saved);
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
        Merging = true;
        VorMemWalker own(Pending);
        uint32_t erased = 0;
        Replay(own, erased);
        Merging = false;
        DeleteWhatMergedIntoDeletedBranches();
        return "";
    } catch (...) {
        // Whatever failed, the backup's records do not fit this file; they may still be worth
        // something to the user, so the backup is kept, out of the way of this project's saves.
        Merging = false;
        Pending.Clear();
        return SetBackupAside(*this, name);
    }
}
