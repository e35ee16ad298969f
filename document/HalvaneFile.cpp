#include "document/HalvaneFile.h"

#include "document/CatSys.h"
#include "document/Category.h"
#include "document/Cost.h"
#include "document/ResourceMap.h"
#include "document/VorMem.h"
#include "platform/core/Exception.h"
#include "platform/core/Text.h"

#include <algorithm>
#include <iostream>

namespace {

// The list is emptied before its objects go, so a destructor never meets a freed neighbour.
template <class Object> void DeleteAll(std::vector<Object*>& list) {
    std::vector<Object*> objects;
    objects.swap(list);
    for (Object* object : objects)
        delete object;
}

template <class Object, uint32_t Object::*Place> void DeleteAll(PlacedList<Object, Place>& list) {
    for (Object* object : list.TakeAll())
        delete object;
}

} // namespace

HalvaneFile::HalvaneFile() : Pending(VORROOT, this), Active(std::make_unique<ActiveVMem>()) {
    FilterTo = Date();
    FilterFrom = FilterTo - 6;
    CalcFilterDays();
}

HalvaneFile::~HalvaneFile() {
    Clear();
    Active.reset();
    // The members go in reverse order: SpendingViews, then Views tell the views still attached.
}

void HalvaneFile::Clear() {
    ResetFile();
    TimeSpendingsWanted = false;
    UsersCatSysIndex = -2;
    for (ResourceMap* bucket : Resources)
        delete bucket;
    Resources.clear();
    UsedResources.clear();
    FilteredSessions.clear();
    VisibleTasks.clear();
    TaskFilingChanged();
    RunningSessions.clear();
    SetRunningSession(nullptr);
    SelectionHistory.clear();
    TaskSortColumn = -1;
    TaskSortDescending = false;
    DeleteAll(Sessions);
    DeleteAll(Costs);
    DeleteAll(Tasks);
    DeleteAll(CatSystems);
    TrayCategories.clear();
    ResetJournal();
    SavedMark = 0;
    UndoMark = 0;
}

void HalvaneFile::AbandonContentAtExit() {
    // Kept reachable, so that a leak checker does not count what the process gives back whole.
    struct Abandoned {
        std::vector<decltype(HalvaneFile::Sessions)::Storage> Sessions;
        std::vector<std::vector<Plan*>> Tasks;
        std::vector<std::vector<Cost*>> Costs;
        std::vector<std::vector<CatSys*>> CatSystems;
        std::vector<std::set<GidObj*>> DeletedObjects;
        std::vector<std::deque<ResourceMap*>> Resources;
    };
    static auto* abandoned = new Abandoned;
    Gids.clear();
    UsedResources.clear();
    FilteredSessions.clear();
    VisibleTasks.clear();
    RunningSessions.clear();
    RunningSession = nullptr;
    SelectionHistory.clear();
    TrayCategories.clear();
    SessionsByCategory.clear();
    TasksByCategory.clear();
    abandoned->Sessions.push_back(Sessions.TakeAll());
    abandoned->Tasks.push_back(std::move(Tasks));
    abandoned->Costs.push_back(std::move(Costs));
    abandoned->CatSystems.push_back(std::move(CatSystems));
    abandoned->DeletedObjects.push_back(std::move(DeletedObjects));
    abandoned->Resources.push_back(std::move(Resources));
    Sessions.clear();
    Tasks.clear();
    Costs.clear();
    CatSystems.clear();
    DeletedObjects.clear();
    Resources.clear();
    Clear();
}

void HalvaneFile::ResetFile() {
    FileName.clear();
    FileSize = 0;
    Pending.Load("");
}

void HalvaneFile::ResetJournal() {
    PurgeDeleted();
    SavedMark = 0;
    UndoMark = 0;
    Pending.Clear();
}

void HalvaneFile::AppendRecord(const VorMem& record) {
    Pending.AddRecord(record);
    Views.NotifyViews();
}

int32_t HalvaneFile::PendingSize() const {
    return static_cast<int32_t>(Pending.PayloadSize());
}

void HalvaneFile::SetSavedMark() {
    SavedMark = PendingSize();
}

void HalvaneFile::SetUndoMark() {
    UndoMark = PendingSize();
}

bool HalvaneFile::IsModified() const {
    return PendingSize() > SavedMark;
}

bool HalvaneFile::IsSafeToLeave() const {
    return Active->IndexWritten() && (!IsModified() || Pending.IsSaved());
}

void HalvaneFile::OpenActiveFolder(const AnsiString& folder) {
    Active->Open(folder);
}

void HalvaneFile::RenameActiveEntries(const AnsiString& oldName, const AnsiString& newName) {
    Active->RenameDocument(oldName, newName);
}

void HalvaneFile::SetRunningSession(Period* session) {
    RunningSession = session;
    Active->SetRunningSession(FileName, session ? session->Gid : -1);
}

void HalvaneFile::ReplaceRunningSession(Period* session) {
    // An edit that stopped the session leaves the document without a running one: a stopped
    // session made current again would be resumed at the next start.
    if (EditedWasRunning && !(session && session->Stopped))
        SetRunningSession(session);
}

void HalvaneFile::RemoveBooked(Booked* item) {
    // Called from the Booked destructor, when the item is no longer a Period or a Plan: compare
    // addresses as Booked.
    for (auto& entry : SessionsByCategory)
        std::erase_if(entry.second, [item](Period* session) { return session == item; });
    for (auto& entry : TasksByCategory)
        std::erase_if(entry.second, [item](Plan* task) { return task == item; });
}

int32_t HalvaneFile::GetUsersCatSysIndex() const {
    const auto count = static_cast<int32_t>(CatSystems.size());
    if (UsersCatSysIndex == -2)
        return count - 1;
    // Callers index the system list with it: an index that outlived its system names none.
    return UsersCatSysIndex < count ? UsersCatSysIndex : -1;
}

void HalvaneFile::NoteCatSysUsers(int32_t index, bool users) {
    if (users)
        UsersCatSysIndex = index;
    else if (UsersCatSysIndex == -2)
        UsersCatSysIndex = -1;
}

CatSys* HalvaneFile::NewCatSys(const AnsiString& rootName, bool users) {
    auto system = std::make_unique<CatSys>(this);
    system->Users = users ? 1 : 0;
    CatSys* added = system.get();
    CatSystems.push_back(system.release());
    NoteCatSysUsers(static_cast<int32_t>(CatSystems.size()) - 1, users);

    VorMem systemRecord(ADD_CATSYS);
    systemRecord.AddInt(added->Gid, NEWGID);
    systemRecord.AddInt(added->Users, CATSYS_USERS);
    Pending.AddRecord(systemRecord);

    auto* root = new Category(this, added);
    root->Name = rootName;
    added->SetRoot(root);

    VorMem rootRecord(ADD_CAT);
    rootRecord.AddInt(root->Gid, NEWGID);
    rootRecord.AddInt(added->Gid, REFGID);
    rootRecord.AddString(rootName, NAME);
    rootRecord.AddString("", FILE_NAME);
    Pending.AddRecord(rootRecord);
    return added;
}

void HalvaneFile::EditCatSystems(const std::vector<CatSysDescr>& systems) {
    ResetFile();
    ResetJournal();
    SelectionHistory.clear();
    // Decided anew from the edited list, as an open of the saved result decides it: the old
    // index may name a system that is gone or no longer lists users.
    UsersCatSysIndex = -2;

    std::vector<CatSys*> previous;
    previous.swap(CatSystems);
    // What each new position really stands for: a source index that names no system, or one
    // already taken by an earlier entry, makes a new system.
    std::vector<CatSysDescr> applied = systems;
    for (size_t i = 0; i < applied.size(); ++i) {
        CatSysDescr& wanted = applied[i];
        const int32_t source = wanted.Index;
        const bool known = source >= 0 && static_cast<size_t>(source) < previous.size() &&
                           previous[source] != nullptr;
        if (!known) {
            wanted.Index = -1;
            NewCatSys(wanted.Name, wanted.IsUsers);
            continue;
        }
        CatSys* system = previous[source];
        previous[source] = nullptr;
        CatSystems.push_back(system);
        system->GetRoot()->Rename(wanted.Name);
        system->Users = wanted.IsUsers ? 1 : 0;
        NoteCatSysUsers(static_cast<int32_t>(i), wanted.IsUsers);
    }

    for (Period* session : Sessions)
        session->RemapCategories(applied);
    for (Plan* task : Tasks)
        task->RemapCategories(applied);
    TaskFilingChanged();
    for (CatSys* dropped : previous)
        delete dropped;

    // The records that made the new systems and their roots describe the starting point of this
    // new project: undo must stop before them.
    SetUndoMark();
    fullCalc();
}

void HalvaneFile::ReplaceCategoryRefs(Category* category, Category* target, bool remember) {
    RedirectCategoryRefs(category, target, remember);
    for (Category* child : category->Children()) {
        if (child == category)
            throw Exception();
        ReplaceCategoryRefs(child, target, remember);
    }
}

void HalvaneFile::RedirectCategoryRefs(Category* category, Category* target, bool remember) {
    for (Period* session : Sessions) {
        for (Category*& reference : session->Categories) {
            if (reference != category)
                continue;
            reference = target;
            if (remember)
                SessionsByCategory[category].push_back(session);
        }
    }
    for (Plan* task : Tasks) {
        for (Category*& reference : task->Categories) {
            if (reference != category)
                continue;
            reference = target;
            TaskFilingChanged();
            if (target)
                target->AddTask(task);
            if (remember)
                TasksByCategory[category].push_back(task);
        }
    }
    for (treesel& selection : SelectionHistory)
        std::replace(selection.begin(), selection.end(), category, target);
    for (CatSys* system : CatSystems)
        if (system->StartCategory == category)
            system->StartCategory = nullptr;
    if (std::find(TrayCategories.begin(), TrayCategories.end(), category) != TrayCategories.end())
        TrayCategories.clear();
}

void HalvaneFile::RestoreCategoryReferences(Category* category) {
    for (Category* child : category->Children())
        RestoreCategoryReferences(child);
    const CatSys* system = category->GetCatSys();
    auto inSystem = [system](const Category* reference) {
        return reference && reference->GetCatSys() == system;
    };
    if (auto found = SessionsByCategory.find(category); found != SessionsByCategory.end()) {
        for (Period* session : found->second)
            for (Category*& reference : session->Categories)
                if (inSystem(reference))
                    reference = category;
        SessionsByCategory.erase(found);
    }
    if (auto found = TasksByCategory.find(category); found != TasksByCategory.end()) {
        TaskFilingChanged();
        for (Plan* task : found->second)
            for (Category*& reference : task->Categories)
                if (inSystem(reference))
                    reference = category;
        TasksByCategory.erase(found);
    }
}

int HalvaneFile::IndexOfSession(const Period* session) const {
    // By address alone: the session may be gone already.
    auto found = std::find(Sessions.begin(), Sessions.end(), session);
    return found == Sessions.end() ? -1 : static_cast<int>(found - Sessions.begin());
}

void HalvaneFile::RemoveRunningSession(Period* session) {
    if (RunningSession == session)
        SetRunningSession(nullptr);
    RunningSessions.erase(session);
}

void HalvaneFile::RemoveSessionFromLists(Period* session, bool destroy) {
    if (!Sessions.Remove(session))
        return;
    RemoveRunningSession(session);
    if (destroy) {
        // A destroyed session must not stay behind in the derived lists the views walk.
        FilteredSessions.Remove(session);
        UsedResources.Remove(session);
        delete session;
    }
}

void HalvaneFile::RemoveTaskFromLists(Plan* task, bool destroy) {
    std::erase(Tasks, task);
    std::erase(VisibleTasks, task);
    TaskFilingChanged();
    for (Category* category : task->Categories)
        if (category)
            category->RemoveTask(task);
    if (destroy)
        delete task;
}

Category* HalvaneFile::GetCategory(int32_t id) const {
    // A deleted category is kept only for undo and freed at the next purge: filing anything
    // under it would leave a reference to freed memory.
    auto* category = FindLive<Category>(id);
    if (!category)
        throw Exception("The project refers to category " + IntToStr(id) +
                        ", which it does not hold.");
    return category;
}

CatSys* HalvaneFile::GetCatSys(int32_t id) const {
    auto* system = dynamic_cast<CatSys*>(FindGid(id));
    if (!system)
        throw Exception("The project refers to category system " + IntToStr(id) +
                        ", which it does not hold.");
    return system;
}

void HalvaneFile::Tell(const AnsiString& text, const AnsiString& caption) const {
    if (ShowMessageBox)
        ShowMessageBox(text, caption);
    else
        std::cerr << caption << ": " << text << "\n";
}
