#pragma once
// A category system: one tree of categories under a root that bears the system's name.
#include "document/GidObj.h"

#include <cstdint>

class Category;
class HalvaneFile;

class CatSys : public GidObj {
public:
    explicit CatSys(HalvaneFile* document);
    // Removes the id from the registry and deletes the whole tree.
    ~CatSys() override;

    void NoteDeletedGids() override;

    Category* GetRoot() const { return Root; }
    // Takes ownership of `root`, deleting a previous root, and makes it the current category.
    void SetRoot(Category* root);
    // The users value: -1 not recorded, 0 an ordinary system, 1 the system of users.
    bool IsUsers() const { return Users == 1; }

    HalvaneFile* Document;
    Category* Root = nullptr;
    Category* CurrentCategory = nullptr;
    Category* StartCategory = nullptr;
    bool HasFocus = false;
    int32_t Users = -1;
};
