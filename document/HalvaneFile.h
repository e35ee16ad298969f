#pragma once
// The project document: owns every model object of one project, the id registry, the pending
// journal records, the undo snapshots, the folder lock and the observer sets through which the
// views learn of changes. Used on the main thread only.
//
// Opening and saving, filters and totals, edits, the task list and undo are built on this core
// in files of their own.
#include "document/ActiveVMem.h"
#include "document/CatSysDescr.h"
#include "document/Category.h"
#include "document/Doc.h"
#include "document/GidTable.h"
#include "document/Period.h"
#include "document/PlacedList.h"
#include "document/Plan.h"
#include "document/RedirectTable.h"
#include "document/SavingVorMem.h"
#include "document/TaskCoverIndex.h"
#include "document/UsedResource.h"
#include "platform/core/AnsiString.h"
#include "platform/core/DateTime.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <unordered_map>
#include <vector>

class CatSys;
class Cost;
class GidObj;
class ResourceMap;
class VorMem;
class VorMemWalker;

// One remembered selection of the category trees: a category per category system.
using treesel = std::vector<Category*>;

class HalvaneFile {
public:
    HalvaneFile();
    // Clears the document and releases the folder lock; views still attached then hear
    // view::DocDestroyed, from SpendingViews first.
    ~HalvaneFile();
    HalvaneFile(const HalvaneFile&) = delete;
    HalvaneFile& operator=(const HalvaneFile&) = delete;

    // --- Content, journal marks and state ---

    // Empties the document; notifies no view.
    void Clear();
    // For the end of the process only: the model objects are let go without being freed one by
    // one (a large project would take a noticeable moment), and the document is left empty as
    // after Clear. The folder lock, the files and the views are left to the destructor.
    void AbandonContentAtExit();
    // Forgets the project file; the pending records stay.
    void ResetFile();
    // Purges deleted objects and empties the pending store; the marks go back to 0.
    void ResetJournal();
    // Adds a finished action to the pending store and notifies Views.
    void AppendRecord(const VorMem& record);
    void SetSavedMark();
    void SetUndoMark();
    // Records were made since the last save point.
    bool IsModified() const;
    // The backup index is written and nothing unsaved would be lost by leaving now.
    bool IsSafeToLeave() const;
    bool IsReadOnly() const { return false; }
    int32_t PendingSize() const;

    // --- Folder lock ---

    void OpenActiveFolder(const AnsiString& folder);
    void RenameActiveEntries(const AnsiString& oldName, const AnsiString& newName);
    // Remembers the running session, also in the folder lock's busy table.
    void SetRunningSession(Period* session);
    Period* GetRunningSession() const { return RunningSession; }
    void ReplaceRunningSession(Period* session);
    // Takes a session or task out of the undo memories of deleted categories.
    void RemoveBooked(Booked* item);

    // --- Sessions, tasks and the categories they refer to ---

    // Every reference to `category` or to a category below it (sessions, tasks, remembered tree
    // selections, start categories, tray categories) moves to `target`. With `remember`, the
    // sessions and tasks moved are kept so that undo can put them back. A tree in which a
    // category is its own child throws instead of recursing without end.
    void ReplaceCategoryRefs(Category* category, Category* target, bool remember);
    // Undoing a category's deletion: the remembered sessions and tasks of the category and its
    // subtree refer to them again.
    void RestoreCategoryReferences(Category* category);
    // Index in Sessions, -1 when absent; a search of the whole list.
    int IndexOfSession(const Period* session) const;
    // Takes a session out of Sessions (and out of the running sessions); with `destroy` it is
    // deleted as well. A session not in Sessions is ignored.
    void RemoveSessionFromLists(Period* session, bool destroy);
    // The session stops being a running one; the document has no running session when it was.
    void RemoveRunningSession(Period* session);
    // Takes a task out of Tasks, VisibleTasks and its categories' open tasks; with `destroy` it
    // is deleted as well.
    void RemoveTaskFromLists(Plan* task, bool destroy);

    // The category a record or a stored reference names by id. An id the document does not
    // hold, one of an object that is not a category, or one of a category deleted and kept only
    // for undo throws Exception with a message that says so, so damaged input is reported
    // instead of followed.
    Category* GetCategory(int32_t id) const;
    // The same for a category system.
    CatSys* GetCatSys(int32_t id) const;

    // --- Filter and derived totals ---

    // Sets FilterFirstDay/FilterLastDay from FilterMode, FilterFrom, FilterTo and the clock.
    void CalcFilterDays();
    // The session has an instant on a day of the date range and lies, in every system, at the
    // current category or below it. Throws Exception when its number of references is not the
    // number of systems.
    bool SessionPassesFilter(const Period* session) const;
    // The same with a running session taken to stop at `now`, for a pass over many sessions that
    // reads the clock once.
    bool SessionPassesFilterAt(const Period* session, TDateTime now) const {
        return PassesFilterAt(session, now);
    }
    bool TaskPassesFilter(const Plan* task) const;
    // Rebuilds every derived list and sum from scratch; notifies no view.
    void fullCalc();
    // Take one session out of the derived totals before it changes, and put it back after.
    // Only the session's categories, their ancestors and the running sums are touched.
    void UncountSession(Period* session);
    void CountSession(Period* session);
    void AddRunningSession(Period* session);
    // Recomputes the running sums and the running counts of the visible tasks from the clock.
    void UpdateRunningSession();
    // To be called whenever the visible tasks or the categories of a task change: the next
    // update of the running counts then looks at every visible task again.
    void TaskFilingChanged() { CoveringTasks.MarkStale(); }
    // Fills VisibleTasks with the tasks that pass the filter, sorted by the chosen column, and
    // enters them into their categories' open-task sets.
    void BuildTaskList();
    // The lengths of the sessions that pass the filter and that the task covers.
    TDateTime SessionTimeSum(const Plan* task) const;

    // Filter texts: the names of the selected categories, the text of a date filter (taken as
    // arguments so a dialog can show its own choice), and both together. `drawn` for the screen
    // and paper, not for the files and file names (DateText).
    AnsiString GetFilterText(bool drawn) const;
    AnsiString GetCategoryFilterText() const { return BuildCategoryFilterText(); }
    AnsiString GetDateFilterText(uint8_t mode, TDateTime from, TDateTime to, bool drawn) const;

    // --- Time-spending rows ---

    // Rebuilds UsedResources and Resources and notifies SpendingViews while TimeSpendingsWanted
    // is set; while it is clear the rows are emptied instead and nobody is notified.
    void CalcTimeSpendings();
    void RecalcTimeSpendings() { CalcTimeSpendings(); }

    // --- Session and category edits (each journalled, views notified) ---

    // Takes ownership of a new session, records ADD_PERIOD and counts it. A session without a
    // category in some system is refused (and freed) before anything changes.
    void AddSession(Period* session);
    // A stopped session on the start categories; refused while a system has none.
    void AddManualSession(TDateTime start, TDateTime stop);
    std::vector<Category*> GetStartCategories() const;
    // Stops a running session now.
    void EditSession(Period* session);
    // The session's reference in `system` becomes `category`; recorded, no notification.
    void ReplaceSessionCategory(Period* session, CatSys* system, Category* category);
    void MoveSessionCategory(Period* session, CatSys* system, Category* category);
    // Every filtered session filed exactly at `from` moves to `to`.
    void MoveFilteredSessions(Category* from, Category* to);
    void DeleteSession(Period* session);
    // Deletes a category; its sessions and tasks move to its parent.
    void DeleteCategory(Category* category);
    // Flags the object and keeps it for undo until the next purge.
    void MarkDeleted(GidObj* object);

    // --- Filter shortcuts and user choice (HalvaneFileSelection.cpp) ---

    // Every system back to its root as current category and the date mode to "all"; true when
    // anything changed. Recalculates nothing.
    bool ResetFilter();
    // Only `category` in its own system, every other system at its root, date mode "all"; true
    // when anything changed. Recalculates nothing.
    bool FilterOnlyCategory(Category* category);
    // Makes `user` (a category of the users system, or null) the start category of that system
    // and limits the filter to it; recalculates and notifies when the filter changed.
    void SelectUser(Category* user);
    // The first session, in order, that passes the filter and overlaps `session` by more than
    // the overlap margin (a running session stops now); null when none.
    Period* FindOverlappingSession(const Period* session) const;

    // --- Category systems ---

    // The index of the system that lists users; the last system when none is marked, -1 for none.
    int32_t GetUsersCatSysIndex() const;
    // A new system with its root category, journalled; no view is notified.
    CatSys* NewCatSys(const AnsiString& rootName, bool users);
    // Applies the category-systems dialog: the document becomes a new, unsaved project whose
    // systems are `systems` in their order. No view is notified.
    void EditCatSystems(const std::vector<CatSysDescr>& systems);

    // --- Id registry ---

    int32_t createGid();
    int32_t RegisterGid(GidObj* object);
    // Gives `object` the id `id` (an imported file's id). Throws when another object holds it.
    void AssignGid(GidObj* object, int32_t id);
    void RemoveGid(int32_t id);
    // For destructors: takes the object's entry out of the registry when the entry is its own;
    // never throws and never removes another object's entry.
    void ForgetGid(GidObj* object) noexcept;
    GidObj* FindGid(int32_t id) const;
    // The object of id `id` as a T when it is registered and not deleted, else null. A command
    // that asks the user something looks its objects up again through this afterwards, as the
    // document may have changed while the question was open.
    template <class T> T* FindLive(int32_t id) const {
        auto* object = dynamic_cast<T*>(FindGid(id));
        return object && !object->IsDeleted() ? object : nullptr;
    }
    GidObj* GetGid(int32_t id) const;
    void AdoptGid(int32_t id, GidObj* object, VorMemWalker& field);
    void RedirectGid(int32_t id, int32_t target);
    // Whether a merge weighs the reference `id` in a field of type `fieldType` of a record of
    // type `type`: a delete stands or falls with the object it deletes, not with the parent it
    // names, and a new session or task without a category (-1) is filed at the root.
    static bool MergeWeighs(uint32_t type, uint32_t fieldType, int32_t id);
    // What such a reference names at a merge. An id another copy deleted leads on along its
    // redirects (a category to its parent), except where the record names the object itself (a
    // delete, or a rename, move or link of a category); `id` becomes where they end. Null when
    // the object is gone or deleted for the merge: the merge drops the record.
    GidObj* MergeTarget(uint32_t type, uint32_t fieldType, int32_t& id) const;
    void NoteDeletedGid(int32_t id) { DeletedGids.insert(id); }
    void PurgeDeleted();

    // The source of the random draws of createGid (uniform over 0 to 0x7FFFFFFF). By default the
    // process-wide generator, which is seeded from the clock and the process id when the program
    // starts. Tests replace it; null restores the default.
    using GidDrawFunction = int32_t (*)();
    static void SetGidDraw(GidDrawFunction draw);

    // --- Task list (HalvaneFileTasks.cpp) ---

    // Sorts VisibleTasks by TaskSortColumn and TaskSortDescending (a stable sort); no
    // notification.
    void SortTasks();
    // Moves the task at `index` of VisibleTasks to its place after it changed, scanning from its
    // old place only; a task that no longer passes the filter leaves the list. No notification.
    void ResortTask(int index);
    // Takes ownership of a new task with its references set, records ADD_PLAN and lists it when
    // it passes the filter (then the views are notified). Refused like AddSession.
    void AddTask(Plan* task);
    // Records PLAN_EDIT with the new state (and the finish time when it becomes done).
    void SetTaskState(Plan* task, int32_t state);
    // Asks before turning a task done or back to do; true when the user said Yes.
    bool SetTaskCompleted(Plan* task);
    // Records PLAN_EDIT; the caller re-sorts.
    void SetTaskPriority(Plan* task, int32_t priority);
    // Records PLAN_EDIT; the list is neither re-filtered nor re-sorted.
    void ReplaceTaskCategory(Plan* task, CatSys* system, Category* category);
    // Records DELVOR; the task is kept for undo until the next purge.
    void DeleteTask(Plan* task);
    // Rebuilds the task list and notifies the views when the flag changes.
    void SetHideCompletedTasks(bool hide);

    // --- Undo of unsaved edits (HalvaneFileUndo.cpp) ---

    // Pending records lie beyond the undo mark. Records merged from a crash backup, and those a
    // save's merge put back and then kept pending, have no undo snapshots: whoever leaves such
    // records pending calls SetUndoMark after them, so they are never offered for undo.
    bool CanUndo() const;
    // Asks, then takes back the last pending action, recalculates and notifies the views. A
    // crash backup on disk then no longer holds the action taken back.
    void UndoLast();
    // Reverses every pending action, last first, erasing none: the save's merge lays the own
    // actions aside this way and replays them afterwards. Needs no undo snapshot: edits that
    // only set values are left as they are, since the replay sets the same values again.
    void UndoAllPending(VorMemWalker& root);
    // Reverses the record under `walker` (a container: its children, last first) while `count`
    // is not 0; with a count other than -1 each reversed action is erased from the store, the
    // count lowered and its bytes added to `erased`. A record that does not fit the model
    // throws and stays in the store.
    void UndoRecord(VorMemWalker& walker, int32_t& count, uint32_t& erased);

    // --- XML exchange file (HalvaneFileXml.cpp) ---

    // Writes the exchange file: the current branch of every category tree and, unless
    // `treesOnly`, the sessions that pass the filter and every task (with the path to each
    // category outside the branches that they refer to, so the file imports again). When the
    // file cannot be written, shows "file.write.error.msg" through ShowMessageBox and returns
    // false; an existing file then stays as it was. A session or task with a time outside the
    // calendar throws Exception naming it, and nothing is written.
    bool ExportXml(const AnsiString& path, bool treesOnly) const;
    // The bytes ExportXml writes; throws as ExportXml does for a time outside the calendar.
    AnsiString ExportXmlText(bool treesOnly) const;
    // Replaces the whole content with that of an exchange file, without journal records and
    // without notifying the views; the document then has no file name. The file is read and
    // checked completely first: a fault throws Exception (a fixed English text saying what and
    // where) and leaves the document exactly as it was.
    void ImportXml(const AnsiString& path);
    // The same for the bytes of a file.
    void ImportXmlText(const AnsiString& content);
    // Shows a message (text, caption) with an OK button; the main window sets it. Unset, the
    // message goes to the standard error stream.
    std::function<void(const AnsiString& text, const AnsiString& caption)> ShowMessageBox;
    // Shows a message the way ShowMessageBox describes.
    void Tell(const AnsiString& text, const AnsiString& caption) const;

    // --- Members, in the document's order ---

    // Owned, in the order they were made; a session taken out costs no search.
    PlacedList<Period, &Period::SessionPlace> Sessions;
    std::vector<Cost*> Costs;           // owned
    std::deque<ResourceMap*> Resources; // owned
    std::vector<Plan*> Tasks;           // owned
    std::vector<CatSys*> CatSystems;    // owned, each with its tree
    // Deleted objects kept alive for undo; owned until the next purge.
    std::set<GidObj*> DeletedObjects;
    // The sessions that pass the filter, in PeriodStartLess order (earliest start first).
    PlacedList<Period, &Period::FilteredPlace> FilteredSessions;
    PlacedList<UsedResource, &UsedResource::RowPlace> UsedResources;
    std::set<Period*> RunningSessions;
    PlanList VisibleTasks;
    std::vector<treesel> SelectionHistory;
    Period* RunningSession = nullptr;
    int32_t RunningGidAtOpen = -1;
    catdoc Views;
    doc SpendingViews;
    SavingVorMem Pending;
    std::unique_ptr<ActiveVMem> Active;
    AnsiString FileName;
    int32_t FileSize = 0;
    std::set<int32_t> ExpandedGids;
    bool EditedWasRunning = false;
    std::vector<Category*> TrayCategories;
    uint8_t FilterMode = 0;
    TDateTime FilterFrom = 0;
    TDateTime FilterTo = 0;
    int32_t FilterFirstDay = -1;
    int32_t FilterLastDay = -1;
    std::map<Category*, std::vector<Period*>> SessionsByCategory;
    std::map<Category*, std::vector<Plan*>> TasksByCategory;
    // Unordered: a large project registers a million random ids, and nothing walks them in
    // order but the rare gap search of createGid, which sorts them itself.
    GidTable Gids;
    // The ids a merge moved this copy's objects from (another copy had taken them) to their new
    // ones; kept until the next reset of the journal, so observers that keep ids map them once,
    // when MergeCount has gone up.
    std::map<int32_t, int32_t> GidRemap;
    // Counts the saves that merged other copies' records.
    int32_t MergeCount = 0;
    std::set<int32_t> DeletedGids;
    std::set<int32_t> AdoptedGids;
    std::set<int32_t> RedirectedGids;
    RedirectTable GidRedirects;
    bool Merging = false;
    // Filled while merging: categories the merged records added or moved into a branch another
    // copy deleted.
    std::vector<int32_t> MergedIntoDeleted;
    bool HideCompletedTasks = false;
    int32_t SavedMark = 0;
    int32_t UsersCatSysIndex = -2;
    int32_t TaskSortColumn = -1;
    bool TaskSortDescending = false;
    bool TimeSpendingsWanted = false;
    int32_t UndoMark = 0;
    std::deque<CatState> CatStates;
    std::deque<PeriodState> PeriodStates;
    std::deque<PlanState> PlanStates;

    // --- Project file: open, replay, merge, append and compact (HalvaneFileOpen.cpp,
    //     HalvaneFileReplay.cpp, HalvaneFileSave.cpp) ---

    // OpenProject.
    void Open(const AnsiString& name);
    // Replaces the content by the file's. A last record cut short by a crash does not stop the
    // open: the good records open, the cut bytes go to a side file next to the project and the
    // user is told. A crash backup is offered for merging unless its records already stand in
    // the file; a damaged one is offered to be kept aside. Throws Exception with the text of
    // "file.open.openerror.msg" or "file.open.invalid.msg".
    void OpenProject(const AnsiString& name);
    // Replays a file read a piece at a time: `nextPiece` gives a walker over the next piece's
    // records, null after the last. Not merging. One replay runs over all the pieces, so that
    // what it gathers on the way is dealt with once for the whole file.
    void ReplayPieces(const std::function<VorMemWalker*()>& nextPiece);
    // Reads `n` bytes from the file's present position and replays them, not merging.
    void loadPPE(class File& file, int32_t n);
    // SaveAppend, then the busy file and the crash backup of what is still pending, also when
    // the append failed (its exception then goes on to the caller).
    void Save(const AnsiString& name);
    // Appends the pending records to the project file after merging what other copies appended
    // meanwhile. The bytes are on the disk before it returns; a failure leaves the file, the
    // document and the pending records as they were before the save.
    void SaveAppend(const AnsiString& name);
    // Writes a fresh compacted file under `name` and continues the project in it.
    void SaveAs(const AnsiString& name);
    // Writes a fresh compacted file of everything (or of what passes the filter) through a
    // temporary file renamed into place; returns its size. Refuses the open project's own file
    // under any spelling and a file another copy holds.
    int32_t SaveNew(const AnsiString& name, bool filtered);
    // Refuses a project path the settings folder's bookkeeping cannot keep (one with a line
    // break) with the text of "file.path.linebreak.msg", before anything is read or written.
    static void CheckProjectPath(const AnsiString& name);

    // Test seam: called with the name of each step of an append ("append-cut", "appended",
    // "flushed", "backup-removed") and of a crash backup's cut in place ("backup-cut",
    // "backup-cut-short"), so a test can stop a saving process exactly there. Null (the default)
    // calls nothing.
    using SavePointFunction = void (*)(const char* point);
    static void SetSavePointHook(SavePointFunction hook);
    static void ReachedSavePoint(const char* point);

private:
    // --- Sessions, tasks and the categories they refer to ---

    // ReplaceCategoryRefs for `category` alone, without its branch.
    void RedirectCategoryRefs(Category* category, Category* target, bool remember);

    // --- Filter and derived totals ---

    // In every system the session lies at the start category or below it.
    bool SessionInSelection(const Period* session) const;
    AnsiString BuildCategoryFilterText() const;

    // --- Time-spending rows ---

    bool BookedInSelection(const Booked* item) const;
    void ClearResources();
    void AddSpending(const Booked* item, UsedResource* row, TDateTime time, int64_t money);
    void AddToResource(Category* category, TDateTime time, int64_t money);

    // --- Session and category edits (each journalled, views notified) ---

    // A session or task must name a live category in every system before it is journalled: a
    // missing one would be stored as an id no open can follow. Throws Exception with the text
    // that asks for a category in the first system without one.
    void CheckCategoryRefs(const Booked& item) const;
    // The same for moving a reference of `system` to `category`.
    void CheckCategoryChoice(const CatSys* system, const Category* category) const;

    // --- Id registry ---

    bool IsGidFree(int32_t id) const;

    // --- Undo of unsaved edits (HalvaneFileUndo.cpp) ---

    // The language text naming the action of a record (of a container: of its last named
    // child).
    AnsiString ActionName(VorMemWalker& walker) const;

    // --- Project file: open, replay, merge, append and compact (HalvaneFileOpen.cpp,
    //     HalvaneFileReplay.cpp, HalvaneFileSave.cpp) ---

    // Applies the record under `walker` (a container: its children). While Merging, records are
    // rewritten or erased in the store walked; the bytes erased are added to `erased`. A record
    // that does not fit the model throws Exception and leaves no half-made object behind.
    void Replay(VorMemWalker& walker, uint32_t& erased);
    // After a merge: deletes, as a local delete would, the categories the merged records put
    // into a branch another copy deleted, and those of `deletedBranches` (ids of the branches
    // our own deletes took, as they were before the merge) that a move of another copy saved.
    // A delete thus takes the same categories whichever copy saves first.
    void DeleteWhatMergedIntoDeletedBranches(const std::vector<int32_t>& deletedBranches = {});
    // The ids of the categories the deletes among `records` take with them: each deleted
    // category and its subtree as this document holds them.
    std::vector<int32_t> BranchesOfDeletes(VorMem& records) const;
    // The merge of a save: the pending records are reversed, the file's records from FileSize
    // to `size` replayed, and the pending records merged on top (MergePending); FileSize and the
    // pending base become `size`. The save and the open's settling of a crash backup run it.
    void MergeForeignRecords(class File& file, int64_t size,
                             const std::vector<int32_t>& deletedBranches);
    // Replays the pending records on the document as a merge does, rewriting and dropping them
    // in place, then deletes what they put into deleted branches.
    void MergePending(const std::vector<int32_t>& deletedBranches);
    // Replays the whole records of [from, to) of an open file, a piece at a time; throws
    // Exception when they do not end exactly at `to`.
    void ReplayFileRange(class File& file, int64_t from, int64_t to);
    [[noreturn]] void RaiseOpenError(const AnsiString& name);
    [[noreturn]] void RaiseInvalidFile(const AnsiString& name, const AnsiString& message);
    // Identity of the project file at the last open or save: a save refuses a path that has
    // come to name another file meanwhile (replaced by a Save As of another copy).
    uint64_t FileDevice = 0;
    uint64_t FileInode = 0;

    // False while an open replays records that no merge follows: the merge sets need not learn
    // every id of a large file.
    bool ReplayFeedsMerge = true;
    // After a merge that failed part-way: the content again from the file's first FileSize
    // bytes, then `ownRecords` (the pending records as they were before the merge) on top.
    void Rebuild(class File& file, const AnsiString& ownRecords, int32_t base);
    // The last part of an open with a crash backup whose base the file's records reach: the
    // backup's records that the file does not hold yet are offered and, when the user wants
    // them, merged on top. When they cannot be merged, the backup is set aside whole and its
    // new place returned (empty otherwise); the document then holds part of it.
    AnsiString MergeBackup(class File& file, const AnsiString& name, int64_t size);
    // Takes out of the pending store (a crash backup just loaded) what saves of ours appended to
    // the file's first `size` bytes already, and returns the branches its deletes take
    // (HalvaneFileBackup.cpp).
    std::vector<int32_t> SettleBackup(class File& file, int64_t size);
    // A save of `records` (made on the file's first `base` bytes) redone as if it began at
    // `start`: a document of its own holds the file up to `base` with the records on top, as the
    // program held it then, and runs the save's merge of the file's records up to `start`. Its
    // pending store then holds what that save appended; `deletedBranches` gets what the
    // records' deletes take.
    static std::unique_ptr<HalvaneFile> RedoSave(class File& file, int64_t base,
                                                 const AnsiString& records, int64_t start,
                                                 std::vector<int32_t>& deletedBranches);
    // How much of what a save that began at `start` appended stands there in the file.
    struct SaveFound {
        size_t Matched = 0; // actions
        int64_t End = 0;    // where they end in the file
        AnsiString Rest;    // the actions not there, under the ids the file gave ours
        std::vector<int32_t> DeletedBranches; // what the deletes of the rest take
    };
    static SaveFound FindSaveAt(class File& file, int64_t base, const AnsiString& records,
                                int64_t start, int64_t size);

private:
    // After an undo: the crash backup is rewritten with the records still pending. When the disk
    // has no room for that, it is cut in place to the pending records it already holds; it is
    // never removed while it holds records that are saved nowhere else.
    void ForgetUndoneInBackup();
    // Keeps UsersCatSysIndex in step with the users flag of the system at `index`.
    void NoteCatSysUsers(int32_t index, bool users);

    // The passes below take the clock once and hand it down, so one recalculation never sees
    // two different times.
    bool PassesFilterAt(const Period* session, TDateTime now) const;
    bool InSelection(const Booked* item) const;
    // The part of a stopped session that lies on the days of the date range.
    TDateTime FinishedLength(const Period* session) const;
    void UpdateRunningSessionAt(TDateTime now);
    void CalcTimeSpendingsAt(TDateTime now);

    // The day range that sessions are tested against. It follows FilterFirstDay/FilterLastDay
    // except in the one-day task mode, which lists tasks of one day and leaves sessions as the
    // previous mode filtered them, so the totals kept so far stay right without a recalculation.
    int32_t SessionFirstDay = -1;
    int32_t SessionLastDay = -1;

    // The visible tasks by category, for the running counts.
    TaskCoverIndex CoveringTasks;
};
