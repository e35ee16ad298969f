// Replaying journal records onto the document: the actions of a project file, of the records
// other copies appended, and (merging) the document's own records on top of them. Every record
// is checked against the model before it changes anything, so a damaged or crafted file is
// reported instead of leaving objects that point at nothing.
#include "document/CatSys.h"
#include "document/Category.h"
#include "document/HalvaneFile.h"
#include "document/Lifetime.h"
#include "document/Period.h"
#include "document/Plan.h"
#include "document/VorMem.h"
#include "document/VorMemWalker.h"
#include "platform/core/Exception.h"
#include "platform/core/File.h"
#include "services/core/PfTimer.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// Records nest one level below an action; unknown containers may nest a little more, but a
// crafted file must not make the replay recurse until the stack runs out.
constexpr int MaxContainerDepth = 16;

[[noreturn]] void Damaged() {
    throw Exception();
}

bool IsRefKind(uint32_t type) {
    return (type & VORKIND_REFGID) != 0;
}

// The object a record names, of the kind it needs, alive (not kept only for undo).
template <class Kind> Kind* Live(const HalvaneFile& document, int32_t id) {
    auto* object = dynamic_cast<Kind*>(document.GetGid(id));
    if (!object || object->IsDeleted())
        Damaged();
    return object;
}

// The system a SRCREFGID names: a system, or a category standing for its system.
CatSys* SystemNamed(const HalvaneFile& document, int32_t id, bool categoryAllowed) {
    GidObj* object = document.GetGid(id);
    if (auto* system = dynamic_cast<CatSys*>(object))
        return system;
    if (auto* category = dynamic_cast<Category*>(object); categoryAllowed && category)
        return category->GetCatSys();
    Damaged();
}

// Gives a newly made object the id its record carries. When no merge follows the replay, the
// object was made without a drawn id and the recorded one only has to be free: the merge sets
// would be emptied unread.
void TakeRecordedId(HalvaneFile& document, GidObj* object, VorMemWalker& field, bool feedsMerge) {
    const int32_t id = field.GetNewGid();
    if (feedsMerge || document.Merging) {
        document.RemoveGid(object->Gid);
        object->Gid = id;
        document.AdoptGid(id, object, field);
        return;
    }
    if (id == -1)
        Damaged();
    // Entered with the next few; a file that creates two objects under one id is found when
    // they are settled (ReplayPieces).
    document.Gids.InsertSoon(id, object);
    object->Gid = id;
}

// Anything that would be left pointing into the system's tree if its root were replaced.
bool TreeIsReferred(const HalvaneFile& document, const CatSys* system) {
    if (!document.Sessions.empty() || !document.Tasks.empty() || !document.DeletedObjects.empty())
        return true;
    if (system->StartCategory)
        return true;
    for (const Category* category : document.TrayCategories)
        if (category && category->GetCatSys() == system)
            return true;
    for (const treesel& selection : document.SelectionHistory)
        for (const Category* category : selection)
            if (category && category->GetCatSys() == system)
                return true;
    return false;
}

class Replayer {
public:
    Replayer(HalvaneFile& document, bool feedsMerge) : Doc(document), FeedsMerge(feedsMerge) {}
    ~Replayer() { DropDeletedSessions(); }
    Replayer(const Replayer&) = delete;
    Replayer& operator=(const Replayer&) = delete;

    void Record(VorMemWalker& walker, uint32_t& erased, int depth);
    // Sessions deleted by the records leave the lists, and are freed, when the replay ends.
    void DropDeletedSessions();

private:
    // The merge's pass over the references of a record: ids another writer took are followed to
    // their new ids, references to deleted objects to what stands in for them. False when the
    // record names something that is gone; the record has then been erased.
    // `intoDeleted` tells whether the category a new category is added to, or a moved one is
    // moved to, was deleted by another copy.
    bool MapReferences(VorMemWalker& walker, uint32_t type, uint32_t& erased, bool& intoDeleted);
    void Container(VorMemWalker& walker, uint32_t& erased, int depth);
    void AddCatSys(VorMemWalker& walker);
    void AddCat(VorMemWalker& walker, bool intoDeleted);
    void AddPeriod(VorMemWalker& walker);
    void Delete(VorMemWalker& walker);
    // A merged delete of a category names the parent it had in the deleting copy; the tree
    // here may have moved it since.
    void PointDeleteAtParent(VorMemWalker& walker, const Category* category);
    void Rename(VorMemWalker& walker);
    void EditPeriod(VorMemWalker& walker);
    // False when a merged move no longer applies and its record was erased.
    bool MoveCat(VorMemWalker& walker, uint32_t& erased, bool intoDeleted);
    void LinkCat(VorMemWalker& walker);
    void Task(VorMemWalker& walker, bool adding);

    void DeleteSession(Period* session);
    // A new object for a creating record. Unless a merge follows, it draws no id of its own.
    template <class Kind, class... Details> std::unique_ptr<Kind> Make(Details... details) {
        if (FeedsMerge || Doc.Merging)
            return std::make_unique<Kind>(&Doc, details...);
        return std::make_unique<Kind>(&Doc, details..., RecordedGidFollows{});
    }
    // The category reference at position `index` of a new session or task: a live category of
    // the system at that position.
    Category* ReferenceAt(int32_t id, size_t index);

    HalvaneFile& Doc;
    bool FeedsMerge;
    std::vector<Period*> DeletedSessions;
    // The few categories that a large file's many sessions refer to, by id: a small table of its
    // own, since a lookup in the id registry would hold up the registry's batched inserts. It is
    // looked up for every reference of every session, so it is inline and at most half full,
    // which a second GidTable is not: one made the open of a million sessions a fifth slower.
    // Emptied whenever a category or a tree goes.
    class ReferenceMemo {
    public:
        // Null when `id` is not known yet.
        Category* Find(int32_t id) const {
            if (Used == 0)
                return nullptr;
            const Known& known = Places[PlaceOf(id)];
            return known.Target;
        }
        void Remember(int32_t id, Category* category) {
            if ((Used + 1) * 2 > Places.size())
                Grow();
            Places[PlaceOf(id)] = {id, category};
            ++Used;
        }
        void clear() {
            Places.clear();
            Used = 0;
        }

    private:
        struct Known {
            int32_t Id = 0;
            Category* Target = nullptr;
        };
        // The place that holds `id`, or the free place where it goes.
        size_t PlaceOf(int32_t id) const {
            const size_t mask = Places.size() - 1;
            size_t place = (static_cast<uint32_t>(id) * 0x9E3779B1u) & mask;
            while (Places[place].Target && Places[place].Id != id)
                place = (place + 1) & mask;
            return place;
        }
        void Grow() {
            std::vector<Known> old(Places.size() < 64 ? 128 : Places.size() * 2);
            old.swap(Places);
            for (const Known& known : old)
                if (known.Target)
                    Places[PlaceOf(known.Id)] = known;
        }
        std::vector<Known> Places;
        size_t Used = 0;
    };
    ReferenceMemo ReferenceCache;
};

Category* Replayer::ReferenceAt(int32_t id, size_t index) {
    if (id == -1) {
        // Earlier builds stored a missing category as -1. The root stands for "nowhere in
        // particular" in its system, so such a project opens with the item filed there.
        if (index >= Doc.CatSystems.size() || !Doc.CatSystems[index]->GetRoot())
            Damaged();
        return Doc.CatSystems[index]->GetRoot();
    }
    Category* category = ReferenceCache.Find(id);
    if (!category) {
        category = Doc.GetCategory(id);
        ReferenceCache.Remember(id, category);
    }
    if (index >= Doc.CatSystems.size() || category->GetCatSys() != Doc.CatSystems[index])
        Damaged();
    return category;
}

void Replayer::DeleteSession(Period* session) {
    // Gone for every later record at once; freed with the others at the end.
    Doc.RemoveRunningSession(session);
    Doc.ForgetGid(session);
    session->Deleted = true;
    DeletedSessions.push_back(session);
}

void Replayer::DropDeletedSessions() {
    for (Period* session : DeletedSessions) {
        Doc.Sessions.Remove(session);
        Doc.FilteredSessions.Remove(session);
        Doc.UsedResources.Remove(session);
        delete session;
    }
    DeletedSessions.clear();
}

bool Replayer::MapReferences(VorMemWalker& walker, uint32_t type, uint32_t& erased,
                             bool& intoDeleted) {
    intoDeleted = false;
    for (VorMemWalker field = walker.Children(); field.Valid(); field.Next()) {
        const uint32_t fieldType = field.Type();
        if (!IsRefKind(fieldType))
            continue;
        int32_t id = field.GetRefGid();
        // The parent a delete names is rewritten when the delete is applied (see Delete).
        if (!HalvaneFile::MergeWeighs(type, fieldType, id))
            continue;
        if (auto remapped = Doc.GidRemap.find(id); remapped != Doc.GidRemap.end()) {
            id = remapped->second;
            field.SetRefGid(id);
        }
        const int32_t recorded = id;
        GidObj* target = Doc.MergeTarget(type, fieldType, id);
        const bool placesCategory = (type == ADD_CAT && fieldType == REFGID) ||
                                    (type == MOVE_CAT && fieldType == DSTREFGID);
        if (placesCategory && id != recorded)
            intoDeleted = true;
        if (!target) {
            erased += walker.Erase();
            return false;
        }
        if (target->Gid != recorded)
            field.SetRefGid(target->Gid);
    }
    return true;
}

void Replayer::Record(VorMemWalker& walker, uint32_t& erased, int depth) {
    if (!walker.Valid())
        return;
    const uint32_t type = walker.Type();
    if ((type & VORKIND_BRANCH) == 0)
        throw Exception("Unknown type in file");
    bool intoDeleted = false;
    if (Doc.Merging && type != VORROOT && !MapReferences(walker, type, erased, intoDeleted))
        return;
    switch (type) {
    case ADD_CATSYS:
        AddCatSys(walker);
        break;
    case ADD_CAT:
        AddCat(walker, intoDeleted);
        break;
    case ADD_PERIOD:
        AddPeriod(walker);
        break;
    case DELVOR:
        Delete(walker);
        break;
    case RENAME:
        Rename(walker);
        break;
    case EDIT_PERIOD:
        EditPeriod(walker);
        break;
    case MOVE_CAT:
        MoveCat(walker, erased, intoDeleted);
        break;
    case LINK_CAT:
        LinkCat(walker);
        break;
    case ADD_PLAN:
        Task(walker, true);
        break;
    case PLAN_EDIT:
        Task(walker, false);
        break;
    default:
        Container(walker, erased, depth);
        break;
    }
}

void Replayer::Container(VorMemWalker& walker, uint32_t& erased, int depth) {
    if (depth >= MaxContainerDepth)
        Damaged();
    VorMemWalker child = walker.Children();
    while (child.Valid()) {
        uint32_t childErased = 0;
        Record(child, childErased, depth + 1);
        if (childErased == 0) {
            child.Next();
            continue;
        }
        walker.AdjustLength(-static_cast<int32_t>(childErased));
        child.Revalidate();
        erased += childErased;
    }
}

void Replayer::AddCatSys(VorMemWalker& walker) {
    // Every session and task holds one category per system: a system added after them would
    // leave them one short.
    if (!Doc.Sessions.empty() || !Doc.Tasks.empty())
        Damaged();
    for (GidObj* object : Doc.DeletedObjects)
        if (dynamic_cast<Booked*>(object))
            Damaged();
    auto system = Make<CatSys>();
    bool named = false;
    for (VorMemWalker field = walker.Children(); field.Valid(); field.Next()) {
        const uint32_t fieldType = field.Type();
        if (fieldType == NEWGID) {
            if (named)
                Damaged();
            TakeRecordedId(Doc, system.get(), field, FeedsMerge);
            named = true;
        } else if (fieldType == CATSYS_USERS) {
            system->Users = field.GetInt();
        }
    }
    if (!named)
        Damaged();
    const int32_t index = static_cast<int32_t>(Doc.CatSystems.size());
    if (system->Users == 1)
        Doc.UsersCatSysIndex = index;
    else if (system->Users == 0 && Doc.UsersCatSysIndex == -2)
        Doc.UsersCatSysIndex = -1;
    Doc.CatSystems.push_back(system.release());
}

void Replayer::AddCat(VorMemWalker& walker, bool intoDeleted) {
    std::unique_ptr<Category> category;
    Category* parent = nullptr;
    CatSys* system = nullptr;
    bool referenced = false;
    bool named = false;
    for (VorMemWalker field = walker.Children(); field.Valid(); field.Next()) {
        const uint32_t fieldType = field.Type();
        if (fieldType == NEWGID) {
            if (category)
                Damaged();
            category = Make<Category>(static_cast<CatSys*>(nullptr));
            TakeRecordedId(Doc, category.get(), field, FeedsMerge);
            continue;
        }
        if (!category)
            Damaged(); // fields before the new id
        if (fieldType == REFGID) {
            if (referenced)
                Damaged();
            referenced = true;
            GidObj* object = Doc.GetGid(field.GetRefGid());
            if (object == category.get())
                Damaged(); // its own parent: a loop no walk up the tree would leave
            if (auto* owner = dynamic_cast<CatSys*>(object)) {
                system = owner;
            } else if (auto* above = dynamic_cast<Category*>(object);
                       above && !above->IsDeleted()) {
                parent = above;
            } else {
                Damaged();
            }
        } else if (fieldType == FILE_NAME) {
            category->RelatedFile = field.GetString();
        } else if (fieldType == NAME) {
            category->Name = field.GetString();
            named = true;
        }
    }
    if (!category || !referenced || !named)
        Damaged();
    if (system) {
        Category* previous = system->GetRoot();
        if (previous) {
            if (TreeIsReferred(Doc, system))
                Damaged();
            Doc.Views.NotifyCategoryRemoved(previous);
            ReferenceCache.clear();
        }
        system->SetRoot(category.release());
        return;
    }
    category->SetCatSys(parent->GetCatSys());
    if (intoDeleted)
        Doc.MergedIntoDeleted.push_back(category->Gid);
    parent->InsertChild(category.release());
}

void Replayer::AddPeriod(VorMemWalker& walker) {
    std::unique_ptr<Period> session;
    bool started = false;
    for (VorMemWalker field = walker.Children(); field.Valid(); field.Next()) {
        const uint32_t fieldType = field.Type();
        if (fieldType == NEWGID) {
            if (session)
                Damaged();
            session = Make<Period>();
            session->Categories.reserve(Doc.CatSystems.size());
            TakeRecordedId(Doc, session.get(), field, FeedsMerge);
            continue;
        }
        if (!session)
            Damaged();
        if (fieldType == PERIOD_START) {
            session->Start = field.GetDateTime();
            started = true;
        } else if (fieldType == PERIOD_STOP) {
            session->Stop(field.GetDateTime());
        } else if (fieldType == REFGID) {
            session->Categories.push_back(
                ReferenceAt(field.GetRefGid(), session->Categories.size()));
        }
    }
    if (!session || !started || session->Categories.size() != Doc.CatSystems.size())
        Damaged();
    Period* added = session.get();
    Doc.Sessions.push_back(session.release());
    if (!added->Stopped) {
        Doc.RunningSessions.insert(added);
        if (!Doc.RunningSession && (Doc.Merging || added->Gid == Doc.RunningGidAtOpen))
            Doc.SetRunningSession(added);
    }
}

void Replayer::Delete(VorMemWalker& walker) {
    int32_t id = 0;
    bool found = false;
    for (VorMemWalker field = walker.Children(); field.Valid(); field.Next())
        if (field.Type() == REFGID) {
            id = field.GetRefGid();
            found = true;
        }
    if (!found)
        Damaged();
    GidObj* object = Doc.GetGid(id);
    // A root goes only with its system, and a system never goes: either would leave every
    // session and task without a category there.
    auto* category = dynamic_cast<Category*>(object);
    if (object->IsDeleted() || (category && !category->HasParent()) ||
        (!category && !dynamic_cast<Booked*>(object)))
        Damaged();
    if (category)
        Doc.Views.NotifyCategoryRemoved(category);
    if (Doc.Merging) {
        ReferenceCache.clear();
        if (category)
            PointDeleteAtParent(walker, category);
        object->MarkDeleted();
        Doc.MarkDeleted(object);
        if (!object->RedirectGids())
            Doc.RedirectGid(id, -1);
        object->NoteDeletedGids();
    } else {
        if (category)
            ReferenceCache.clear();
        if (FeedsMerge) {
            if (!object->RedirectGids())
                Doc.RedirectGid(id, -1);
            object->NoteDeletedGids();
        }
        if (auto* session = dynamic_cast<Period*>(object))
            DeleteSession(session);
        else
            object->Destroy();
    }
}

void Replayer::PointDeleteAtParent(VorMemWalker& walker, const Category* category) {
    for (VorMemWalker field = walker.Children(); field.Valid(); field.Next())
        if (field.Type() == DSTREFGID && field.GetRefGid() != category->GetParent()->Gid)
            field.SetRefGid(category->GetParent()->Gid);
}

void Replayer::Rename(VorMemWalker& walker) {
    Category* category = nullptr;
    bool named = false;
    AnsiString name;
    for (VorMemWalker field = walker.Children(); field.Valid(); field.Next()) {
        const uint32_t fieldType = field.Type();
        if (fieldType == REFGID) {
            category = Live<Category>(Doc, field.GetRefGid());
        } else if (fieldType == NAME) {
            name = field.GetString();
            named = true;
        }
    }
    if (!category || !named)
        Damaged();
    category->SetName(name);
}

void Replayer::EditPeriod(VorMemWalker& walker) {
    Period* session = nullptr;
    CatSys* system = nullptr;
    Category* target = nullptr;
    for (VorMemWalker field = walker.Children(); field.Valid(); field.Next()) {
        const uint32_t fieldType = field.Type();
        if (fieldType == REFGID) {
            session = Live<Period>(Doc, field.GetRefGid());
            continue;
        }
        if (!session)
            Damaged();
        if (fieldType == PERIOD_STOP) {
            const bool wasRunning = !session->Stopped;
            session->Stop(field.GetDateTime());
            if (wasRunning)
                Doc.RemoveRunningSession(session);
        } else if (fieldType == PERIOD_START) {
            session->Start = field.GetDateTime();
        } else if (fieldType == SRCREFGID) {
            system = SystemNamed(Doc, field.GetRefGid(), true);
        } else if (fieldType == DSTREFGID) {
            target = Live<Category>(Doc, field.GetRefGid());
        }
    }
    if (!session)
        Damaged();
    // A category change needs both fields; one alone changes no category, and the rest of the
    // record still applies.
    if (system && target) {
        // A reference moves within its own system only.
        if (target->GetCatSys() != system)
            Damaged();
        session->ReplaceCategory(system, target);
    }
}

bool Replayer::MoveCat(VorMemWalker& walker, uint32_t& erased, bool intoDeleted) {
    Category* category = nullptr;
    Category* target = nullptr;
    bool targetNamed = false;
    for (VorMemWalker field = walker.Children(); field.Valid(); field.Next()) {
        const uint32_t fieldType = field.Type();
        if (fieldType == REFGID) {
            category = Live<Category>(Doc, field.GetRefGid());
        } else if (fieldType == DSTREFGID) {
            target = Live<Category>(Doc, field.GetRefGid());
            targetNamed = true;
        } else if (fieldType == SRCREFGID && Doc.Merging) {
            if (!category || !category->GetParent())
                Damaged();
            if (field.GetRefGid() != category->GetParent()->Gid)
                field.SetRefGid(category->GetParent()->Gid);
        }
    }
    if (!category || !targetNamed)
        Damaged();
    if (target->GetCatSys() != category->GetCatSys())
        Damaged();
    // Moved into a branch another copy deleted: it goes with that branch, as it would have had
    // the move been saved first.
    if (intoDeleted)
        Doc.MergedIntoDeleted.push_back(category->Gid);
    int reason = 0;
    if (category->CanMoveTo(target, reason)) {
        category->SetParent(target);
        return true;
    }
    if (Doc.Merging) {
        erased += walker.Erase();
        return false;
    }
    return true;
}

void Replayer::LinkCat(VorMemWalker& walker) {
    Category* category = nullptr;
    for (VorMemWalker field = walker.Children(); field.Valid(); field.Next()) {
        const uint32_t fieldType = field.Type();
        if (fieldType == REFGID) {
            category = Live<Category>(Doc, field.GetRefGid());
        } else if (fieldType == FILE_NAME) {
            if (!category)
                Damaged();
            category->RelatedFile = field.GetString();
        }
    }
    if (!category)
        Damaged();
}

void Replayer::Task(VorMemWalker& walker, bool adding) {
    std::unique_ptr<Plan> made;
    Plan* task = nullptr;
    CatSys* system = nullptr;
    Category* target = nullptr;
    for (VorMemWalker field = walker.Children(); field.Valid(); field.Next()) {
        const uint32_t fieldType = field.Type();
        if (fieldType == NEWGID) {
            if (!adding || made)
                Damaged();
            made = Make<Plan>();
            made->Categories.reserve(Doc.CatSystems.size());
            TakeRecordedId(Doc, made.get(), field, FeedsMerge);
            task = made.get();
            continue;
        }
        if (fieldType == REFGID) {
            if (adding) {
                if (!task)
                    Damaged();
                task->Categories.push_back(ReferenceAt(field.GetRefGid(), task->Categories.size()));
            } else {
                task = Live<Plan>(Doc, field.GetRefGid());
            }
            continue;
        }
        if (!task)
            Damaged();
        switch (fieldType) {
        case PLAN_TEXT:
            task->ExtraText = field.GetString();
            break;
        case PLAN_STATE: {
            // Through the categories, so their open-task sets never keep a task that is gone.
            const int32_t state = field.GetInt();
            for (Category* category : task->Categories)
                category->TaskStateChanged(task, state);
            task->State = state;
            break;
        }
        case PLAN_PRIOR:
            task->Priority = field.GetInt();
            break;
        case PLAN_BEFORE:
            task->Due = field.GetDateTime();
            break;
        case PLAN_START:
            task->AddTime = field.GetDateTime();
            break;
        case PLAN_STOP:
            task->Finish = field.GetDateTime();
            break;
        case SRCREFGID:
            system = SystemNamed(Doc, field.GetRefGid(), false);
            break;
        case DSTREFGID:
            target = Live<Category>(Doc, field.GetRefGid());
            break;
        default:
            break;
        }
    }
    if (!task)
        Damaged();
    if (adding) {
        if (!made || task->Categories.size() != Doc.CatSystems.size() || system || target)
            Damaged();
        Doc.Tasks.push_back(made.release());
        return;
    }
    // As for sessions: one of the two fields alone changes no category.
    if (system && target) {
        if (target->GetCatSys() != system)
            Damaged();
        task->ReplaceCategory(system, target);
    }
}

} // namespace

void HalvaneFile::Replay(VorMemWalker& walker, uint32_t& erased) {
    Gids.Settle(); // a clash left by a replay that failed before reporting it is not ours
    Replayer(*this, ReplayFeedsMerge).Record(walker, erased, 0);
    if (!Gids.Settle())
        Damaged(); // the records create two objects under one id
}

void HalvaneFile::ReplayPieces(const std::function<VorMemWalker*()>& nextPiece) {
    Gids.Settle(); // a clash left by a replay that failed before reporting it is not ours
    Replayer replayer(*this, ReplayFeedsMerge);
    while (VorMemWalker* walker = nextPiece()) {
        uint32_t erased = 0;
        replayer.Record(*walker, erased, 0);
        if (!Gids.Settle())
            Damaged(); // the file creates two objects under one id
    }
}

void HalvaneFile::loadPPE(File& file, int32_t n) {
    if (n < 0 || static_cast<uint32_t>(n) > 0x7FFFFFF0u - VorHeaderSize)
        Damaged();
    VorMem store(VORROOT);
    store.ResizePayload(static_cast<uint32_t>(n));
    if (file.Read(store.Payload(), static_cast<size_t>(n)) != static_cast<size_t>(n))
        Damaged();
    PfTimer timer("loadPPE", &AppLogger);
    Lifetime timing(&timer);
    VorMemWalker walker(store);
    uint32_t erased = 0;
    Replay(walker, erased);
}
