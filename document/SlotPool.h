#pragma once
// Memory for the many small objects of a large project (sessions, their category lists, the
// nodes of the long lists). A million sessions allocated one by one each take a heap chunk, and
// the first touch of that much fresh memory costs more than building the objects; here they are
// cut from large blocks that the system backs with huge pages where it can, so filling them
// faults a few dozen times instead of tens of thousands.
//
// Every object still goes back on its own: a freed slot is reused by the next object of its
// size, so a long session of edits does not grow the memory. When the last object of a size
// goes (a document cleared), its blocks go back to the system in one go.
//
// Main thread only, like the document.
#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

// Memory for large arrays that are filled at once (tables, sort keys): blocks of 2 MiB and up
// are mapped on their own and ask for huge pages. Release takes the size that was allocated.
void* AllocateBulk(size_t bytes);
void ReleaseBulk(void* memory, size_t bytes);

// An array of `n` T in bulk memory for the length of one calculation; its contents are not
// initialised.
template <class T> class BulkArray {
public:
    explicit BulkArray(size_t n) : Count(n), Items(static_cast<T*>(AllocateBulk(n * sizeof(T)))) {
        if (!Items && n > 0)
            throw std::bad_alloc();
    }
    ~BulkArray() { ReleaseBulk(Items, Count * sizeof(T)); }
    BulkArray(const BulkArray&) = delete;
    BulkArray& operator=(const BulkArray&) = delete;
    T& operator[](size_t index) { return Items[index]; }
    T* begin() { return Items; }
    T* end() { return Items + Count; }

private:
    size_t Count;
    T* Items;
};

class SlotPool {
public:
    // Slots of `slotBytes` bytes (rounded up to a multiple of 8).
    explicit SlotPool(size_t slotBytes);
    ~SlotPool();
    SlotPool(const SlotPool&) = delete;
    SlotPool& operator=(const SlotPool&) = delete;

    void* Take();
    // `slot` came from Take of this pool.
    void Give(void* slot) noexcept;

    size_t SlotBytes() const { return Bytes; }
    size_t LiveSlots() const { return Live; }
    // The memory the pool holds from the system.
    size_t HeldBytes() const;

    // The pool for slots of `bytes` bytes, made on first use; null for sizes the pools do not
    // serve (0, or more than LargestPooled), which go to the general heap instead.
    static SlotPool* ForSize(size_t bytes);
    static constexpr size_t LargestPooled = 512;

private:
    struct FreeSlot {
        FreeSlot* Next;
    };
    struct Block {
        void* Memory;
        size_t Bytes;
    };
    void Grow();
    void ReleaseAll() noexcept;

    size_t Bytes;
    FreeSlot* Free = nullptr;
    char* Fresh = nullptr;
    char* FreshEnd = nullptr;
    std::vector<Block> Blocks;
    size_t Live = 0;
};

// Takes `bytes` from the pool of that size, or from the heap for sizes no pool serves.
void* TakePooled(size_t bytes);
void GivePooled(void* memory, size_t bytes) noexcept;

// An allocator for standard containers over the pools: a container of many small nodes (a deque
// of a million pointers, a session's short list of categories) then shares the pools' blocks.
template <class T> struct PooledAllocator {
    static_assert(alignof(T) <= 8, "pool slots are aligned to 8 bytes");
    using value_type = T;
    PooledAllocator() = default;
    template <class U> PooledAllocator(const PooledAllocator<U>&) noexcept {}
    T* allocate(size_t n) { return static_cast<T*>(TakePooled(n * sizeof(T))); }
    void deallocate(T* memory, size_t n) noexcept { GivePooled(memory, n * sizeof(T)); }
    template <class U> bool operator==(const PooledAllocator<U>&) const noexcept { return true; }
};
