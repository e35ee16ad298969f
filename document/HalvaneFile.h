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
#include "document/Period.h"
#include "document/Plan.h"
#include "document/SavingVorMem.h"
#include "platform/core/AnsiString.h"
#include "platform/core/DateTime.h"

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <vector>

class CatSys;
class Cost;
class GidObj;
class ResourceMap;
class UsedResource;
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
    // The same for `category` alone.
    void RedirectCategoryRefs(Category* category, Category* target, bool remember);
    // Undoing a category's deletion: the remembered sessions and tasks of the category and its
    // subtree refer to them again.
    void RestoreCategoryReferences(Category* category);
    // Index in Sessions, -1 when absent.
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

    // Take one session out of the derived totals before it changes, and put it back after.
    // The filter and totals code defines them; until then the document keeps no derived state.
    void UncountSession(Period* session);
    void CountSession(Period* session);

    // --- Category systems ---

    // The index of the system that lists users; the last system when none is marked, -1 for none.
    int32_t GetUsersCatSysIndex() const;
    // A new system with its root category, journalled; no view is notified.
    CatSys* NewCatSys(const AnsiString& rootName, bool users);
    // Applies the category-systems dialog: the document becomes a new, unsaved project whose
    // systems are `systems` in their order. No view is notified.
    void EditCatSystems(const std::vector<CatSysDescr>& systems);

    // Recomputes the derived lists and totals after the filter or the structure changed. The
    // filter code defines it; the core only calls it.
    void fullCalc();

    // --- Id registry ---

    int32_t createGid();
    bool IsGidFree(int32_t id) const;
    int32_t RegisterGid(GidObj* object);
    // Gives `object` the id `id` (an imported file's id). Throws when another object holds it.
    void AssignGid(GidObj* object, int32_t id);
    void RemoveGid(int32_t id);
    // For destructors: takes the object's entry out of the registry when the entry is its own;
    // never throws and never removes another object's entry.
    void ForgetGid(GidObj* object) noexcept;
    GidObj* FindGid(int32_t id) const;
    GidObj* GetGid(int32_t id) const;
    void AdoptGid(int32_t id, GidObj* object, VorMemWalker& field);
    void RedirectGid(int32_t id, int32_t target);
    void NoteDeletedGid(int32_t id) { DeletedGids.insert(id); }
    void PurgeDeleted();

    // The source of the random draws of createGid (uniform over 0 to 0x7FFFFFFF). By default the
    // process-wide generator, which is seeded from the clock and the process id when the program
    // starts. Tests replace it; null restores the default.
    using GidDrawFunction = int32_t (*)();
    static void SetGidDraw(GidDrawFunction draw);

    // --- Members, in the document's order ---

    std::vector<Period*> Sessions;      // owned
    std::vector<Cost*> Costs;           // owned
    std::deque<ResourceMap*> Resources; // owned
    std::vector<Plan*> Tasks;           // owned
    std::vector<CatSys*> CatSystems;    // owned, each with its tree
    // Deleted objects kept alive for undo; owned until the next purge.
    std::set<GidObj*> DeletedObjects;
    std::deque<Period*> FilteredSessions;
    std::deque<UsedResource*> UsedResources;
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
    std::map<int32_t, GidObj*> Gids;
    std::map<int32_t, int32_t> GidRemap;
    std::set<int32_t> DeletedGids;
    std::set<int32_t> AdoptedGids;
    std::set<int32_t> RedirectedGids;
    std::map<int32_t, int32_t> GidRedirects;
    bool Merging = false;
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

private:
    // Keeps UsersCatSysIndex in step with the users flag of the system at `index`.
    void NoteCatSysUsers(int32_t index, bool users);
};
