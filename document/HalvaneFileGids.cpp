// The document's id registry: fresh ids, registration, adoption of recorded ids and the
// bookkeeping that lets the records of two writers be merged.
#include "document/CatSys.h"
#include "document/Category.h"
#include "document/GidObj.h"
#include "document/HalvaneFile.h"
#include "document/Lifetime.h"
#include "document/VorMemWalker.h"
#include "platform/core/Exception.h"
#include "platform/core/Random.h"
#include "platform/core/Text.h"
#include "services/core/PfTimer.h"

#include <algorithm>
#include <vector>

namespace {

constexpr int32_t LargestGid = 0x3FFFFFFF;
constexpr size_t MaximumObjects = 0x40000000;
constexpr int RandomTries = 20;

// Ids are long draws of the process-wide generator, which the example generator also draws from
// after seeding it with a fixed value, so ids must not have a generator of their own.
int32_t DrawFromProcessGenerator() {
    return RandomLong();
}

// Seeded from a fine clock mixed with the process id as soon as the program is loaded: two copies
// started in the same second must not hand out the same ids, whatever seeds the program sets
// later on purpose.
[[maybe_unused]] const bool SeededAtStart = (SeedRandomFromClock(), true);

HalvaneFile::GidDrawFunction GidDraw = DrawFromProcessGenerator;

} // namespace

void HalvaneFile::SetGidDraw(GidDrawFunction draw) {
    GidDraw = draw ? draw : DrawFromProcessGenerator;
}

int32_t HalvaneFile::createGid() {
    if (Gids.size() >= MaximumObjects)
        throw Exception("Maximum number of object reached.");
    for (int attempt = 0; attempt < RandomTries; ++attempt) {
        const int32_t candidate = GidDraw() / 2;
        if (IsGidFree(candidate))
            return candidate;
    }
    // One timer for the whole run adds up the time of the gap searches. A draw is cheaper than
    // the two clock reads a timer takes, and every object of a large file makes one, so the
    // draws are left untimed.
    static PfTimer Timer("createGid", &AppLogger);
    Lifetime timing(&Timer);
    // The draws keep colliding: take the first number of a gap, or the one after the largest id.
    std::vector<int32_t> taken = Gids.Ids();
    std::sort(taken.begin(), taken.end());
    int32_t previous = -1;
    for (const int32_t id : taken) {
        if (id > previous + 1 && IsGidFree(previous + 1))
            return previous + 1;
        previous = id;
    }
    if (previous < LargestGid && IsGidFree(previous + 1))
        return previous + 1;
    throw Exception("Cannot create an unique gid");
}

bool HalvaneFile::IsGidFree(int32_t id) const {
    return id != -1 && !Gids.count(id) && !AdoptedGids.count(id) && !GidRemap.count(id) &&
           !GidRedirects.count(id) && !DeletedGids.count(id);
}

bool HalvaneFile::MergeWeighs(uint32_t type, uint32_t fieldType, int32_t id) {
    if ((fieldType & VORKIND_REFGID) == 0)
        return false;
    if (type == DELVOR)
        return fieldType == REFGID;
    return !(id == -1 && fieldType == REFGID && (type == ADD_PERIOD || type == ADD_PLAN));
}

GidObj* HalvaneFile::MergeTarget(uint32_t type, uint32_t fieldType, int32_t& id) const {
    const bool namesItself = fieldType == REFGID && (type == DELVOR || type == MOVE_CAT ||
                                                     type == LINK_CAT || type == RENAME);
    // Chains are shortened as they are made, but a crafted store must not loop here.
    size_t steps = 0;
    for (auto next = GidRedirects.find(id); !namesItself && next != GidRedirects.end() &&
                                            next->second != -1 && steps <= GidRedirects.size();
         next = GidRedirects.find(id), ++steps)
        id = next->second;
    return DeletedGids.count(id) ? nullptr : FindGid(id);
}

int32_t HalvaneFile::RegisterGid(GidObj* object) {
    const int32_t id = createGid();
    Gids[id] = object;
    object->Gid = id;
    return id;
}

void HalvaneFile::AssignGid(GidObj* object, int32_t id) {
    if (object->Gid == id && id != -1)
        return;
    // A file that names two objects by one id would leave one of them unregistered and its
    // later removal would take the other's entry: refuse it before anything changes.
    if (id == -1)
        throw Exception("An object without an id cannot be registered.");
    if (Gids.count(id))
        throw Exception("The object id " + IntToStr(id) + " is used twice.");
    RemoveGid(object->Gid);
    object->Gid = id;
    Gids[id] = object;
}

void HalvaneFile::RemoveGid(int32_t id) {
    if (id == -1)
        return;
    if (!Gids.erase(id))
        throw Exception("Removing unknown gid " + IntToStr(id));
}

GidObj* HalvaneFile::FindGid(int32_t id) const {
    return Gids.find(id);
}

GidObj* HalvaneFile::GetGid(int32_t id) const {
    GidObj* object = FindGid(id);
    if (!object)
        throw Exception();
    return object;
}

void HalvaneFile::AdoptGid(int32_t id, GidObj* object, VorMemWalker& field) {
    const bool acceptable = Merging ? IsGidFree(id) : (id != -1 && !Gids.count(id));
    if (acceptable) {
        Gids[id] = object;
    } else if (!Merging) {
        // The file creates two objects under one id.
        throw Exception();
    } else {
        // Another writer took the id meanwhile: the object and its stored record move to a
        // fresh one, and later records of ours that name the old id follow through GidRemap.
        const int32_t fresh = RegisterGid(object);
        field.SetNewGid(fresh);
        GidRemap[id] = fresh;
    }
    if (!Merging) {
        AdoptedGids.insert(id);
    } else {
        DeletedGids.erase(id);
        AdoptedGids.erase(id);
        RedirectGid(id, -1);
    }
}

void HalvaneFile::RedirectGid(int32_t id, int32_t target) {
    const bool deleted = DeletedGids.count(id) != 0;
    if ((!Merging || deleted) && RedirectedGids.count(id))
        return;
    const bool adopted = AdoptedGids.count(id) != 0;
    if (!(adopted && (!Merging || deleted)))
        GidRedirects[id] = target;
    // Chains that ended at `id` now end at the new target.
    bool changed = false;
    for (int32_t from : GidRedirects.LeadingTo(id)) {
        GidRedirects.Set(from, target);
        changed = true;
    }
    if (!Merging && (changed || !adopted))
        RedirectedGids.insert(id);
}

void HalvaneFile::PurgeDeleted() {
    // Destroying one object may take others with it (a category its subtree), so each is taken
    // out of the set before it is deleted.
    while (!DeletedObjects.empty()) {
        GidObj* object = *DeletedObjects.begin();
        DeletedObjects.erase(DeletedObjects.begin());
        delete object;
    }
    GidRemap.clear();
    GidRedirects.clear();
    DeletedGids.clear();
    AdoptedGids.clear();
    RedirectedGids.clear();
    SessionsByCategory.clear();
    TasksByCategory.clear();
    CatStates.clear();
    PlanStates.clear();
    PeriodStates.clear();
}

void HalvaneFile::ForgetGid(GidObj* object) noexcept {
    if (Gids.find(object->Gid) == object)
        Gids.erase(object->Gid);
}
