#pragma once
// A node of a category tree. This holds what the document needs to build, rename and drop trees;
// totals, moves, deletion for undo and the texts the views show are added by the category edits.
#include "document/GidObj.h"
#include "platform/core/AnsiString.h"
#include "platform/core/DateTime.h"

#include <deque>

class CatSys;
class HalvaneFile;

// Children in CategoryNameLess order: greatest name first, equal names by address.
using CatChildList = std::deque<class Category*>;

// Undo snapshot of a category taken before a rename or a change of its related file.
struct CatState {
    AnsiString Name;
    AnsiString RelatedFile;
};

class Category : public GidObj {
public:
    Category(HalvaneFile* document, CatSys* system);
    // Removes the id from the registry and deletes the children first.
    ~Category() override;

    // A new named child of the same system, inserted at its place.
    Category* CreateChild(const AnsiString& name);
    // Makes this category the child's parent and inserts it behind the children that sort before
    // it (equal names of lower address included). A null child throws.
    void InsertChild(Category* child);
    // Sets the name and re-sorts the category among its siblings.
    void SetName(const AnsiString& name);
    // User rename: an undo snapshot, the new name and a RENAME record (views are notified), also
    // when the name does not change.
    void Rename(const AnsiString& name);
    void RestoreState(const CatState& state);

    void NoteDeletedGids() override;

    const AnsiString& GetName() const { return Name; }
    bool HasParent() const { return Parent != nullptr; }
    Category* GetParent() const { return Parent; }
    CatSys* GetCatSys() const { return System; }
    void SetCatSys(CatSys* system) { System = system; }
    const CatChildList& Children() const { return ChildList; }

    TDateTime FinishedTime = 0;
    TDateTime RunningTime = 0;
    HalvaneFile* Document;
    AnsiString Name;
    int32_t RunningCount = 0;
    int32_t FinishedCount = 0;
    CatSys* System;
    Category* Parent = nullptr;
    bool Selected = false;
    AnsiString RelatedFile;

private:
    void RemoveChild(Category* child);

    CatChildList ChildList;
};

// Child order: a before b when a's name is greater ignoring the case of A-Z; equal names by
// address, so the order is the same on every run.
bool CategoryNameLess(const Category* a, const Category* b);
