#include "document/SlotPool.h"

#include <array>
#include <cstdlib>
#include <memory>
#include <sys/mman.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
// The address sanitizer keeps finding uses of freed objects: a slot given back is poisoned until
// it is taken again. Its leak checker reads only heap memory, so blocks come from the heap there,
// and what the objects in them point to is seen.
#define ZORVIK_POOL_POISON(at, bytes) ASAN_POISON_MEMORY_REGION(at, bytes)
#define ZORVIK_POOL_UNPOISON(at, bytes) ASAN_UNPOISON_MEMORY_REGION(at, bytes)
constexpr bool MapLargeBlocks = false;
#else
#define ZORVIK_POOL_POISON(at, bytes) ((void)(at), (void)(bytes))
#define ZORVIK_POOL_UNPOISON(at, bytes) ((void)(at), (void)(bytes))
constexpr bool MapLargeBlocks = true;
#endif

namespace {

constexpr size_t HugePage = size_t(2) << 20;
// A pool starts small, so that a small project holds little, and doubles its blocks up to the
// largest. Past a few small blocks it goes straight to a huge page: memory first touched in small
// pages costs about twice as much, and a pool that holds thousands of objects is likely to hold
// many more.
constexpr size_t FirstBlock = size_t(64) << 10;
constexpr size_t LastSmallBlock = size_t(256) << 10;
constexpr size_t LargestBlock = size_t(32) << 20;

bool Mapped(size_t bytes) {
    return MapLargeBlocks && bytes >= HugePage;
}

} // namespace

void* AllocateBulk(size_t bytes) {
    if (!Mapped(bytes))
        return std::malloc(bytes);
    // A huge page backs only a 2 MiB range that starts on a 2 MiB boundary: the block is cut
    // from a mapping one huge page larger, so that all of it can be backed. The first touch of
    // memory in small pages costs twice as much here as in huge ones.
    void* mapped = ::mmap(nullptr, bytes + HugePage, PROT_READ | PROT_WRITE,
                          MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        return nullptr;
    const auto start = reinterpret_cast<uintptr_t>(mapped);
    const uintptr_t aligned = (start + HugePage - 1) & ~uintptr_t(HugePage - 1);
    if (aligned > start)
        ::munmap(mapped, aligned - start);
    if (const size_t tail = HugePage - (aligned - start); tail > 0)
        ::munmap(reinterpret_cast<void*>(aligned + bytes), tail);
    void* memory = reinterpret_cast<void*>(aligned);
    ::madvise(memory, bytes, MADV_HUGEPAGE); // advice only: the memory works without it
    return memory;
}

void ReleaseBulk(void* memory, size_t bytes) {
    if (!memory)
        return;
    if (Mapped(bytes))
        ::munmap(memory, bytes);
    else
        std::free(memory);
}

SlotPool::SlotPool(size_t slotBytes) : Bytes((slotBytes + 7) / 8 * 8) {
    if (Bytes < sizeof(FreeSlot))
        Bytes = sizeof(FreeSlot);
}

SlotPool::~SlotPool() {
    // Objects still alive at the end of the process keep their memory: the process gives it
    // back whole.
    if (Live == 0)
        ReleaseAll();
}

void* SlotPool::Take() {
    void* slot;
    if (Free) {
        slot = Free;
        ZORVIK_POOL_UNPOISON(slot, Bytes);
        Free = Free->Next;
    } else {
        if (static_cast<size_t>(FreshEnd - Fresh) < Bytes)
            Grow();
        slot = Fresh;
        Fresh += Bytes;
    }
    ++Live;
    return slot;
}

void SlotPool::Give(void* slot) noexcept {
    if (!slot)
        return;
    auto* freed = static_cast<FreeSlot*>(slot);
    freed->Next = Free;
    Free = freed;
    ZORVIK_POOL_POISON(slot, Bytes);
    if (--Live == 0)
        ReleaseAll();
}

size_t SlotPool::HeldBytes() const {
    size_t held = 0;
    for (const Block& block : Blocks)
        held += block.Bytes;
    return held;
}

void SlotPool::Grow() {
    size_t bytes = Blocks.empty() ? FirstBlock : Blocks.back().Bytes * 2;
    if (bytes > LastSmallBlock && bytes < HugePage)
        bytes = HugePage;
    if (bytes > LargestBlock)
        bytes = LargestBlock;
    if (bytes < Bytes)
        bytes = Bytes;
    Blocks.reserve(Blocks.size() + 1);
    void* memory = AllocateBulk(bytes);
    if (!memory)
        throw std::bad_alloc();
    Blocks.push_back({memory, bytes});
    Fresh = static_cast<char*>(memory);
    FreshEnd = Fresh + bytes;
}

void SlotPool::ReleaseAll() noexcept {
    for (const Block& block : Blocks) {
        ZORVIK_POOL_UNPOISON(block.Memory, block.Bytes);
        ReleaseBulk(block.Memory, block.Bytes);
    }
    Blocks.clear();
    Blocks.shrink_to_fit();
    Free = nullptr;
    Fresh = FreshEnd = nullptr;
}

SlotPool* SlotPool::ForSize(size_t bytes) {
    if (bytes == 0 || bytes > LargestPooled)
        return nullptr;
    // Never destroyed: objects may go back to their pool while the process ends.
    static auto* pools = new std::array<std::unique_ptr<SlotPool>, LargestPooled / 8>;
    std::unique_ptr<SlotPool>& pool = (*pools)[(bytes - 1) / 8];
    if (!pool)
        pool = std::make_unique<SlotPool>((bytes + 7) / 8 * 8);
    return pool.get();
}

void* TakePooled(size_t bytes) {
    if (SlotPool* pool = SlotPool::ForSize(bytes))
        return pool->Take();
    return ::operator new(bytes);
}

void GivePooled(void* memory, size_t bytes) noexcept {
    if (!memory)
        return;
    if (SlotPool* pool = SlotPool::ForSize(bytes))
        pool->Give(memory);
    else
        ::operator delete(memory);
}
