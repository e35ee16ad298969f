// The filter shortcuts of the home screen's user choice and of the category lists, and the
// overlap query of manual session entry.
#include "document/CatSys.h"
#include "document/Category.h"
#include "document/HalvaneFile.h"
#include "document/Period.h"
#include "services/core/DateHelpers.h"

namespace {

// Moves a system's current category (and its selected flag) without recalculating.
bool MakeCurrent(CatSys* system, Category* category) {
    // False tells the callers that nothing moved, which lets SelectUser skip the recalculation.
    if (system->CurrentCategory == category)
        return false;
    // The old category loses its flag before the pointer moves, since afterwards it can no longer
    // be reached from here.
    if (system->CurrentCategory)
        system->CurrentCategory->Selected = false;
    system->CurrentCategory = category;
    if (category)
        category->Selected = true;
    return true;
}

} // namespace

bool HalvaneFile::ResetFilter() {
    bool changed = false;
    for (CatSys* system : CatSystems)
        changed |= MakeCurrent(system, system->GetRoot());
    if (FilterMode != 0) {
        FilterMode = 0;
        CalcFilterDays();
        changed = true;
    }
    return changed;
}

bool HalvaneFile::FilterOnlyCategory(Category* category) {
    bool changed = false;
    // Systems other than the category's own go back to their root, so a choice left in another
    // system does not stay current. The category must not be null.
    for (CatSys* system : CatSystems)
        changed |=
            MakeCurrent(system, system == category->GetCatSys() ? category : system->GetRoot());
    if (FilterMode != 0) {
        FilterMode = 0;
        CalcFilterDays();
        changed = true;
    }
    return changed;
}

void HalvaneFile::SelectUser(Category* user) {
    if (GetUsersCatSysIndex() == -1)
        return;
    if (user)
        user->GetCatSys()->StartCategory = user;
    // A null user, or one without a parent, clears the filter in every system. StartCategory is
    // already set by now, even when nothing changes and the recalculation is skipped.
    bool changed = (!user || !user->HasParent()) ? ResetFilter() : FilterOnlyCategory(user);
    if (changed) {
        fullCalc();
        Views.NotifyViews();
    }
}

Period* HalvaneFile::FindOverlappingSession(const Period* session) const {
    for (Period* other : Sessions) {
        // The session may itself be in the list and would otherwise match itself; deleted and
        // filtered-out ones are passed over too.
        if (other == session || other->IsDeleted() || !SessionPassesFilter(other))
            continue;
        if (IntervalsOverlap(other->Start, other->GetStopTime(), session->Start,
                             session->GetStopTime(), OverlapMargin))
            return other;
    }
    return nullptr;
}
