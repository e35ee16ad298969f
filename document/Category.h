#pragma once
// A node of a category tree: its place among its siblings, the time totals the views show, the
// user operations and the journal record each writes, deletion for undo, and the texts of the
// tree and the exports.
#include "document/GidObj.h"
#include "platform/core/AnsiString.h"
#include "platform/core/DateTime.h"

#include <cstdint>
#include <deque>
#include <set>

class CatSys;
class HalvaneFile;
class Plan;
class VorMem;

// Children in CategoryNameLess order: the order they are shown in, from its end.
using CatChildList = std::deque<class Category*>;

// Undo snapshot of a category taken before a rename or a change of its related file.
struct CatState {
    AnsiString Name;
    AnsiString RelatedFile;
};

// Why Category::CanMoveTo refused a move.
enum CategoryMoveRefusal : int {
    MoveRefusedRoot = 1,
    MoveRefusedSameParent = 2,
    MoveRefusedIntoOwnSubtree = 3,
};

class Category : public GidObj {
public:
    Category(HalvaneFile* document, CatSys* system);
    // Unregistered (id -1) until replay gives it the recorded id.
    Category(HalvaneFile* document, CatSys* system, RecordedGidFollows)
        : Document(document), System(system) {}
    // Removes the id from the registry and deletes the children first.
    ~Category() override;

    // --- Structure (no record, no notification) ---

    // A new named child of the same system, inserted at its place.
    Category* CreateChild(const AnsiString& name);
    // Makes this category the child's parent and inserts it behind the children that sort before
    // it (CategoryNameLess). A null child throws.
    void InsertChild(Category* child);
    // Moves the category under `parent` (null: no parent). Making it its own parent throws.
    void SetParent(Category* parent);
    // Sets the name and re-sorts the category among its siblings.
    void SetName(const AnsiString& name);
    void RestoreState(const CatState& state);

    // --- User operations, each journalled ---

    // A new child and its ADD_CAT record in the pending store; the caller notifies the views.
    Category* AddSubcategory(const AnsiString& name);
    // An undo snapshot, the new name and a RENAME record (views are notified), also when the
    // name does not change.
    void Rename(const AnsiString& name);
    // An undo snapshot, the file and a LINK_CAT record; the empty text unlinks.
    void SetRelatedFile(const AnsiString& file);
    // A MOVE_CAT record (views see the old tree), then the move. Callers check CanMoveTo first.
    void MoveTo(Category* parent);
    // A DELVOR record, then MarkDeleted. A root cannot be deleted: that throws before anything
    // is recorded.
    void Delete();
    // False with `reason` set (a CategoryMoveRefusal) when the category cannot go under
    // `target`; `reason` is left alone otherwise.
    bool CanMoveTo(const Category* target, int& reason) const;

    // --- Deletion and ids ---

    // Flags the category and its subtree, moves the current category out of the subtree, sends
    // every reference into the subtree to the parent (remembered for undo) and detaches the
    // category from the parent. Throws for a root.
    void MarkDeleted() override;
    // Puts the category back under its parent and its sessions and tasks back on it.
    void UnmarkDeleted() override;
    // As MarkDeleted without remembering the references, then deletes the subtree.
    void Destroy() override;
    void NoteDeletedGids() override;
    // Sends the ids of this category and its subtree to the parent's id.
    bool RedirectGids() override;
    GidObj* RedirectTarget(uint32_t recordType, uint32_t fieldType) override;

    // --- Totals ---

    // Adds a session's length and one to the count of this category and every ancestor.
    void AddFinishedTime(TDateTime length);
    // Takes a finished session out again.
    void SubtractFinishedTime(TDateTime length);
    void AddRunningTime(TDateTime length);
    // Zeroes sums and counts and empties the open-task set for the whole subtree.
    void ClearTotals();
    void ClearRunningTimes();
    // Open tasks: a done task is neither entered nor taken out.
    void AddTask(Plan* task);
    void RemoveTask(Plan* task);
    // Called before a task's state changes to `newState`.
    void TaskStateChanged(Plan* task, int32_t newState);
    Plan* FirstTask() const;
    int TaskCount() const { return static_cast<int>(OpenTasks.size()); }

    // --- Queries ---

    const AnsiString& GetName() const { return Name; }
    bool HasParent() const { return Parent != nullptr; }
    bool HasRelatedFile() const { return !RelatedFile.empty(); }
    Category* GetParent() const { return Parent; }
    CatSys* GetCatSys() const { return System; }
    void SetCatSys(CatSys* system) { System = system; }
    const CatChildList& Children() const { return ChildList; }
    // False only for a root that already is its system's current category.
    bool CanSelect() const;
    // A category counts as its own descendant.
    bool IsDescendantOf(const Category* ancestor) const;
    // Parent steps up to `ancestor`: 0 for the category itself, -1 when it is not met.
    int LevelsBelow(const Category* ancestor) const;
    // 1 for a root.
    int Depth() const;
    // Index 0 is the root, Depth() - 1 the category itself; null beyond.
    Category* AncestorAtDepth(int index);
    // Names below the root joined by " \ "; a root gives its own name.
    AnsiString PathText() const;
    // The time of the category while it lies in its system's current branch, else empty.
    AnsiString LengthText() const;
    // Texts of the category tree's columns: 0 time, 1 running, 2 sessions, 3 open tasks.
    AnsiString ColumnText(int column) const;

    // --- Writers ---

    // ADD_CAT with the parent's id (the system's id for a root), the name and the related file.
    void WriteAddRecord(VorMem& store) const;
    // This category, then each child in list order, recursively.
    void WriteSubtreeRecords(VorMem& store) const;
    // Every ancestor, root first, then this subtree.
    void WriteRecordsWithAncestors(VorMem& store) const;

    TDateTime FinishedTime = 0;
    TDateTime RunningTime = 0;
    HalvaneFile* Document;
    AnsiString Name;
    // Tasks filed at this very category that are not done, by address.
    std::set<Plan*> OpenTasks;
    int32_t RunningCount = 0;
    int32_t FinishedCount = 0;
    CatSys* System;
    Category* Parent = nullptr;
    bool Selected = false;
    AnsiString RelatedFile;

private:
    void RemoveChild(Category* child);
    void SetSubtreeDeleted(bool deleted);
    // Moves the system's current category out of this subtree before the subtree goes away.
    void LeaveCurrentCategory();
    void RedirectSubtreeGids(int32_t target);

    CatChildList ChildList;
};

// The order in which siblings are shown, in the trees, the exchange file and every list sorted
// by category: names ascending ignoring the case of A-Z; twins (equal names, which a merge makes
// when two copies add one name) lower object id first, which stays the same from one open of the
// project to the next; equal ids (objects not registered) by address.
bool CategoryShownBefore(const Category* a, const Category* b);
// Child order: the shown order reversed, greatest name first; the trees and the exchange file
// walk a child list from its end.
bool CategoryNameLess(const Category* a, const Category* b);
