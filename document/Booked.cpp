/*
 * Keeps an object's category references in step with the document's category systems, position i
 * standing for system i. Construction and destruction enter the object in the document's registry
 * and take it out again. In between, ReplaceCategory and RemapCategories rewrite the references
 * when categories or systems change, and RestoreCategories puts snapshot values back.
 */
#include "document/Booked.h"

#include "document/CatSys.h"
#include "document/CatSysDescr.h"
#include "document/Category.h"
#include "document/CategoryPaths.h"
#include "document/HalvaneFile.h"

#include <algorithm>

Booked::Booked(HalvaneFile* document) : Document(document) {
    Document->RegisterGid(this);
}

// Runs after the derived destructor, so ForgetGid and RemoveBooked receive an object of which only
// the Booked part still exists.
Booked::~Booked() {
    Document->ForgetGid(this);
    Document->RemoveBooked(this);
}

void Booked::NoteDeletedGids() {
    Document->NoteDeletedGid(Gid);
}

void Booked::ReplaceCategory(CatSys* system, Category* category) {
    const auto& systems = Document->CatSystems;
    for (size_t i = 0; i < Categories.size(); ++i) {
        Category*& reference = Categories[i];
        // An object without a category in a system (a manual session made before the system had
        // a start category) must still be able to receive one there.
        const bool inSystem = reference ? reference->GetCatSys() == system
                                        : i < systems.size() && systems[i] == system;
        if (inSystem)
            reference = category;
    }
}

AnsiString Booked::CategoriesText() const {
    return CategoryListText(Categories);
}

bool Booked::HasCategory(const Category* category) const {
    return std::find(Categories.begin(), Categories.end(), category) != Categories.end();
}

Category* Booked::CategoryIn(const Category* category) const {
    if (!category)
        return nullptr;
    for (Category* reference : Categories)
        if (reference && reference->GetCatSys() == category->GetCatSys())
            return reference;
    return nullptr;
}

bool Booked::Covers(const Booked& other) const {
    if (other.Categories.size() < Categories.size())
        return false;
    for (size_t i = 0; i < Categories.size(); ++i) {
        const Category* mine = Categories[i];
        const Category* theirs = other.Categories[i];
        if (theirs == mine)
            continue;
        // A null reference here covers only a null one there, because IsDescendantOf(nullptr) is
        // false.
        if (!theirs || !theirs->IsDescendantOf(mine))
            return false;
    }
    return true;
}

// CatSystems must already stand in the new order, since a new system's root is taken from position
// i. Old references a, b, c with indices 2, -1, 0 become c, the root of system 1, a.
void Booked::RemapCategories(const std::vector<CatSysDescr>& systems) {
    std::vector<Category*> remapped;
    remapped.reserve(systems.size());
    for (size_t i = 0; i < systems.size(); ++i) {
        const int32_t source = systems[i].Index;
        if (source >= 0 && static_cast<size_t>(source) < Categories.size())
            remapped.push_back(Categories[source]);
        else
            remapped.push_back(Document->CatSystems[i]->GetRoot());
    }
    Categories = std::move(remapped);
}

void Booked::RestoreCategories(const BookedState& state) {
    const size_t n = std::min(Categories.size(), state.Categories.size());
    for (size_t i = 0; i < n; ++i)
        Categories[i] = state.Categories[i];
}
