/*
 * Owns one category tree and tracks which of its categories is selected. SetRoot installs the tree
 * and selects its root. SelectCategory moves the selection, and WriteRecords turns the tree into
 * records through the categories' own writers.
 */
#include "document/CatSys.h"

#include "document/Category.h"
#include "document/HalvaneFile.h"
#include "document/VorMem.h"
#include "platform/core/Text.h"

CatSys::CatSys(HalvaneFile* document) : Document(document) {
    Document->RegisterGid(this);
}

// The categories deleted with the root call back into Document, so the document must still exist
// here.
CatSys::~CatSys() {
    Document->ForgetGid(this);
    delete Root;
}

void CatSys::SetRoot(Category* root) {
    if (Root && Root != root)
        delete Root;
    Root = root;
    root->Parent = nullptr;
    root->SetCatSys(this);
    root->Selected = true;
    CurrentCategory = root;
}

AnsiString CatSys::GetName() const {
    return Root ? Root->GetName() : AnsiString();
}

void CatSys::SelectCategory(Category* category) {
    if (category == CurrentCategory)
        return;
    if (CurrentCategory)
        CurrentCategory->Selected = false;
    CurrentCategory = category;
    if (category)
        category->Selected = true;
    // Pointer and flags have already moved, so the recalculation and the views meet the new
    // selection.
    Document->fullCalc();
    Document->Views.NotifyViews();
}

void CatSys::NoteDeletedGids() {
    Document->NoteDeletedGid(Gid);
}

void CatSys::WriteRecords(VorMem& store, bool currentBranchOnly) const {
    VorMem record(ADD_CATSYS);
    record.AddInt(Gid, NEWGID);
    if (Users != -1)
        record.AddInt(Users, CATSYS_USERS);
    // The system's record goes first because the root's record names this Gid as its parent.
    store.AddRecord(record);
    if (currentBranchOnly && CurrentCategory)
        CurrentCategory->WriteRecordsWithAncestors(store);
    else if (Root)
        Root->WriteSubtreeRecords(store);
}
