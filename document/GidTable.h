#pragma once
// The id registry's table: every registered object by its id. One flat array with linear
// probing: a large project registers a million random ids, and a table of nodes would allocate
// and later free each of them and miss the cache twice on every lookup. Emptying the table frees
// one block.
#include <cstddef>
#include <cstdint>
#include <vector>

class GidObj;

class GidTable {
public:
    GidTable() = default;
    GidTable(const GidTable&) = delete;
    GidTable& operator=(const GidTable&) = delete;
    ~GidTable();

    size_t size() const {
        SettleWaiting();
        return Count;
    }
    bool empty() const { return size() == 0; }
    // Removes every entry and gives the memory back.
    void clear();
    // Room for n entries without growing.
    void reserve(size_t n);

    // The object registered under `id`; null when none.
    GidObj* find(int32_t id) const;
    size_t count(int32_t id) const { return Contains(id) ? 1 : 0; }
    bool Contains(int32_t id) const;
    // The entry of `id`, made (holding null) when there is none.
    GidObj*& operator[](int32_t id);
    // Enters (id, object); false, and nothing changes, when the id is taken.
    bool insert(int32_t id, GidObj* object);
    // False when the id was not registered.
    bool erase(int32_t id);

    // Enters (id, object) a little later, together with the entries that follow: an open
    // registers a million ids at random places of a large table, and fetching a few dozen of
    // those places at once overlaps their waits for memory. Every other operation settles the
    // waiting entries first. An id found taken when its entry is settled is not entered, and
    // Settle reports it.
    void InsertSoon(int32_t id, GidObj* object);
    // Enters the waiting entries; false when any entry since the last call found its id taken.
    bool Settle();

    // Every registered id, in no particular order.
    std::vector<int32_t> Ids() const;

private:
    struct Slot {
        int32_t Id;
        GidObj* Object;
    };
    // Marks a free slot. An object may still be registered under this id: it is kept apart.
    static constexpr int32_t FreeId = INT32_MIN;

    size_t Home(int32_t id) const;
    size_t After(size_t index) const { return index + 1 == Capacity ? 0 : index + 1; }
    // The slot holding `id`, or the free slot where it would go.
    size_t Probe(int32_t id) const;
    // Grows the array so that one more entry keeps the load below its limit.
    void MakeRoomForOne();
    void Rehash(size_t capacity);

    // Entries of InsertSoon not yet in the array.
    static constexpr size_t WaitingRoom = 32;
    void SettleWaiting() const {
        if (WaitingCount != 0)
            const_cast<GidTable*>(this)->EnterWaiting();
    }
    void EnterWaiting();
    Slot Waiting[WaitingRoom];
    size_t WaitingCount = 0;
    bool WaitingClashed = false;

    Slot* Slots = nullptr;
    size_t Capacity = 0;
    size_t Count = 0;
    bool HasFreeIdEntry = false;
    GidObj* FreeIdEntry = nullptr;
};
