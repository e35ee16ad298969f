// Settling a crash backup at the open: which of its records a save of ours appended to the file
// already. Such a save may have begun anywhere after the backup's base (a save whose new backup
// could not be written leaves the older one), merged what other copies had appended before it,
// and been cut short by a crash; other copies may have saved behind it since.
//
// The open does not guess what that save made of the records: a document of its own replays the
// file as it stood where such a save can have begun, with our records on top as the program held
// them, and runs the save's own merge; what that save would have appended is compared with what
// stands there. What stands there is saved. The rest is what the user still has to get, and the
// open merges it as the next save would have.
//
// Two histories leave the same bytes and are taken alike: a rename, move, task state or session
// edit of ours that another copy made equally, and then changed again, counts as ours (nothing
// the user typed differently is lost); and a change undone while the settings folder kept the
// backup from being cut is offered again when the records saved before it are all the file holds
// of that save.
#include "document/FilePieces.h"
#include "document/HalvaneFile.h"
#include "document/VorMem.h"
#include "document/VorMemWalker.h"
#include "platform/core/Exception.h"
#include "platform/core/File.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// The ids a redone save drew afresh (another copy held ours when it merged) against those the
// real save drew in their place: each of one side stands for one of the other.
struct IdPairs {
    std::map<int32_t, int32_t> OursToFile;
    std::map<int32_t, int32_t> FileToOurs;
    // Paired since the last Keep, taken back by Forget.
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

bool IsIdField(uint32_t type) {
    return (type & (VORKIND_REFGID | VORKIND_NEWGID)) != 0;
}

int32_t IdOf(const VorMemWalker& field) {
    return (field.Type() & VORKIND_NEWGID) ? field.GetNewGid() : field.GetRefGid();
}

const char* BytesOf(const VorMem& store, const VorMemWalker& record) {
    return store.Payload() - VorHeaderSize + record.Position();
}

AnsiString RecordsOf(const VorMem& store) {
    return AnsiString(store.Payload(), store.PayloadSize());
}

void SetRecords(VorMem& store, const AnsiString& records) {
    store.ResizePayload(static_cast<uint32_t>(records.size()));
    if (!records.empty())
        std::memcpy(store.Payload(), records.data(), records.size());
}

// Whether the file's record `saved` is `ours` as a save appended it: the same bytes but for the
// ids the redone save drew afresh, which pair one to one with those the real save drew.
bool StandsAsSaved(const VorMem& ourStore, VorMemWalker ours, const VorMem& fileStore,
                   VorMemWalker saved, const std::set<int32_t>& drawn, IdPairs& pairs) {
    if (ours.Type() != saved.Type() || ours.Length() != saved.Length())
        return false;
    const uint32_t type = ours.Type();
    if (type & VORKIND_BRANCH) {
        VorMemWalker o = ours.Children();
        VorMemWalker s = saved.Children();
        for (; o.Valid() && s.Valid(); o.Next(), s.Next())
            if (!StandsAsSaved(ourStore, o, fileStore, s, drawn, pairs))
                return false;
        return !o.Valid() && !s.Valid();
    }
    if (IsIdField(type)) {
        const int32_t mine = IdOf(ours);
        const int32_t theirs = IdOf(saved);
        return drawn.count(mine) ? pairs.Pair(mine, theirs) : mine == theirs;
    }
    return std::memcmp(BytesOf(ourStore, ours), BytesOf(fileStore, saved), ours.Length()) == 0;
}

// Rewrites the ids of `record` and its children that `renamed` maps.
void RenameIds(VorMemWalker record, const std::map<int32_t, int32_t>& renamed) {
    const uint32_t type = record.Type();
    if (type & VORKIND_BRANCH) {
        for (VorMemWalker child = record.Children(); child.Valid(); child.Next())
            RenameIds(child, renamed);
        return;
    }
    if (!IsIdField(type))
        return;
    const auto to = renamed.find(IdOf(record));
    if (to == renamed.end())
        return;
    if (type & VORKIND_NEWGID)
        record.SetNewGid(to->second);
    else
        record.SetRefGid(to->second);
}

// --- Where a save can have begun -----------------------------------------------------------

// Blanks the ids among the record's children in `bytes`, the record's bytes from `origin`.
void BlankIds(VorMemWalker record, int32_t origin, std::string& bytes) {
    for (VorMemWalker field = record.Children(); field.Valid(); field.Next()) {
        const uint32_t type = field.Type();
        if (type & VORKIND_BRANCH)
            BlankIds(field, origin, bytes);
        else if (IsIdField(type) && field.Length() >= VorHeaderSize + 4)
            std::memset(bytes.data() + (field.Position() - origin) + VorHeaderSize, 0, 4);
    }
}

// An action's bytes with every id blanked: what no merge changes of it.
std::string MergeProofBytes(const VorMem& store, const VorMemWalker& action) {
    std::string bytes(BytesOf(store, action), action.Length());
    BlankIds(action, action.Position(), bytes);
    return bytes;
}

// Actions that name the object they change: a merge keeps that id or drops the action, unless the
// object is one of the backup's own, which the merge may have given a new id.
bool NamesWhatItChanges(uint32_t type) {
    return type == DELVOR || type == RENAME || type == MOVE_CAT || type == LINK_CAT ||
           type == EDIT_PERIOD || type == PLAN_EDIT;
}

// The ids of an action's REFGID fields that any save of it keeps: none unless it names what it
// changes, and none of the backup's own objects.
std::vector<std::optional<int32_t>> KeptIds(const VorMemWalker& action,
                                            const std::set<int32_t>& made) {
    std::vector<std::optional<int32_t>> ids;
    if (!NamesWhatItChanges(action.Type()))
        return ids;
    for (VorMemWalker field = action.Children(); field.Valid(); field.Next())
        if (field.Type() == REFGID) {
            const int32_t id = field.GetRefGid();
            ids.push_back(made.count(id) ? std::nullopt : std::optional<int32_t>(id));
        }
    return ids;
}

bool KeepsIds(const VorMemWalker& action, const std::vector<std::optional<int32_t>>& kept) {
    size_t at = 0;
    for (VorMemWalker field = action.Children(); field.Valid() && at < kept.size(); field.Next())
        if (field.Type() == REFGID) {
            if (kept[at] && *kept[at] != field.GetRefGid())
                return false;
            ++at;
        }
    return true;
}

bool MakesAnObject(const VorMemWalker& action) {
    for (VorMemWalker field = action.Children(); field.Valid(); field.Next())
        if (field.Type() & VORKIND_NEWGID)
            return true;
    return false;
}

// The places in [base, size) of the file where a save of `records` can have begun: the file's
// actions that are, but for ids, one of the records such a save can append first. A merge drops
// only actions that change what another copy deleted or made impossible, never one that makes an
// object, so the first action that makes one ends that list.
std::vector<int64_t> PossibleSaveStarts(File& file, int64_t base, int64_t size,
                                        const AnsiString& records) {
    VorMem store(VORROOT);
    SetRecords(store, records);
    VorMemWalker root(store);
    std::set<int32_t> made;
    for (VorMemWalker action = root.Children(); action.Valid(); action.Next())
        for (VorMemWalker field = action.Children(); field.Valid(); field.Next())
            if (field.Type() & VORKIND_NEWGID)
                made.insert(field.GetNewGid());
    std::unordered_multimap<std::string, std::vector<std::optional<int32_t>>> firsts;
    for (VorMemWalker action = root.Children(); action.Valid(); action.Next()) {
        firsts.emplace(MergeProofBytes(store, action), KeptIds(action, made));
        if (MakesAnObject(action))
            break;
    }

    std::vector<int64_t> starts;
    PieceReader reader(file, base, size);
    while (VorMemWalker* piece = reader.Next()) {
        for (VorMemWalker action = piece->Children(); action.Valid(); action.Next()) {
            const auto [from, to] = firsts.equal_range(MergeProofBytes(reader.Store(), action));
            if (std::any_of(from, to,
                            [&](const auto& first) { return KeepsIds(action, first.second); }))
                starts.push_back(reader.Start() + action.Position() - VorHeaderSize);
        }
    }
    return starts;
}

bool HoldsADelete(const AnsiString& records) {
    VorMem store(VORROOT);
    SetRecords(store, records);
    VorMemWalker root(store);
    for (VorMemWalker action = root.Children(); action.Valid(); action.Next())
        if (action.Type() == DELVOR)
            return true;
    return false;
}

} // namespace

// --- The save redone ---------------------------------------------------------------------------

std::unique_ptr<HalvaneFile> HalvaneFile::RedoSave(File& file, int64_t base,
                                                   const AnsiString& records, int64_t start,
                                                   std::vector<int32_t>& deletedBranches) {
    auto redone = std::make_unique<HalvaneFile>();
    redone->ReplayFeedsMerge = false;
    redone->ReplayFileRange(file, 0, base);
    redone->ReplayFeedsMerge = true;
    redone->PurgeDeleted();
    redone->FileSize = static_cast<int32_t>(base);
    SetRecords(redone->Pending, records);
    redone->Pending.SetBase(static_cast<int32_t>(base));
    // Our records on the state they were made on apply as they are: this is the document as the
    // program held it when the save began.
    redone->MergePending({});
    deletedBranches = redone->BranchesOfDeletes(redone->Pending);
    if (start > base)
        redone->MergeForeignRecords(file, start, deletedBranches);
    return redone;
}

HalvaneFile::SaveFound HalvaneFile::FindSaveAt(File& file, int64_t base, const AnsiString& records,
                                               int64_t start, int64_t size) {
    std::vector<int32_t> deletedBranches;
    std::unique_ptr<HalvaneFile> redone;
    VorMem verbatim(VORROOT);
    VorMem* appended = &verbatim;
    std::set<int32_t> drawn;
    if (start == base) {
        // A save that found nothing new in the file appended the records as they were.
        SetRecords(verbatim, records);
    } else {
        redone = RedoSave(file, base, records, start, deletedBranches);
        appended = &redone->Pending;
        for (const auto& [from, to] : redone->GidRemap)
            drawn.insert(to);
    }

    // The file's records where the save began, as many bytes as it appended.
    const AnsiString window =
        ReadAt(file, start, std::min<int64_t>(appended->PayloadSize(), size - start));
    VorMem there(VORROOT);
    SetRecords(there, window.substr(
                          0, static_cast<size_t>(WholeRecordsEnd(window.data(), window.size()))));
    IdPairs pairs;
    SaveFound found;
    found.End = start;
    VorMemWalker ourRoot(*appended);
    VorMemWalker fileRoot(there);
    VorMemWalker ours = ourRoot.Children();
    for (VorMemWalker saved = fileRoot.Children(); ours.Valid() && saved.Valid();
         ours.Next(), saved.Next()) {
        if (!StandsAsSaved(*appended, ours, there, saved, drawn, pairs)) {
            pairs.Forget();
            break;
        }
        pairs.Keep();
        ++found.Matched;
        found.End += saved.Length();
    }
    if (!ours.Valid())
        return found;

    // What the save appended beyond that is still to come, under the ids the file gave ours.
    VorMem rest(VORROOT);
    const auto restAt = static_cast<size_t>(ours.Position() - static_cast<int32_t>(VorHeaderSize));
    SetRecords(rest, RecordsOf(*appended).substr(restAt));
    if (HoldsADelete(RecordsOf(rest))) {
        if (!redone)
            redone = RedoSave(file, base, records, start, deletedBranches);
        for (int32_t id : redone->BranchesOfDeletes(rest)) {
            const auto renamed = pairs.OursToFile.find(id);
            found.DeletedBranches.push_back(renamed == pairs.OursToFile.end() ? id
                                                                              : renamed->second);
        }
    }
    VorMemWalker restRoot(rest);
    for (VorMemWalker action = restRoot.Children(); action.Valid(); action.Next())
        RenameIds(action, pairs.OursToFile);
    found.Rest = RecordsOf(rest);
    return found;
}

std::vector<int32_t> HalvaneFile::SettleBackup(File& file, int64_t size) {
    int64_t base = Pending.Base();
    AnsiString records = RecordsOf(Pending);
    std::vector<int32_t> deletedBranches;
    bool foundInFile = false;
    // A save cut short leaves the rest to a later start, which merges it and may save it in
    // turn: each round takes out what one save got into the file.
    while (!records.empty() && base < size) {
        SaveFound best;
        for (int64_t start : PossibleSaveStarts(file, base, size, records)) {
            SaveFound found;
            try {
                found = FindSaveAt(file, base, records, start, size);
            } catch (const EFileError&) {
                throw;
            } catch (const Exception&) {
                continue; // records that cannot be merged there were not saved there
            }
            if (found.Matched > best.Matched)
                best = std::move(found);
            if (best.Matched > 0 && best.Rest.empty())
                break; // all of it stands there
        }
        if (best.Matched == 0)
            break;
        records = best.Rest;
        base = best.End;
        deletedBranches = std::move(best.DeletedBranches);
        foundInFile = true;
    }
    if (foundInFile)
        SetRecords(Pending, records);
    // The branches matter only where other copies' records follow: one of them may have moved a
    // category out of a branch we deleted.
    if (!foundInFile && base < size && HoldsADelete(records))
        RedoSave(file, base, records, base, deletedBranches);
    return deletedBranches;
}
