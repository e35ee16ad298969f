#pragma once
// Base of the objects that refer to one category per category system: sessions, tasks, expenses.
#include "document/GidObj.h"
#include "document/SlotPool.h"
#include "platform/core/AnsiString.h"

#include <algorithm>
#include <vector>

class CatSys;
class Category;
class HalvaneFile;
class VorMem;
struct CatSysDescr;

// The category references of a session or task: a vector whose few elements share the pools'
// blocks (a million sessions would otherwise take a heap chunk each for them). It converts to and
// from the plain vector of categories that the rest of the program passes around.
class CategoryRefs : public std::vector<Category*, PooledAllocator<Category*>> {
public:
    using Base = std::vector<Category*, PooledAllocator<Category*>>;
    using Base::Base;
    using Base::operator=;
    CategoryRefs() = default;
    explicit CategoryRefs(const std::vector<Category*>& categories)
        : Base(categories.begin(), categories.end()) {}
    CategoryRefs& operator=(const std::vector<Category*>& categories) {
        assign(categories.begin(), categories.end());
        return *this;
    }
    operator std::vector<Category*>() const { return {begin(), end()}; }
    friend bool operator==(const CategoryRefs& refs, const std::vector<Category*>& categories) {
        return std::equal(refs.begin(), refs.end(), categories.begin(), categories.end());
    }
};

// Undo snapshot of the category references.
struct BookedState {
    std::vector<Category*> Categories;
};

class Booked : public GidObj {
public:
    // Registers a fresh id; no categories yet.
    explicit Booked(HalvaneFile* document);
    // Unregistered (id -1) until replay gives it the recorded id.
    Booked(HalvaneFile* document, RecordedGidFollows) : Document(document) {}
    // Leaves the registry and every list of the document.
    ~Booked() override;

    void NoteDeletedGids() override;

    // The creating record of the object, added to `store`.
    virtual void WriteRecord(VorMem& store) const = 0;
    // Every reference that lies in `system` becomes `category`; so does a missing reference at
    // the system's own position.
    virtual void ReplaceCategory(CatSys* system, Category* category);
    // The names of the references joined by ", ".
    virtual AnsiString CategoriesText() const;

    bool HasCategory(const Category* category) const;
    // The reference in the same system as `category`; null when none.
    Category* CategoryIn(const Category* category) const;
    // True when every reference of `other` is this object's reference at the same position or
    // lies below it: a task covers the sessions filed on its categories or deeper.
    bool Covers(const Booked& other) const;

    // After the category systems were edited: reference i becomes the old reference of the system
    // that is now system i, or the root of system i when that system is new. References into
    // systems that were dropped disappear.
    void RemapCategories(const std::vector<CatSysDescr>& systems);

    HalvaneFile* Document;
    // One per category system, in the document's system order; not owned.
    CategoryRefs Categories;

protected:
    // The whole snapshot of the references.
    BookedState SnapshotCategories() const { return {Categories}; }
    // Takes the references back from a snapshot, position by position.
    void RestoreCategories(const BookedState& state);
};
