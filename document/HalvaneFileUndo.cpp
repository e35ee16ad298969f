// Undo of the actions that are still pending: each record's inverse applied to the model, with
// the snapshots the edits pushed for the records that only set values.
#include "document/Category.h"
#include "document/HalvaneFile.h"
#include "document/VorMem.h"
#include "document/VorMemWalker.h"
#include "document/YesNoQuestion.h"
#include "platform/core/Exception.h"
#include "services/core/Languages.h"

#include <vector>

namespace {

// The object a record names, of the kind the record needs; a record that names another kind
// does not fit the model. With `mayBeGone`, an id nobody holds gives null instead of throwing.
template <class Kind>
Kind* ObjectOf(const HalvaneFile& document, int32_t id, bool mayBeGone = false) {
    GidObj* found = mayBeGone ? document.FindGid(id) : document.GetGid(id);
    if (!found)
        return nullptr;
    auto* object = dynamic_cast<Kind*>(found);
    if (!object)
        throw Exception();
    return object;
}

int32_t NewGidOf(const VorMemWalker& record) {
    for (VorMemWalker field = record.Children(); field.Valid(); field.Next())
        if (field.Type() == NEWGID)
            return field.GetNewGid();
    throw Exception();
}

std::vector<int32_t> FieldIds(const VorMemWalker& record, uint32_t type) {
    std::vector<int32_t> ids;
    for (VorMemWalker field = record.Children(); field.Valid(); field.Next())
        if (field.Type() == type)
            ids.push_back(field.GetRefGid());
    return ids;
}

// The top of a snapshot stack. Records merged from a crash backup or re-applied by a save's
// merge have none; the undo mark lies behind them, so reaching one here means the document's
// records and snapshots disagree, which is refused instead of taking another record's state.
template <class State> State TakeSnapshot(std::deque<State>& states) {
    if (states.empty())
        throw Exception("The last action cannot be undone: its earlier state is not kept.");
    State state = std::move(states.back());
    states.pop_back();
    return state;
}

bool IsAction(uint32_t type) {
    switch (type) {
    case ADD_PERIOD:
    case ADD_CAT:
    case ADD_PLAN:
    case MOVE_CAT:
    case RENAME:
    case LINK_CAT:
    case EDIT_PERIOD:
    case PLAN_EDIT:
    case DELVOR:
        return true;
    default:
        return false;
    }
}

} // namespace

bool HalvaneFile::CanUndo() const {
    return PendingSize() > UndoMark;
}

void HalvaneFile::UndoLast() {
    if (!CanUndo())
        return;
    VorMemWalker root(Pending);
    const AnsiString question = AppLanguages.Text("undo.LastAction") + " " + ActionName(root) +
                                "\n" + AppLanguages.Text("undo.UndoLast");
    if (!AskYesNo(question, "Zorvik", QuestionIcon::Information))
        return;
    int32_t count = 1;
    uint32_t erased = 0;
    UndoRecord(root, count, erased);
    ForgetUndoneInBackup();
    fullCalc();
    Views.NotifyViews();
}

void HalvaneFile::ForgetUndoneInBackup() {
    const AnsiString project = Pending.FileName();
    if (Active->BackupFileOf(project).empty()) {
        // Only in memory: nothing on disk can bring the action back.
        Pending.SetBase(Pending.Base()); // the saved flag no longer holds
        return;
    }
    // A crash backup written before the undo still holds the action taken back; the next
    // start would offer it again. It is rewritten with what is still pending (or removed when
    // nothing is). When there is no room for a new copy, the backup is cut in place instead:
    // removing it would lose the records it holds that are saved nowhere else. The records
    // below the undo mark were left by a merge; a backup written before that merge is kept.
    try {
        Pending.Save();
    } catch (const Exception&) {
        // Judged by the saved flag below.
    }
    if (!Pending.IsEmpty() && !Pending.IsSaved())
        Pending.CutBackupToStore(UndoMark);
}

void HalvaneFile::UndoAllPending(VorMemWalker& root) {
    int32_t count = -1;
    uint32_t erased = 0;
    UndoRecord(root, count, erased);
}

void HalvaneFile::UndoRecord(VorMemWalker& walker, int32_t& count, uint32_t& erased) {
    if (!walker.Valid())
        return;
    const uint32_t type = walker.Type();
    // Reversing every record for a merge needs no snapshot: the replay that follows sets the
    // same values again, and records merged from a crash backup have no snapshots at all. Nor
    // does it need the objects: records kept pending by a save that failed after its merge name
    // objects that merge already purged, and the replay drops what no longer applies. Otherwise
    // such a record would fail every later save.
    const bool everything = count == -1;
    switch (type) {
    case ADD_PERIOD: {
        auto* session = ObjectOf<Period>(*this, NewGidOf(walker), everything);
        if (!session)
            return;
        UncountSession(session);
        RemoveSessionFromLists(session, true);
        break;
    }
    case ADD_CAT: {
        auto* category = ObjectOf<Category>(*this, NewGidOf(walker), everything);
        if (!category)
            return;
        if (!category->Children().empty())
            throw Exception("Remove in undo, while category has sub-cats.");
        // Views that hold the category drop it before it is freed.
        Views.NotifyCategoryRemoved(category);
        category->Destroy();
        break;
    }
    case ADD_PLAN: {
        auto* task = ObjectOf<Plan>(*this, NewGidOf(walker), everything);
        if (!task)
            return;
        RemoveTaskFromLists(task, true);
        break;
    }
    case MOVE_CAT: {
        const std::vector<int32_t> moved = FieldIds(walker, REFGID);
        const std::vector<int32_t> from = FieldIds(walker, SRCREFGID);
        if (moved.empty() || from.empty())
            throw Exception();
        auto* category = ObjectOf<Category>(*this, moved.front(), everything);
        auto* parent = ObjectOf<Category>(*this, from.front(), everything);
        if (!category || !parent)
            return;
        int reason = 0;
        if (category->CanMoveTo(parent, reason))
            category->SetParent(parent);
        break;
    }
    case RENAME:
    case LINK_CAT:
        for (int32_t id : FieldIds(walker, REFGID)) {
            auto* category = ObjectOf<Category>(*this, id, everything);
            if (!everything)
                category->RestoreState(TakeSnapshot(CatStates));
        }
        break;
    case EDIT_PERIOD:
        for (int32_t id : FieldIds(walker, REFGID)) {
            auto* session = ObjectOf<Period>(*this, id, everything);
            if (everything)
                continue;
            session->RestoreState(TakeSnapshot(PeriodStates));
            if (!session->Stopped) {
                AddRunningSession(session);
                // Through the document's operation, so the folder lock's busy file knows the
                // session runs again.
                if (!RunningSession)
                    SetRunningSession(session);
            }
        }
        break;
    case PLAN_EDIT:
        for (int32_t id : FieldIds(walker, REFGID)) {
            auto* task = ObjectOf<Plan>(*this, id, everything);
            if (!everything)
                task->RestoreState(TakeSnapshot(PlanStates));
        }
        break;
    case DELVOR: {
        const std::vector<int32_t> ids = FieldIds(walker, REFGID);
        if (ids.empty())
            throw Exception();
        GidObj* object = everything ? FindGid(ids.front()) : GetGid(ids.front());
        if (!object)
            return;
        // Bringing back an object that is not deleted would list it twice.
        if (!object->IsDeleted()) {
            if (everything)
                return;
            throw Exception();
        }
        DeletedObjects.erase(object);
        object->UnmarkDeleted();
        // A running session deleted and brought back runs on, as it did before.
        if (auto* session = dynamic_cast<Period*>(object); session && !session->Stopped) {
            AddRunningSession(session);
            if (!RunningSession)
                SetRunningSession(session);
        }
        break;
    }
    default:
        if (type & VORKIND_BRANCH) {
            std::vector<VorMemWalker> children;
            for (VorMemWalker child = walker.Children(); child.Valid(); child.Next())
                children.push_back(child);
            for (auto child = children.rbegin(); child != children.rend() && count != 0; ++child) {
                uint32_t removed = 0;
                UndoRecord(*child, count, removed);
                if (removed > 0) {
                    walker.AdjustLength(-static_cast<int32_t>(removed));
                    erased += removed;
                }
            }
        }
        return;
    }
    if (IsAction(type) && !everything) {
        erased += walker.Erase();
        --count;
    }
}

AnsiString HalvaneFile::ActionName(VorMemWalker& walker) const {
    if (!walker.Valid())
        return "";
    const uint32_t type = walker.Type();
    switch (type) {
    case ADD_PERIOD:
        return AppLanguages.Text("actions.AddSession");
    case ADD_CAT:
        return AppLanguages.Text("actions.AddCat");
    case ADD_PLAN:
        return AppLanguages.Text("actions.AddToDo");
    case MOVE_CAT:
        return AppLanguages.Text("actions.MoveCat");
    case LINK_CAT:
        return AppLanguages.Text("actions.Link");
    case PLAN_EDIT:
        return AppLanguages.Text("actions.EditToDo");
    case EDIT_PERIOD:
        return AppLanguages.Text("actions.EditSession");
    case RENAME:
        return AppLanguages.Text("actions.RenameCat");
    case DELVOR: {
        const std::vector<int32_t> ids = FieldIds(walker, REFGID);
        if (ids.empty())
            throw Exception();
        GidObj* object = GetGid(ids.back());
        if (auto* category = dynamic_cast<Category*>(object))
            return AppLanguages.Text("actions.DelCat") + " " + category->GetName() + ".";
        if (dynamic_cast<Period*>(object))
            return AppLanguages.Text("actions.DelSession");
        if (dynamic_cast<Plan*>(object))
            return AppLanguages.Text("actions.DelTodo");
        return AppLanguages.Text("actions.DelObj");
    }
    default:
        break;
    }
    if ((type & VORKIND_BRANCH) == 0)
        return "";
    std::vector<VorMemWalker> children;
    for (VorMemWalker child = walker.Children(); child.Valid(); child.Next())
        children.push_back(child);
    for (auto child = children.rbegin(); child != children.rend(); ++child) {
        AnsiString name = ActionName(*child);
        if (!name.empty())
            return name;
    }
    return "";
}
