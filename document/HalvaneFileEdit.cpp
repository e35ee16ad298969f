// Edits of sessions and of the categories they refer to. Each takes an undo snapshot where an
// existing session changes, keeps the derived totals by the uncount/change/count bracket, writes
// one journal action and notifies the views.
#include "document/CatSys.h"
#include "document/Category.h"
#include "document/HalvaneFile.h"
#include "document/VorMem.h"
#include "platform/core/Exception.h"
#include "platform/core/Text.h"
#include "services/core/Languages.h"

#include <memory>

namespace {

[[noreturn]] void AskForCategoryIn(const CatSys* system) {
    throw Exception(Format(AppLanguages.Text("catsystems.session.categorize"),
                           {system ? system->GetName() : AnsiString()}));
}

} // namespace

void HalvaneFile::CheckCategoryRefs(const Booked& item) const {
    for (size_t i = 0; i < CatSystems.size(); ++i) {
        const Category* reference = i < item.Categories.size() ? item.Categories[i] : nullptr;
        if (!reference || reference->IsDeleted() || reference->GetCatSys() != CatSystems[i])
            AskForCategoryIn(CatSystems[i]);
    }
    if (item.Categories.size() != CatSystems.size())
        throw Exception("The item refers to " + IntToStr(item.Categories.size()) +
                        " categories, but the project has " + IntToStr(CatSystems.size()) +
                        " category systems.");
}

void HalvaneFile::CheckCategoryChoice(const CatSys* system, const Category* category) const {
    if (!system || !category || category->IsDeleted() || category->GetCatSys() != system)
        AskForCategoryIn(system);
}

void HalvaneFile::AddSession(Period* session) {
    try {
        CheckCategoryRefs(*session);
    } catch (const Exception&) {
        // Ours since the call: freed, and not left behind as the running session.
        if (RunningSession == session)
            SetRunningSession(nullptr);
        std::unique_ptr<Period> refused(session);
        throw;
    }
    Sessions.push_back(session);
    session->WriteRecord(Pending);
    CountSession(session);
    Views.NotifyViews();
}

void HalvaneFile::AddManualSession(TDateTime start, TDateTime stop) {
    auto* session = new Period(this);
    for (CatSys* system : CatSystems)
        session->Categories.push_back(system->StartCategory);
    session->Start = start;
    session->Stop(stop);
    AddSession(session);
    Views.NotifyViews();
}

std::vector<Category*> HalvaneFile::GetStartCategories() const {
    std::vector<Category*> categories;
    categories.reserve(CatSystems.size());
    for (const CatSys* system : CatSystems)
        categories.push_back(system->StartCategory);
    return categories;
}

void HalvaneFile::EditSession(Period* session) {
    // Stopping twice would count the session's time twice.
    if (session->Stopped)
        return;
    const TDateTime now = Now();
    PeriodStates.push_back(session->Snapshot());
    session->Stop(now);
    // Only the part on the days of the range counts, as a full recalculation would count it.
    if (PassesFilterAt(session, now)) {
        const TDateTime length = FinishedLength(session);
        for (Category* category : session->Categories)
            category->AddFinishedTime(length);
    }
    RemoveRunningSession(session);
    UpdateRunningSessionAt(now);
    VorMem record(EDIT_PERIOD);
    record.AddInt(session->Gid, REFGID);
    record.AddDateTime(session->StopTime, PERIOD_STOP);
    Pending.AddRecord(record);
    Views.NotifyViews();
}

void HalvaneFile::ReplaceSessionCategory(Period* session, CatSys* system, Category* category) {
    CheckCategoryChoice(system, category);
    PeriodStates.push_back(session->Snapshot());
    UncountSession(session);
    session->ReplaceCategory(system, category);
    CountSession(session);
    ReplaceRunningSession(session);
    VorMem record(EDIT_PERIOD);
    record.AddInt(session->Gid, REFGID);
    record.AddInt(system->Gid, SRCREFGID);
    record.AddInt(category->Gid, DSTREFGID);
    Pending.AddRecord(record);
}

void HalvaneFile::MoveSessionCategory(Period* session, CatSys* system, Category* category) {
    ReplaceSessionCategory(session, system, category);
    Views.NotifyViews();
}

void HalvaneFile::MoveFilteredSessions(Category* from, Category* to) {
    const TDateTime now = Now();
    for (Period* session : Sessions) {
        if (!PassesFilterAt(session, now))
            continue;
        // By index: the replacement changes the references being walked.
        for (size_t i = 0; i < session->Categories.size(); ++i)
            if (session->Categories[i] == from)
                ReplaceSessionCategory(session, from->GetCatSys(), to);
    }
    Views.NotifyViews();
}

void HalvaneFile::DeleteSession(Period* session) {
    UncountSession(session);
    VorMem record(DELVOR);
    record.AddInt(session->Gid, REFGID);
    Pending.AddRecord(record);
    session->MarkDeleted();
    MarkDeleted(session);
    Views.NotifyViews();
}

void HalvaneFile::DeleteCategory(Category* category) {
    // The parent's sums already hold those of the subtree, so the totals stay as they are.
    category->Delete();
    MarkDeleted(category);
    Views.NotifyCategoryRemoved(category);
    CalcTimeSpendings();
    // Tasks that moved up now cover more of the running sessions.
    UpdateRunningSession();
    Views.NotifyViews();
}

void HalvaneFile::MarkDeleted(GidObj* object) {
    DeletedObjects.insert(object);
    object->Deleted = true;
}
