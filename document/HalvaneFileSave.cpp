// Saving a project file: the pending records are appended to the end of the file after what
// other copies appended meanwhile has been merged; Save As and "save to new database" write a
// fresh file of creating records only.
//
// The order of an append is what makes a crash at any moment harmless: the pending records go
// to the crash backup (with the file size they follow), then to the file, then to the disk, and
// only then is the backup removed. Opening the project again finds either the records in the
// file (and drops the backup without asking) or a cut-short tail and the backup to merge.
#include "document/ActiveVMem.h"
#include "document/CatSys.h"
#include "document/Category.h"
#include "document/HalvaneFile.h"
#include "document/Period.h"
#include "document/Plan.h"
#include "document/RecordRun.h"
#include "document/TornTail.h"
#include "document/VorMem.h"
#include "document/VorMemWalker.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/Exception.h"
#include "platform/core/File.h"
#include "platform/core/Text.h"
#include "services/core/Languages.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <map>
#include <set>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

HalvaneFile::SavePointFunction SavePoint = nullptr;

// What the user had chosen, by object id, so that it survives a merge that re-creates objects.
// Each current category is kept with its ancestors, so one another copy deleted gives way to its
// nearest ancestor that stays. Start and tray categories another copy deleted are gone, as after
// a local delete: the user chooses again before the next session starts.
struct Selection {
    std::vector<std::vector<int32_t>> Current;
    std::vector<std::vector<int32_t>> Start;
    std::vector<std::vector<int32_t>> Tray;
    int32_t Running = -1;
};

std::vector<int32_t> Chain(const Category* category) {
    std::vector<int32_t> ids;
    for (; category; category = category->GetParent())
        ids.push_back(category->Gid);
    return ids;
}

Selection RememberSelection(const HalvaneFile& document) {
    Selection selection;
    for (const CatSys* system : document.CatSystems) {
        selection.Current.push_back(Chain(system->CurrentCategory));
        selection.Start.push_back(Chain(system->StartCategory));
    }
    for (const Category* category : document.TrayCategories)
        selection.Tray.push_back(Chain(category));
    selection.Running = document.RunningSession ? document.RunningSession->Gid : -1;
    return selection;
}

Category* Resolve(const HalvaneFile& document, const std::vector<int32_t>& chain,
                  const std::map<int32_t, int32_t>& remap, const CatSys* system,
                  bool exact = false) {
    // Exactly: the category itself, none of its ancestors.
    const size_t considered = exact ? std::min<size_t>(1, chain.size()) : chain.size();
    for (size_t i = 0; i < considered; ++i) {
        int32_t id = chain[i];
        if (auto moved = remap.find(id); moved != remap.end())
            id = moved->second;
        auto* category = dynamic_cast<Category*>(document.FindGid(id));
        if (category && !category->IsDeleted() && (!system || category->GetCatSys() == system))
            return category;
    }
    return nullptr;
}

void RestoreSelection(HalvaneFile& document, const Selection& selection,
                      const std::map<int32_t, int32_t>& remap) {
    for (size_t i = 0; i < document.CatSystems.size() && i < selection.Current.size(); ++i) {
        CatSys* system = document.CatSystems[i];
        Category* current = Resolve(document, selection.Current[i], remap, system);
        if (!current)
            current = system->GetRoot();
        if (current && current != system->CurrentCategory) {
            if (system->CurrentCategory)
                system->CurrentCategory->Selected = false;
            system->CurrentCategory = current;
            current->Selected = true;
        }
        if (!selection.Start[i].empty())
            system->StartCategory = Resolve(document, selection.Start[i], remap, system, true);
    }
    std::vector<Category*> tray;
    for (const std::vector<int32_t>& chain : selection.Tray)
        if (Category* category = Resolve(document, chain, remap, nullptr, true))
            tray.push_back(category);
    if (tray.size() == selection.Tray.size())
        document.TrayCategories = tray;
    else
        document.TrayCategories.clear();
    // The running session is the one it was, when it still runs; the merge's replay may have
    // picked another of the sessions without a stop.
    Period* running = nullptr;
    if (selection.Running != -1) {
        int32_t id = selection.Running;
        if (auto moved = remap.find(id); moved != remap.end())
            id = moved->second;
        auto* session = dynamic_cast<Period*>(document.FindGid(id));
        if (session && !session->IsDeleted() && !session->Stopped)
            running = session;
    }
    if (running != document.RunningSession)
        document.SetRunningSession(running);
    std::set<int32_t> expanded;
    for (int32_t id : document.ExpandedGids) {
        auto moved = remap.find(id);
        expanded.insert(moved == remap.end() ? id : moved->second);
    }
    document.ExpandedGids.swap(expanded);
}

AnsiString FailureMessage(std::exception_ptr failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const Exception& known) {
        return known.Message;
    } catch (...) {
        // Out of memory, a file-system error and the like: the user learns that the merge
        // failed; nothing in their words would help more.
        return "";
    }
}

bool SameFile(const struct stat& a, uint64_t device, uint64_t inode) {
    return static_cast<uint64_t>(a.st_dev) == device && static_cast<uint64_t>(a.st_ino) == inode;
}

} // namespace

void HalvaneFile::SetSavePointHook(SavePointFunction hook) {
    SavePoint = hook;
}

void HalvaneFile::ReachedSavePoint(const char* point) {
    if (SavePoint)
        SavePoint(point);
}

void HalvaneFile::Save(const AnsiString& name) {
    try {
        SaveAppend(name);
    } catch (...) {
        // Whatever failed, the records that could not be appended are kept in the crash backup;
        // a failure to write it must not hide why the save failed.
        try {
            Active->WriteBusyFile();
            Pending.Save();
        } catch (...) {
        }
        throw;
    }
    // SaveAppend removed the backup already when nothing is left pending.
    Active->WriteBusyFile();
    if (!Pending.IsEmpty())
        Pending.Save();
}

void HalvaneFile::SaveAppend(const AnsiString& name) {
    if (name != FileName)
        throw Exception("Cannot save to another filename: " + name + ". Loaded from " + FileName);
    File file;
    try {
        file = File(FileName, FileAccess::ReadWrite, FileShare::None, FileCreation::OpenExisting);
    } catch (const Exception& failure) {
        throw Exception(AppLanguages.Text("merge.error.open") + "\n" + failure.Message);
    }
    struct stat identity {};
    ::fstat(file.Descriptor(), &identity);
    // Another copy's Save As may have put a new file under the name: its bytes after our size
    // are not records that follow ours.
    if ((FileDevice != 0 || FileInode != 0) && !SameFile(identity, FileDevice, FileInode))
        throw Exception(AppLanguages.Text("merge.error.replaced"));
    int64_t size = file.Size();
    if (size < FileSize)
        throw Exception(AppLanguages.Text("merge.error.shrinked"));

    if (size > FileSize) {
        // A copy that crashed while appending left a cut-short record; nobody can be writing
        // now, since we hold the file, so the cut bytes are moved aside before anything else.
        file.Seek(FileSize);
        const AnsiString foreign = file.ReadExactly(static_cast<size_t>(size - FileSize));
        RecordRun run(foreign.data(), size - FileSize);
        const RunTail ending = run.Tail();
        const int64_t goodEnd = FileSize + run.WholeEnd();
        if (ending == RunTail::Damaged) {
            // Records after a break no crash leaves are not ours to cut: the file stays as it
            // is, and our records wait in the crash backup.
            throw Exception(Format(AppLanguages.Text("file.save.damaged.msg"),
                                   {FileName, std::to_string(goodEnd)}));
        }
        if (ending == RunTail::Torn) {
            std::filesystem::path side;
            try {
                side = MoveTornTailAside(file, FileName, goodEnd);
            } catch (const Exception& failure) {
                const char* key =
                    NoRoom(failure) ? "file.save.torntail.msg" : "file.save.torntailstuck.msg";
                throw Exception(Format(AppLanguages.Text(key), {FileName, failure.Message}));
            }
            Tell(Format(AppLanguages.Text("file.open.torntail.msg"), {FileName, side.string()}),
                 AppLanguages.Text("file.open.torntail.caption"));
            size = goodEnd;
        }
    }

    if (size > FileSize) {
        const Selection selection = RememberSelection(*this);
        const int32_t sizeBefore = FileSize;
        const int32_t baseBefore = Pending.Base();
        const AnsiString ownRecords(Pending.Payload(), Pending.PayloadSize());
        std::map<int32_t, int32_t> remap;
        try {
            MergeForeignRecords(file, size, BranchesOfDeletes(Pending));
            remap = GidRemap;
            ++MergeCount;
        } catch (...) {
            // Every failure, of whatever kind, takes this way back: a document left half merged
            // would be appended to the file as it stands.
            Merging = false;
            MergedIntoDeleted.clear();
            const AnsiString message = FailureMessage(std::current_exception());
            // Back to the state before the save: the file's records up to our size, then our
            // own records as they were. A retry then merges the same records from scratch.
            FileSize = sizeBefore;
            try {
                Rebuild(file, ownRecords, baseBefore);
            } catch (...) {
                // The error of the merge is the one the user must see; the pending records are
                // back in place whatever the rebuild reached.
            }
            RestoreSelection(*this, selection, {});
            Views.NotifyViews();
            throw Exception(message.empty()
                                ? AppLanguages.Text("merge.error.logical")
                                : message + "\n" + AppLanguages.Text("merge.error.logical"));
        }
        // What our own records deleted stays until they are in the file: when the append fails,
        // the next merge reverses them again and must find those objects, since the records
        // other copies append meanwhile may name them.
        if (Pending.IsEmpty())
            PurgeDeleted();
        RestoreSelection(*this, selection, remap);
        fullCalc();
        Views.NotifyViews();
        // The re-applied records have no undo snapshots.
        SetUndoMark();
    }

    if (!Pending.IsEmpty()) {
        // The backup first: a crash from here on finds the records in the file or in the backup.
        try {
            Pending.Save();
        } catch (const Exception&) {
            // Without a backup the append is still worth doing.
        }
        // A backup that could not be written anew still holds our records as they were before
        // the merge above: should it outlive this save, the next open finds them in the file
        // as the merge changed them (see MergeBackup).
        file.Seek(FileSize);
        const uint32_t count = Pending.PayloadSize();
        const size_t written = file.Write(Pending.Payload(), count);
        bool flushed = false;
        AnsiString error = file.LastError();
        if (written == count) {
            ReachedSavePoint("appended");
            try {
                file.Flush();
                flushed = true;
            } catch (const Exception& failure) {
                error = failure.Message;
            }
        } else {
            ReachedSavePoint("append-cut");
        }
        if (!flushed) {
            // Cut back to the last good end, so the file never keeps half of our records; they
            // stay pending for the next try.
            try {
                file.Truncate(FileSize);
                file.Flush();
            } catch (const Exception&) {
            }
            throw Exception(Format(AppLanguages.Text("file.save.appendfailed.msg"), {FileName}) +
                            "\n" + error);
        }
        ReachedSavePoint("flushed");
        FileSize += static_cast<int32_t>(count);
        Pending.SetBase(FileSize);
        ResetJournal();
    }
    file.Close();
    Pending.SaveOrRemove();
    ReachedSavePoint("backup-removed");
}

std::vector<int32_t> HalvaneFile::BranchesOfDeletes(VorMem& records) const {
    std::vector<int32_t> ids;
    std::vector<const Category*> open;
    VorMemWalker root(records);
    for (VorMemWalker action = root.Children(); action.Valid(); action.Next()) {
        if (action.Type() != DELVOR)
            continue;
        for (VorMemWalker field = action.Children(); field.Valid(); field.Next())
            if (field.Type() == REFGID)
                if (auto* category = dynamic_cast<const Category*>(FindGid(field.GetRefGid())))
                    open.push_back(category);
    }
    while (!open.empty()) {
        const Category* category = open.back();
        open.pop_back();
        ids.push_back(category->Gid);
        for (const Category* child : category->Children())
            open.push_back(child);
    }
    return ids;
}

void HalvaneFile::MergeForeignRecords(File& file, int64_t size,
                                      const std::vector<int32_t>& deletedBranches) {
    MergedIntoDeleted.clear();
    // The derived lists are rebuilt at the end; meanwhile they must not hold objects the merge
    // destroys.
    FilteredSessions.clear();
    UsedResources.clear();
    VisibleTasks.clear();
    TaskFilingChanged();
    VorMemWalker own(Pending);
    UndoAllPending(own);
    PurgeDeleted();
    file.Seek(FileSize);
    loadPPE(file, static_cast<int32_t>(size - FileSize));
    FileSize = static_cast<int32_t>(size);
    Pending.SetBase(FileSize);
    MergePending(deletedBranches);
}

void HalvaneFile::MergePending(const std::vector<int32_t>& deletedBranches) {
    Merging = true;
    try {
        VorMemWalker own(Pending);
        uint32_t erased = 0;
        Replay(own, erased);
    } catch (...) {
        Merging = false;
        throw;
    }
    Merging = false;
    DeleteWhatMergedIntoDeletedBranches(deletedBranches);
}

void HalvaneFile::Rebuild(File& file, const AnsiString& ownRecords, int32_t base) {
    const AnsiString name = FileName;
    const int32_t size = FileSize;
    const uint64_t device = FileDevice;
    const uint64_t inode = FileInode;
    const bool spendings = TimeSpendingsWanted;
    const int32_t sortColumn = TaskSortColumn;
    const bool sortDescending = TaskSortDescending;

    Clear();
    FileName = name;
    FileSize = size;
    FileDevice = device;
    FileInode = inode;
    TimeSpendingsWanted = spendings;
    TaskSortColumn = sortColumn;
    TaskSortDescending = sortDescending;
    // Bound to the project without taking in its backup, then given our records back.
    Pending.Load(name, 0);
    Pending.ResizePayload(static_cast<uint32_t>(ownRecords.size()));
    if (!ownRecords.empty())
        std::memcpy(Pending.Payload(), ownRecords.data(), ownRecords.size());
    Pending.SetBase(base);

    file.Seek(0);
    loadPPE(file, size);
    PurgeDeleted();
    if (!Pending.IsEmpty()) {
        // Our records were made on exactly this state: they apply as they are, and none of them
        // falls into a branch another copy deleted.
        try {
            MergePending({});
        } catch (...) {
            MergedIntoDeleted.clear();
            throw;
        }
        SetUndoMark();
    }
    fullCalc();
}

void HalvaneFile::SaveAs(const AnsiString& name) {
    CheckProjectPath(name);
    const int32_t size = SaveNew(name, false);
    Pending.Clear();
    Pending.SaveOrRemove();
    FileSize = size;
    FileName = name;
    // A backup left under the new name belongs to the file that was there before.
    Active->RemoveBackup(name);
    Pending.Load(name);
    Pending.Clear();
    Pending.SetBase(size);
    ResetJournal();
    struct stat identity {};
    if (::stat(name.c_str(), &identity) == 0) {
        FileDevice = identity.st_dev;
        FileInode = identity.st_ino;
    } else {
        FileDevice = 0;
        FileInode = 0;
    }
    SetRunningSession(RunningSession);
    Active->WriteBusyFile();
}

void HalvaneFile::DeleteWhatMergedIntoDeletedBranches(const std::vector<int32_t>& deletedBranches) {
    std::vector<int32_t> ids;
    ids.swap(MergedIntoDeleted);
    // Ids of before the merge: one of ours that another copy took was given a fresh one.
    for (int32_t id : deletedBranches) {
        auto moved = GidRemap.find(id);
        ids.push_back(moved == GidRemap.end() ? id : moved->second);
    }
    for (int32_t id : ids) {
        auto* category = dynamic_cast<Category*>(FindGid(id));
        if (category && !category->IsDeleted() && category->HasParent())
            DeleteCategory(category);
    }
}

int32_t HalvaneFile::SaveNew(const AnsiString& name, bool filtered) {
    struct stat target {};
    const bool exists = ::stat(name.c_str(), &target) == 0;
    if (exists && !FileName.empty() && SameFile(target, FileDevice, FileInode))
        throw Exception(Format(AppLanguages.Text("file.save.openfile.msg"), {name}));

    VorMem store(VORROOT);
    for (const CatSys* system : CatSystems)
        system->WriteRecords(store, filtered);
    for (const Period* session : Sessions)
        if (!filtered || SessionPassesFilter(session))
            session->WriteRecord(store);
    for (const Plan* task : Tasks)
        if (!filtered || TaskPassesFilter(task))
            task->WriteRecord(store);
    if (store.PayloadSize() > 0x7FFFFFF0u - VorHeaderSize)
        throw Exception(Format(AppLanguages.Text("file.save.writefailed.msg"), {name}));

    // Held while the new file is renamed over it: a copy that is saving into the old file
    // keeps us out, and one that comes later finds the new file.
    File holder;
    if (exists) {
        try {
            holder = File(name, FileAccess::Read, FileShare::None, FileCreation::OpenExisting);
        } catch (const Exception&) {
            throw Exception(Format(AppLanguages.Text("file.save.inuse.msg"), {name}));
        }
    }
    try {
        AtomicFile out(name);
        out.Write(std::string_view(store.Payload(), store.PayloadSize()));
        out.Commit();
    } catch (const Exception& failure) {
        throw Exception(Format(AppLanguages.Text("file.save.writefailed.msg"), {name}) + "\n" +
                        failure.Message);
    }
    return static_cast<int32_t>(store.PayloadSize());
}
