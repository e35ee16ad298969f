/*
 * Maintains the category tree: sorted child lists, parent links and totals that cover a category's
 * whole subtree. User edits such as Rename and MoveTo leave a record with the document and change
 * the tree through SetName, SetParent or MarkDeleted, which write none. MarkDeleted detaches a
 * subtree but keeps it for UnmarkDeleted, while Destroy frees it. Times are added along the parent
 * chain, so a fresh sum needs ClearTotals first.
 */
#include "document/Category.h"

#include "document/CatSys.h"
#include "document/HalvaneFile.h"
#include "document/Plan.h"
#include "document/VorMem.h"
#include "platform/core/Exception.h"
#include "platform/core/Text.h"
#include "services/core/DateHelpers.h"

#include <algorithm>
#include <vector>

bool CategoryShownBefore(const Category* a, const Category* b) {
    const int order = CompareText(a->GetName(), b->GetName());
    if (order != 0)
        return order < 0;
    if (a->Gid != b->Gid)
        return a->Gid < b->Gid;
    // The address decides when name and Gid are both equal, as for two unregistered categories
    // with id -1, so distinct categories never tie.
    return std::less<const Category*>()(a, b);
}

bool CategoryNameLess(const Category* a, const Category* b) {
    return CategoryShownBefore(b, a);
}

Category::Category(HalvaneFile* document, CatSys* system) : Document(document), System(system) {
    Document->RegisterGid(this);
}

Category::~Category() {
    // A child's destructor does not touch its parent's ChildList, so the loop can delete while
    // iterating. Whoever deletes a single category must take it off that list first, as Destroy
    // does.
    for (Category* child : ChildList)
        delete child;
    ChildList.clear();
    Document->ForgetGid(this);
}

Category* Category::CreateChild(const AnsiString& name) {
    auto* child = new Category(Document, System);
    child->Name = name;
    InsertChild(child);
    return child;
}

void Category::InsertChild(Category* child) {
    if (!child)
        throw Exception();
    child->Parent = this;
    auto place = ChildList.begin();
    // The list runs in the reverse of CategoryShownBefore: with C and A present, B passes C and
    // stops at A, giving C, B, A.
    while (place != ChildList.end() && CategoryNameLess(*place, child))
        ++place;
    ChildList.insert(place, child);
}

void Category::RemoveChild(Category* child) {
    auto found = std::find(ChildList.begin(), ChildList.end(), child);
    if (found != ChildList.end())
        ChildList.erase(found);
}

// The caller must rule out a parent from deeper in the category's own subtree, as CanMoveTo does:
// a loop of parents would make the upward walks endless.
void Category::SetParent(Category* parent) {
    if (parent == this)
        throw Exception();
    if (Parent)
        Parent->RemoveChild(this);
    if (parent)
        parent->InsertChild(this);
    else
        Parent = nullptr;
}

void Category::SetName(const AnsiString& name) {
    Name = name;
    if (Parent) {
        // RemoveChild searches by pointer, so the new name may already be set; inserting again
        // finds the place that fits it.
        Parent->RemoveChild(this);
        Parent->InsertChild(this);
    }
}

void Category::RestoreState(const CatState& state) {
    RelatedFile = state.RelatedFile;
    SetName(state.Name);
}

Category* Category::AddSubcategory(const AnsiString& name) {
    Category* child = CreateChild(name);
    VorMem record(ADD_CAT);
    record.AddInt(child->Gid, NEWGID);
    record.AddInt(Gid, REFGID);
    record.AddString(name, NAME);
    Document->Pending.AddRecord(record);
    return child;
}

void Category::Rename(const AnsiString& name) {
    // The old name and file are saved before SetName overwrites the name; RestoreState takes both
    // from such an entry.
    Document->CatStates.push_back({Name, RelatedFile});
    SetName(name);
    VorMem record(RENAME);
    record.AddInt(Gid, REFGID);
    record.AddString(name, NAME);
    Document->AppendRecord(record);
}

void Category::SetRelatedFile(const AnsiString& file) {
    Document->CatStates.push_back({Name, RelatedFile});
    RelatedFile = file;
    VorMem record(LINK_CAT);
    record.AddInt(Gid, REFGID);
    record.AddString(file, FILE_NAME);
    Document->AppendRecord(record);
}

void Category::MoveTo(Category* parent) {
    // Built before SetParent because SRCREFGID needs the old parent's Gid.
    VorMem record(MOVE_CAT);
    record.AddInt(Gid, REFGID);
    record.AddInt(Parent ? Parent->Gid : -1, SRCREFGID);
    record.AddInt(parent ? parent->Gid : -1, DSTREFGID);
    Document->AppendRecord(record);
    SetParent(parent);
}

void Category::Delete() {
    // A root goes only with its system; refusing here keeps a record of a deletion that never
    // happened out of the journal.
    if (!Parent)
        throw Exception();
    VorMem record(DELVOR);
    record.AddInt(Gid, REFGID);
    record.AddInt(Parent->Gid, DSTREFGID);
    Document->AppendRecord(record);
    MarkDeleted();
}

bool Category::CanMoveTo(const Category* target, int& reason) const {
    if (!Parent) {
        reason = MoveRefusedRoot;
        return false;
    }
    if (target == Parent) {
        reason = MoveRefusedSameParent;
        return false;
    }
    // IsDescendantOf counts the category itself, so a move onto itself is refused here too.
    if (target && target->IsDescendantOf(this)) {
        reason = MoveRefusedIntoOwnSubtree;
        return false;
    }
    return true;
}

void Category::LeaveCurrentCategory() {
    if (!System)
        return;
    Category* current = System->CurrentCategory;
    if (current == this) {
        System->SelectCategory(System->GetRoot());
    } else if (current && current->IsDescendantOf(this)) {
        // The selection lies inside the subtree that goes away: it moves up to the nearest
        // category that stays, so the system never points at a freed category.
        System->SelectCategory(Parent);
    }
}

void Category::MarkDeleted() {
    if (!Parent)
        throw Exception();
    GidObj::MarkDeleted();
    // The selection leaves while the subtree still hangs in the tree, since SelectCategory
    // recalculates and notifies the views at once.
    LeaveCurrentCategory();
    Document->ReplaceCategoryRefs(this, Parent, true);
    // Only the list entry goes. Parent stays set, and UnmarkDeleted needs it to insert the
    // category again.
    Parent->RemoveChild(this);
    SetSubtreeDeleted(true);
}

void Category::UnmarkDeleted() {
    GidObj::UnmarkDeleted();
    if (Parent)
        Parent->InsertChild(this);
    Document->RestoreCategoryReferences(this);
    SetSubtreeDeleted(false);
}

void Category::Destroy() {
    if (!Parent)
        throw Exception();
    LeaveCurrentCategory();
    Document->ReplaceCategoryRefs(this, Parent, false);
    Parent->RemoveChild(this);
    delete this;
}

void Category::SetSubtreeDeleted(bool deleted) {
    Deleted = deleted;
    for (Category* child : ChildList)
        child->SetSubtreeDeleted(deleted);
}

void Category::NoteDeletedGids() {
    Document->NoteDeletedGid(Gid);
    for (Category* child : ChildList)
        child->NoteDeletedGids();
}

bool Category::RedirectGids() {
    if (!Parent)
        return false;
    RedirectSubtreeGids(Parent->Gid);
    return true;
}

void Category::RedirectSubtreeGids(int32_t target) {
    Document->RedirectGid(Gid, target);
    for (Category* child : ChildList)
        child->RedirectSubtreeGids(target);
}

GidObj* Category::RedirectTarget(uint32_t recordType, uint32_t fieldType) {
    // Moving or linking concerns this very category, so an ancestor cannot stand in for it. Other
    // references climb past the deleted levels to the nearest category that is not deleted.
    if ((recordType == MOVE_CAT || recordType == LINK_CAT) && fieldType == REFGID)
        return nullptr;
    for (Category* category = this; category; category = category->Parent)
        if (!category->IsDeleted())
            return category;
    return nullptr;
}

// Every ancestor receives the length as well. SubtractFinishedTime cancels it only with the same
// length and an unchanged parent chain.
void Category::AddFinishedTime(TDateTime length) {
    for (Category* category = this; category; category = category->Parent) {
        category->FinishedTime += length;
        ++category->FinishedCount;
    }
}

void Category::SubtractFinishedTime(TDateTime length) {
    for (Category* category = this; category; category = category->Parent) {
        category->FinishedTime -= length;
        --category->FinishedCount;
    }
}

void Category::AddRunningTime(TDateTime length) {
    for (Category* category = this; category; category = category->Parent) {
        category->RunningTime += length;
        ++category->RunningCount;
    }
}

void Category::ClearTotals() {
    FinishedTime = 0;
    RunningTime = 0;
    FinishedCount = 0;
    RunningCount = 0;
    // Open tasks go too and must be added again afterwards; ClearRunningTimes, in contrast, keeps
    // them and the finished totals.
    OpenTasks.clear();
    for (Category* child : ChildList)
        child->ClearTotals();
}

void Category::ClearRunningTimes() {
    RunningTime = 0;
    RunningCount = 0;
    for (Category* child : ChildList)
        child->ClearRunningTimes();
}

void Category::AddTask(Plan* task) {
    if (task->State != PlanDone)
        OpenTasks.insert(task);
}

// Call this while the task still has the state it was filed under: once it is PlanDone, nothing is
// erased.
void Category::RemoveTask(Plan* task) {
    if (task->State != PlanDone)
        OpenTasks.erase(task);
}

// Must run before the task takes newState, because the old state is read from the task. A change
// between two states other than PlanDone leaves the set alone.
void Category::TaskStateChanged(Plan* task, int32_t newState) {
    const bool wasDone = task->State == PlanDone;
    const bool becomesDone = newState == PlanDone;
    if (wasDone && !becomesDone)
        OpenTasks.insert(task);
    else if (!wasDone && becomesDone)
        OpenTasks.erase(task);
}

Plan* Category::FirstTask() const {
    return OpenTasks.empty() ? nullptr : *OpenTasks.begin();
}

bool Category::CanSelect() const {
    return Parent || !System || System->CurrentCategory != this;
}

bool Category::IsDescendantOf(const Category* ancestor) const {
    for (const Category* category = this; category; category = category->Parent)
        if (category == ancestor)
            return true;
    return false;
}

int Category::LevelsBelow(const Category* ancestor) const {
    int levels = 0;
    for (const Category* category = this; category; category = category->Parent, ++levels)
        if (category == ancestor)
            return levels;
    return -1;
}

int Category::Depth() const {
    int depth = 0;
    for (const Category* category = this; category; category = category->Parent)
        ++depth;
    return depth;
}

Category* Category::AncestorAtDepth(int index) {
    // Depth counts the category itself, so the root has depth 1 and index 0. At depth 4, index 1
    // gives 4 - 1 - 1 = 2 steps up, to the root's child; index 4 gives -1 and therefore null.
    const int steps = Depth() - 1 - index;
    if (index < 0 || steps < 0)
        return nullptr;
    Category* category = this;
    for (int i = 0; i < steps; ++i)
        category = category->Parent;
    return category;
}

AnsiString Category::PathText() const {
    if (!Parent)
        return Name;
    AnsiString path = Name;
    for (const Category* category = Parent; category->Parent; category = category->Parent)
        path = category->Name + " \\ " + path;
    return path;
}

AnsiString Category::LengthText() const {
    if (!System || !System->CurrentCategory || !IsDescendantOf(System->CurrentCategory))
        return "";
    if (RunningCount < 1)
        return DurationHM(FinishedTime);
    return DurationHM(FinishedTime + RunningTime);
}

AnsiString Category::ColumnText(int column) const {
    switch (column) {
    case 0:
        return LengthText();
    case 1:
        return IntToStr(RunningCount);
    case 2:
        return IntToStr(static_cast<long long>(FinishedCount) + RunningCount);
    case 3:
        return IntToStr(TaskCount());
    default:
        return "?";
    }
}

void Category::WriteAddRecord(VorMem& store) const {
    VorMem record(ADD_CAT);
    record.AddInt(Gid, NEWGID);
    // A root names its system's Gid in place of a parent's; -1 remains when it has neither.
    record.AddInt(Parent ? Parent->Gid : (System ? System->Gid : -1), REFGID);
    record.AddString(Name, NAME);
    record.AddString(RelatedFile, FILE_NAME);
    store.AddRecord(record);
}

void Category::WriteSubtreeRecords(VorMem& store) const {
    WriteAddRecord(store);
    for (const Category* child : ChildList)
        child->WriteSubtreeRecords(store);
}

void Category::WriteRecordsWithAncestors(VorMem& store) const {
    std::vector<const Category*> ancestors;
    for (const Category* category = Parent; category; category = category->Parent)
        ancestors.push_back(category);
    // The ancestors were collected upwards, so walking backwards writes the root first and each
    // parent before its child. Their other branches are left out.
    for (auto it = ancestors.rbegin(); it != ancestors.rend(); ++it)
        (*it)->WriteAddRecord(store);
    WriteSubtreeRecords(store);
}
