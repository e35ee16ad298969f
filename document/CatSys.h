#pragma once
// A category system: one tree of categories under a root that bears the system's name, with the
// category the user selected in it and the one new sessions receive.
#include "document/GidObj.h"
#include "platform/core/AnsiString.h"

#include <cstdint>

class Category;
class HalvaneFile;
class VorMem;

class CatSys : public GidObj {
public:
    explicit CatSys(HalvaneFile* document);
    // Unregistered (id -1) until replay gives it the recorded id.
    CatSys(HalvaneFile* document, RecordedGidFollows) : Document(document) {}
    // Removes the id from the registry and deletes the whole tree.
    ~CatSys() override;

    void NoteDeletedGids() override;

    Category* GetRoot() const { return Root; }
    // Takes ownership of `root`, deleting a previous root, and makes it the current category.
    void SetRoot(Category* root);
    // The root's name.
    AnsiString GetName() const;
    // The users value: -1 not recorded, 0 an ordinary system, 1 the system of users.
    bool IsUsers() const { return Users == 1; }

    // Makes `category` the current one (moving the selected flag), recomputes the derived data
    // and notifies the views. Nothing happens when it already is current. No record.
    void SelectCategory(Category* category);

    // ADD_CATSYS, then the ADD_CAT records of the current branch (the current category's
    // ancestors and subtree) or of the whole tree.
    void WriteRecords(VorMem& store, bool currentBranchOnly) const;

    HalvaneFile* Document;
    Category* Root = nullptr;
    Category* CurrentCategory = nullptr;
    Category* StartCategory = nullptr;
    bool HasFocus = false;
    int32_t Users = -1;
};
