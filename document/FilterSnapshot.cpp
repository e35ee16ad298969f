/*
 * Captures the date filter and current categories, and puts them back by looking each id up again,
 * so no pointer to a since deleted category is kept.
 */
#include "document/FilterSnapshot.h"

#include "document/CatSys.h"
#include "document/Category.h"
#include "document/HalvaneFile.h"

FilterSnapshot::FilterSnapshot(const HalvaneFile& document)
    : Mode(document.FilterMode), From(document.FilterFrom), To(document.FilterTo) {
    for (const CatSys* system : document.CatSystems)
        CurrentIds.push_back(system->CurrentCategory ? system->CurrentCategory->Gid : -1);
}

void FilterSnapshot::Restore(HalvaneFile& document) const {
    // Ids match systems by position; a system beyond the kept list falls back to its root.
    for (size_t i = 0; i < document.CatSystems.size(); ++i) {
        CatSys* system = document.CatSystems[i];
        Category* wanted = nullptr;
        if (i < CurrentIds.size() && CurrentIds[i] >= 0)
            wanted = dynamic_cast<Category*>(document.FindGid(CurrentIds[i]));
        if (!wanted || wanted->IsDeleted() || wanted->GetCatSys() != system)
            wanted = system->GetRoot();
        // Clearing before setting matters: when the old and the wanted category are the same, it
        // must end up selected.
        if (system->CurrentCategory)
            system->CurrentCategory->Selected = false;
        system->CurrentCategory = wanted;
        if (wanted)
            wanted->Selected = true;
    }
    document.FilterMode = Mode;
    document.FilterFrom = From;
    document.FilterTo = To;
    document.CalcFilterDays();
    document.fullCalc();
}

// Kept is filled before the body resets the filter, so it holds the user's one.
FilterLifted::FilterLifted(HalvaneFile& document) : Document(document), Kept(document) {
    Document.ResetFilter();
    Document.fullCalc();
}

FilterLifted::~FilterLifted() {
    Kept.Restore(Document);
}
