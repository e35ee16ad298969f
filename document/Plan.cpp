/*
 * Keeps a task's state in step with the document's undo list and its journal. Each setter stores a
 * snapshot, changes one field and appends a record holding the task's id and the new value.
 * Restoring a snapshot puts the fields back and writes no record itself. The journal and XML
 * writers each put out the whole task, walking the categories in slot order.
 */
#include "document/Plan.h"

#include "document/CatSys.h"
#include "document/Category.h"
#include "document/HalvaneFile.h"
#include "document/VorMem.h"
#include "document/XmlProject.h"
#include "platform/core/Exception.h"
#include "platform/core/FormatSettings.h"
#include "platform/core/Text.h"
#include "services/core/Block.h"

PlanState Plan::Snapshot() const {
    PlanState state;
    state.Categories = Categories;
    state.Due = Due;
    state.Finish = Finish;
    state.State = State;
    state.Priority = Priority;
    state.ExtraText = ExtraText;
    return state;
}

void Plan::RestoreState(const PlanState& state) {
    RestoreCategories(state);
    Document->TaskFilingChanged();
    Due = state.Due;
    Finish = state.Finish;
    State = state.State;
    Priority = state.Priority;
    ExtraText = state.ExtraText;
}

void Plan::SetExtraText(const AnsiString& text) {
    // The snapshot comes before the assignment; taken after it, undo would bring back the new
    // text.
    Document->PlanStates.push_back(Snapshot());
    ExtraText = text;
    VorMem record(PLAN_EDIT);
    record.AddInt(Gid, REFGID);
    record.AddString(ExtraText, PLAN_TEXT);
    Document->AppendRecord(record);
}

void Plan::SetDueDate(TDateTime due) {
    Document->PlanStates.push_back(Snapshot());
    Due = due;
    VorMem record(PLAN_EDIT);
    record.AddInt(Gid, REFGID);
    record.AddDateTime(Due, PLAN_BEFORE);
    Document->AppendRecord(record);
}

void Plan::WriteRecord(VorMem& store) const {
    VorMem record(ADD_PLAN);
    record.AddInt(Gid, NEWGID);
    record.AddInt(State, PLAN_STATE);
    record.AddInt(Priority, PLAN_PRIOR);
    record.AddDateTime(AddTime, PLAN_START);
    // A finish time left on a task that is to do again stays out of the record.
    if (IsDone() && Finish != 0)
        record.AddDateTime(Finish, PLAN_STOP);
    record.AddString(ExtraText, PLAN_TEXT);
    record.AddDateTime(Due, PLAN_BEFORE);
    // An empty slot is written as -1, not skipped, so that position still tells the system: slots
    // 7, empty, 9 give 7, -1, 9.
    for (const Category* category : Categories)
        record.AddInt(category ? category->Gid : -1, REFGID);
    store.AddRecord(record);
}

void Plan::ReplaceCategory(CatSys* system, Category* category) {
    Category* old = nullptr;
    for (size_t i = 0; i < Categories.size(); ++i) {
        Category* reference = Categories[i];
        // An empty slot has no category to ask for its system, so its index is matched against the
        // document's systems instead.
        const bool inSystem =
            reference ? reference->GetCatSys() == system
                      : i < Document->CatSystems.size() && Document->CatSystems[i] == system;
        if (inSystem) {
            old = reference;
            break;
        }
    }
    // The old category has to be found before this call, which changes the slots searched above.
    Booked::ReplaceCategory(system, category);
    Document->TaskFilingChanged();
    // Removal goes before adding: when old and new are the same category, the task still ends up
    // in it.
    if (old)
        old->RemoveTask(this);
    if (category)
        category->AddTask(this);
}

AnsiString Plan::CategoriesText() const {
    if (ExtraText.empty())
        return Booked::CategoriesText();
    return ExtraText + ", " + Booked::CategoriesText();
}

AnsiString Plan::DueDateText(bool drawn) const {
    if (Due == 0)
        return "";
    try {
        // "c" leaves out a time of midnight.
        return DateTimeText(Due, drawn, "c");
    } catch (const EConvertError&) {
        // The lists paint this on every repaint: a mark instead of failing there again and again.
        return "?";
    }
}

void Plan::MarkDeleted() {
    GidObj::MarkDeleted();
    Document->RemoveTaskFromLists(this, false);
}

void Plan::UnmarkDeleted() {
    GidObj::UnmarkDeleted();
    // Call this only for a task taken out before, or the list holds it twice. It goes to the end,
    // not to its former place.
    Document->Tasks.push_back(this);
}

void Plan::WriteXml(Block& block) const {
    block.AppendText("<task><state>");
    block.AppendText(State == PlanToDo ? "todo" : "done");
    block.AppendText("</state><priority>" + IntToStr(Priority) + "</priority><extra_text>");
    block.AppendText(XmlCharacterData(ExtraText));
    block.AppendText("</extra_text>");
    if (State == PlanDone && Finish != 0) {
        block.AppendText("<finish_date>");
        block.AppendDateTime(Finish);
        block.AppendText("</finish_date>");
    }
    block.AppendText("<add_time>");
    block.AppendDateTime(AddTime);
    block.AppendText("</add_time>");
    // Zero means no due date and leaves the element out, whereas the journal record always carries
    // the field.
    if (Due != 0) {
        block.AppendText("<due_date>");
        block.AppendDateTime(Due);
        block.AppendText("</due_date>");
    }
    for (const Category* category : Categories)
        block.AppendText("<category_ref id=\"" + IntToStr(category ? category->Gid : -1) + "\" />");
    block.AppendLine("</task>");
}

TDateTime Plan::TimeSpent() const {
    return Document->SessionTimeSum(this);
}
