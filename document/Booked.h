#pragma once
// Base of the objects that refer to one category per category system: sessions, tasks, expenses.
#include "document/GidObj.h"
#include "document/SlotPool.h"
#include "platform/core/AnsiString.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <vector>

class CatSys;
class Category;
class HalvaneFile;
class VorMem;
struct CatSysDescr;

// The category references of a session or task, one per category system. A project rarely has
// more than a few systems, so up to three references live in the object itself: a million
// sessions then need no separate block for them, and reading a session's references touches no
// other memory. More go to a block of the pools. It converts to and from the plain vector of
// categories that the rest of the program passes around.
class CategoryRefs {
public:
    using value_type = Category*;
    using iterator = Category**;
    using const_iterator = Category* const*;

    CategoryRefs() = default;
    CategoryRefs(std::initializer_list<Category*> categories) {
        assign(categories.begin(), categories.end());
    }
    explicit CategoryRefs(const std::vector<Category*>& categories) {
        assign(categories.begin(), categories.end());
    }
    CategoryRefs(const CategoryRefs& other) { assign(other.begin(), other.end()); }
    CategoryRefs& operator=(const CategoryRefs& other) {
        if (this != &other)
            assign(other.begin(), other.end());
        return *this;
    }
    CategoryRefs& operator=(const std::vector<Category*>& categories) {
        assign(categories.begin(), categories.end());
        return *this;
    }
    CategoryRefs& operator=(std::initializer_list<Category*> categories) {
        assign(categories.begin(), categories.end());
        return *this;
    }
    ~CategoryRefs() { LetGoFar(); }

    operator std::vector<Category*>() const { return {begin(), end()}; }
    friend bool operator==(const CategoryRefs& refs, const std::vector<Category*>& categories) {
        return std::equal(refs.begin(), refs.end(), categories.begin(), categories.end());
    }
    friend bool operator==(const CategoryRefs& a, const CategoryRefs& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }

    size_t size() const { return Count; }
    bool empty() const { return Count == 0; }
    Category** data() { return IsFar() ? Far : Near; }
    Category* const* data() const { return IsFar() ? Far : Near; }
    iterator begin() { return data(); }
    iterator end() { return data() + Count; }
    const_iterator begin() const { return data(); }
    const_iterator end() const { return data() + Count; }
    Category*& operator[](size_t index) { return data()[index]; }
    Category* operator[](size_t index) const { return data()[index]; }

    void reserve(size_t n) {
        if (n > Capacity)
            Regrow(n);
    }
    void push_back(Category* category) {
        if (Count == Capacity)
            Regrow(Capacity * 2);
        data()[Count++] = category;
    }
    void pop_back() { --Count; }
    void clear() { Count = 0; }
    template <class Iterator> void assign(Iterator first, Iterator last) {
        Count = 0;
        reserve(static_cast<size_t>(std::distance(first, last)));
        for (; first != last; ++first)
            data()[Count++] = *first;
    }

private:
    static constexpr uint32_t NearCount = 3;
    bool IsFar() const { return Capacity > NearCount; }
    // Moves the references to room for `n`.
    void Regrow(size_t n) {
        auto* far = static_cast<Category**>(TakePooled(n * sizeof(Category*)));
        std::copy(begin(), end(), far);
        LetGoFar();
        Far = far;
        Capacity = static_cast<uint32_t>(n);
    }
    void LetGoFar() {
        if (IsFar())
            GivePooled(Far, Capacity * sizeof(Category*));
    }

    union {
        Category* Near[NearCount] = {};
        Category** Far;
    };
    uint32_t Count = 0;
    uint32_t Capacity = NearCount;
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
