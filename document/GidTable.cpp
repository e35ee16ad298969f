/*
 * Maps ids to objects in one flat array: Home picks a starting slot and Probe steps on, wrapping
 * at the end, until it meets the id or a free slot. An insertion that would pass the load limit
 * first rehashes into a larger block. Entries from InsertSoon wait in a small buffer, which
 * lookups and changes settle before they touch the array. The id that marks free slots has its own
 * pair of fields, outside the array but included in Count.
 */
#include "document/GidTable.h"

#include "document/SlotPool.h"

#include <new>

namespace {

// At most four of five slots hold an entry: probes stay short without doubling the memory.
constexpr size_t LoadNumerator = 4;
constexpr size_t LoadDenominator = 5;
constexpr size_t SmallestCapacity = 16;

size_t CapacityFor(size_t entries) {
    // Dividing first rounds down, and the added five slots make up for it: 13 entries give 3 * 5 +
    // 5 = 20 slots, whose limit of 16 still covers them.
    size_t capacity = entries / LoadNumerator * LoadDenominator + LoadDenominator;
    return capacity < SmallestCapacity ? SmallestCapacity : capacity;
}

} // namespace

GidTable::~GidTable() {
    ReleaseBulk(Slots, Capacity * sizeof(Slot));
}

void GidTable::clear() {
    // Waiting entries are dropped, not entered, and a clash not yet reported is forgotten with
    // them.
    WaitingCount = 0;
    WaitingClashed = false;
    ReleaseBulk(Slots, Capacity * sizeof(Slot));
    Slots = nullptr;
    Capacity = 0;
    Count = 0;
    HasFreeIdEntry = false;
    FreeIdEntry = nullptr;
}

void GidTable::reserve(size_t n) {
    SettleWaiting();
    if (CapacityFor(n) > Capacity)
        Rehash(CapacityFor(n));
}

size_t GidTable::Home(int32_t id) const {
    // Ids are random draws, sequences or anything a file holds: a multiplicative hash spreads
    // them, and its high bits are scaled to the capacity, which need not be a power of two.
    const uint32_t mixed = static_cast<uint32_t>(id) * 0x9E3779B1u;
    // The product shifted down by 32 bits is always below Capacity, so no modulo is needed.
    return static_cast<size_t>((uint64_t(mixed) * Capacity) >> 32);
}

size_t GidTable::Probe(int32_t id) const {
    size_t index = Home(id);
    // Needs a non-empty array; the load limit leaves free slots, which is what ends the loop for
    // an absent id.
    while (Slots[index].Id != FreeId && Slots[index].Id != id)
        index = After(index);
    return index;
}

bool GidTable::Contains(int32_t id) const {
    SettleWaiting();
    if (id == FreeId)
        return HasFreeIdEntry;
    return Capacity != 0 && Slots[Probe(id)].Id == id;
}

GidObj* GidTable::find(int32_t id) const {
    SettleWaiting();
    if (id == FreeId)
        return HasFreeIdEntry ? FreeIdEntry : nullptr;
    if (Capacity == 0)
        return nullptr;
    const Slot& slot = Slots[Probe(id)];
    return slot.Id == id ? slot.Object : nullptr;
}

GidObj*& GidTable::operator[](int32_t id) {
    SettleWaiting();
    if (id == FreeId) {
        if (!HasFreeIdEntry) {
            HasFreeIdEntry = true;
            FreeIdEntry = nullptr;
            ++Count;
        }
        return FreeIdEntry;
    }
    if (Capacity != 0) {
        Slot& slot = Slots[Probe(id)];
        if (slot.Id == id)
            return slot.Object;
    }
    MakeRoomForOne();
    // Probed again because MakeRoomForOne may have moved the entries to a new array.
    Slot& slot = Slots[Probe(id)];
    slot.Id = id;
    slot.Object = nullptr;
    ++Count;
    return slot.Object;
}

bool GidTable::insert(int32_t id, GidObj* object) {
    SettleWaiting();
    if (id == FreeId) {
        if (HasFreeIdEntry)
            return false;
        HasFreeIdEntry = true;
        FreeIdEntry = object;
        ++Count;
        return true;
    }
    if (Capacity != 0 && Slots[Probe(id)].Id == id)
        return false;
    MakeRoomForOne();
    Slot& slot = Slots[Probe(id)];
    slot.Id = id;
    slot.Object = object;
    ++Count;
    return true;
}

bool GidTable::erase(int32_t id) {
    SettleWaiting();
    if (id == FreeId) {
        if (!HasFreeIdEntry)
            return false;
        HasFreeIdEntry = false;
        FreeIdEntry = nullptr;
        --Count;
        return true;
    }
    if (Capacity == 0)
        return false;
    size_t hole = Probe(id);
    if (Slots[hole].Id != id)
        return false;
    // Entries of the probe run behind the hole move up into it when their home lies at or
    // before it, so that no run is ever broken and no tombstones are needed.
    for (size_t next = After(hole); Slots[next].Id != FreeId; next = After(next)) {
        const size_t home = Home(Slots[next].Id);
        // The second form handles a run that wraps. With 16 slots, hole 15 and next 1, an entry
        // with home 15 moves into the hole, while one with home 0 stays, since slot 15 lies before
        // its home.
        const bool homeBeforeHole =
            next > hole ? (home <= hole || home > next) : (home <= hole && home > next);
        if (homeBeforeHole) {
            Slots[hole] = Slots[next];
            hole = next;
        }
    }
    Slots[hole].Id = FreeId;
    Slots[hole].Object = nullptr;
    --Count;
    return true;
}

std::vector<int32_t> GidTable::Ids() const {
    SettleWaiting();
    std::vector<int32_t> ids;
    ids.reserve(Count);
    for (size_t i = 0; i < Capacity; ++i)
        if (Slots[i].Id != FreeId)
            ids.push_back(Slots[i].Id);
    if (HasFreeIdEntry)
        ids.push_back(FreeId);
    return ids;
}

void GidTable::InsertSoon(int32_t id, GidObj* object) {
    if (WaitingCount == WaitingRoom)
        EnterWaiting();
    // Only a hint to the processor: if the table grows before the entry is settled, insert
    // computes the slot afresh.
    if (Capacity != 0)
        __builtin_prefetch(&Slots[Home(id)], 1);
    Waiting[WaitingCount++] = {id, object};
}

bool GidTable::Settle() {
    SettleWaiting();
    const bool clean = !WaitingClashed;
    WaitingClashed = false;
    return clean;
}

void GidTable::EnterWaiting() {
    const size_t waiting = WaitingCount;
    WaitingCount = 0; // the inserts below must not settle again
    for (size_t i = 0; i < waiting; ++i)
        if (!insert(Waiting[i].Id, Waiting[i].Object))
            WaitingClashed = true;
}

void GidTable::MakeRoomForOne() {
    // The entry kept apart takes no slot, so it must not count towards the load.
    const size_t inArray = Count - (HasFreeIdEntry ? 1 : 0);
    // The first insertion gives 25 slots, which hold 20 entries; the 21st asks for room for 42 and
    // gets 55.
    if ((inArray + 1) * LoadDenominator > Capacity * LoadNumerator)
        Rehash(CapacityFor(Capacity < SmallestCapacity ? SmallestCapacity : 2 * inArray + 2));
}

void GidTable::Rehash(size_t capacity) {
    Slot* fresh = static_cast<Slot*>(AllocateBulk(capacity * sizeof(Slot)));
    // Thrown before any field changes, so a failed allocation leaves the old table usable.
    if (!fresh)
        throw std::bad_alloc();
    Slot* old = Slots;
    const size_t oldCapacity = Capacity;
    Slots = fresh;
    Capacity = capacity;
    for (size_t i = 0; i < Capacity; ++i)
        Slots[i] = {FreeId, nullptr};
    for (size_t i = 0; i < oldCapacity; ++i)
        if (old[i].Id != FreeId)
            Slots[Probe(old[i].Id)] = old[i];
    ReleaseBulk(old, oldCapacity * sizeof(Slot));
}
