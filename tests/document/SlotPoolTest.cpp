// The pools that hold sessions, their category lists and the nodes of the long lists: slots
// never overlap, a slot given back is taken again, and the memory goes back once the last slot
// does, so a long run of edits does not grow it.
#include "document/SlotPool.h"
#include "document/HalvaneFile.h"
#include "document/Period.h"
#include "tests/document/JournalBytes.h"
#include "tests/support/FrozenClock.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace journal;

TEST(SlotPool, HandsOutSeparateSlotsReusesGivenOnesAndLetsGoWhenEmpty) {
    SlotPool pool(24);
    std::vector<void*> slots;
    // Enough for several blocks.
    for (size_t i = 0; i < 20000; ++i) {
        slots.push_back(pool.Take());
        std::memset(slots.back(), static_cast<int>(i % 251), 24);
    }
    for (size_t i = 0; i < slots.size(); ++i)
        ASSERT_EQ(static_cast<unsigned char*>(slots[i])[23], i % 251) << "slot " << i;
    const size_t held = pool.HeldBytes();
    EXPECT_GE(held, 20000u * 24);

    for (int round = 0; round < 3; ++round) {
        for (size_t i = 0; i < slots.size(); i += 2)
            pool.Give(slots[i]);
        for (size_t i = 0; i < slots.size(); i += 2)
            slots[i] = pool.Take();
    }
    EXPECT_EQ(pool.HeldBytes(), held) << "given slots are taken again before any new block";
    EXPECT_EQ(pool.LiveSlots(), slots.size());

    for (void* slot : slots)
        pool.Give(slot);
    EXPECT_EQ(pool.HeldBytes(), 0u);
    void* again = pool.Take();
    EXPECT_NE(again, nullptr) << "an emptied pool starts again";
    pool.Give(again);
}

TEST(SlotPool, SizesBeyondThePoolsComeFromTheHeap) {
    EXPECT_EQ(SlotPool::ForSize(0), nullptr);
    EXPECT_EQ(SlotPool::ForSize(SlotPool::LargestPooled + 1), nullptr);
    ASSERT_NE(SlotPool::ForSize(20), nullptr);
    EXPECT_EQ(SlotPool::ForSize(20), SlotPool::ForSize(24)) << "sizes round up to 8 bytes";
    void* large = TakePooled(SlotPool::LargestPooled + 8);
    std::memset(large, 1, SlotPool::LargestPooled + 8);
    GivePooled(large, SlotPool::LargestPooled + 8);
}

TEST(SlotPool, DeletingAndRecordingSessionsDoesNotGrowTheMemory) {
    FrozenClock clock(EncodeDate(2024, 3, 6) + 0.5);
    Project project({"Clients", "Users"}, {"A"});
    HalvaneFile& document = project.Document;
    document.CatSystems[0]->StartCategory = project["A"];
    document.CatSystems[1]->StartCategory = document.CatSystems[1]->GetRoot();
    for (int i = 0; i < 1000; ++i)
        document.AddManualSession(45000 + i, 45000 + i + 0.1);
    document.ResetJournal();
    // Deleted sessions are kept for undo until a save, so a round of edits needs room for both
    // until then; after the first round that room is there and is only reused.
    const SlotPool* sessions = SlotPool::ForSize(sizeof(Period));
    size_t held = 0;
    for (int round = 0; round < 5; ++round) {
        const std::vector<Period*> gone(document.Sessions.begin(), document.Sessions.begin() + 200);
        for (Period* session : gone)
            document.DeleteSession(session);
        for (int i = 0; i < 200; ++i)
            document.AddManualSession(46000 + i, 46000 + i + 0.1);
        document.ResetJournal(); // the deleted sessions are freed after a save
        if (round == 0)
            held = sessions->HeldBytes();
    }
    EXPECT_EQ(document.Sessions.size(), 1000u);
    EXPECT_EQ(sessions->HeldBytes(), held);
}
