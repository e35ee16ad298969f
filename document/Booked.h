#pragma once
// Base of the objects that refer to one category per category system: sessions, tasks, expenses.
// This holds the references and what the document core does with them; the edits, texts and
// records of sessions and tasks build on it.
#include "document/GidObj.h"

#include <vector>

class Category;
class HalvaneFile;
struct CatSysDescr;

// Undo snapshot of the category references.
struct BookedState {
    std::vector<Category*> Categories;
};

class Booked : public GidObj {
public:
    // Registers a fresh id; no categories yet.
    explicit Booked(HalvaneFile* document);
    // Leaves the registry and every list of the document.
    ~Booked() override;

    void NoteDeletedGids() override;

    // After the category systems were edited: reference i becomes the old reference of the system
    // that is now system i, or the root of system i when that system is new. References into
    // systems that were dropped disappear.
    void RemapCategories(const std::vector<CatSysDescr>& systems);

    HalvaneFile* Document;
    // One per category system, in the document's system order; not owned.
    std::vector<Category*> Categories;
};
