// The flat tables behind the document: the id table of the registry and the list that takes out
// any element without a search. Both are checked against a plain standard container over long
// random runs of changes, where probe runs wrap, holes pile up and keys run out.
#include "document/GidObj.h"
#include "document/GidTable.h"
#include "document/PlacedList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <deque>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

// The smallest GidObj that can be instantiated. The tests compare only the addresses of these
// objects, so they need no content.
struct Thing : GidObj {
    void NoteDeletedGids() override {}
};

// Value is what the tests sort by. Place is the field the list uses for its own key, named in the
// template argument below, so test code must not write it.
struct Row {
    int Value = 0;
    uint32_t Place = 0;
};
using RowList = PlacedList<Row, &Row::Place>;

// Copies the list in iteration order into a deque, so that gtest can compare it directly with a
// model and print both.
std::deque<Row*> Contents(const RowList& list) {
    return std::deque<Row*>(list.begin(), list.end());
}

} // namespace

TEST(GidTable, AgreesWithAnOrderedMapOverRandomChanges) {
    // Few distinct ids in a small table: long probe runs that wrap around the end, and erasures
    // inside them, which must keep every other id findable.
    std::vector<Thing> things(64);
    // A range of 40 gives the ids -3 to 36, so inserts often meet a taken id and erases often hit;
    // 3000 gives -3 to 2996 and makes the table grow. The range is also the seed, so a failure
    // repeats with the same steps.
    for (const int32_t range : {40, 3000}) {
        SCOPED_TRACE("ids below " + std::to_string(range));
        GidTable table;
        std::map<int32_t, GidObj*> model;
        std::mt19937 random(static_cast<unsigned>(range));
        for (int step = 0; step < 20000; ++step) {
            const int32_t id = static_cast<int32_t>(random() % range) - 3; // -1 included
            GidObj* thing = &things[random() % things.size()];
            bool clash = false;
            // Of the five equally likely values, two insert, and one each erases, assigns and
            // queues an entry with InsertSoon.
            switch (random() % 5) {
            case 0:
            case 1:
                // Like emplace, insert must refuse a taken id and keep the object already there.
                ASSERT_EQ(table.insert(id, thing), model.emplace(id, thing).second) << id;
                break;
            case 4:
                table.InsertSoon(id, thing);
                // InsertSoon does not report a clash itself, so the model's answer is kept for the
                // Settle check below.
                clash = !model.emplace(id, thing).second;
                break;
            case 2:
                ASSERT_EQ(table.erase(id), model.erase(id) == 1) << id;
                break;
            default:
                // Unlike insert, assigning through the index replaces the object of a taken id.
                table[id] = thing;
                model[id] = thing;
                break;
            }
            // Checked before Settle on purpose: size must already be right with an entry still
            // waiting, and must not count one whose id is taken.
            ASSERT_EQ(table.size(), model.size());
            // Settling in every step ties a reported clash to the step that caused it.
            ASSERT_EQ(table.Settle(), !clash) << id;
            // A second, independent id, so that lookups also cover ids this step did not touch,
            // both present and absent.
            const int32_t probe = static_cast<int32_t>(random() % range) - 3;
            const auto found = model.find(probe);
            ASSERT_EQ(table.find(probe), found == model.end() ? nullptr : found->second) << probe;
            ASSERT_EQ(table.count(probe), model.count(probe));
        }
        std::vector<int32_t> ids = table.Ids();
        // The test does not rely on any order from Ids, while the map yields its keys ascending.
        std::sort(ids.begin(), ids.end());
        std::vector<int32_t> expected;
        for (const auto& entry : model)
            expected.push_back(entry.first);
        EXPECT_EQ(ids, expected);
    }
}

TEST(GidTable, EntersWaitingEntriesBeforeAnyOtherUseAndReportsATakenId) {
    std::vector<Thing> things(1000);
    GidTable table;
    table.reserve(10); // the waiting entries outgrow the room reserved
    // Nothing settles inside this loop, so all 1000 entries are waiting when the find below comes.
    // The largest id, 999 * 7919 = 7911081, fits easily into 32 bits.
    for (int32_t i = 0; i < 1000; ++i)
        table.InsertSoon(i * 7919, &things[size_t(i)]);
    EXPECT_EQ(table.find(999 * 7919), &things[999]);
    EXPECT_EQ(table.size(), 1000u);
    EXPECT_TRUE(table.Settle());

    Thing again;
    // One queued entry clashes and one is new. The erase below has to enter both, yet the clash
    // must stay on record until Settle is asked, which is why the order of these checks matters.
    table.InsertSoon(500 * 7919, &again);
    table.InsertSoon(-5, &again);
    EXPECT_TRUE(table.erase(-5)) << "an erase sees an entry still waiting";
    EXPECT_EQ(table.find(500 * 7919), &things[500]) << "the first object keeps its id";
    EXPECT_FALSE(table.Settle());
    EXPECT_TRUE(table.Settle()) << "a clash is reported once";
    table.InsertSoon(1, &again);
    table.clear();
    EXPECT_TRUE(table.Settle());
    EXPECT_EQ(table.find(1), nullptr) << "clearing drops the waiting entries";
}

TEST(GidTable, HoldsEveryIdAFileMayCarry) {
    Thing a, b, c;
    GidTable table;
    table.reserve(1000);
    // The extremes and zero are ordinary ids, so the table cannot reserve any of them to mark an
    // empty slot.
    EXPECT_TRUE(table.insert(INT32_MIN, &a));
    EXPECT_TRUE(table.insert(INT32_MAX, &b));
    EXPECT_TRUE(table.insert(0, &c));
    EXPECT_FALSE(table.insert(INT32_MIN, &b)) << "an id is taken once";
    EXPECT_EQ(table.find(INT32_MIN), &a);
    EXPECT_EQ(table.find(INT32_MAX), &b);
    EXPECT_EQ(table.size(), 3u);
    // Taking out one extreme must not disturb the other ids; 0 is looked up as the sample.
    EXPECT_TRUE(table.erase(INT32_MIN));
    EXPECT_EQ(table.find(INT32_MIN), nullptr);
    EXPECT_EQ(table.find(0), &c);
    table.clear();
    EXPECT_TRUE(table.empty());
    EXPECT_EQ(table.find(0), nullptr);
    EXPECT_TRUE(table.insert(0, &a)) << "usable again after clear";
}

TEST(PlacedList, SortedInsertsPutElementsBackWhereTheyBelong) {
    // An edit takes a row out and puts it back by its order: at the same place (the hole it
    // left), at another place, or after a second row went out too.
    std::vector<Row> rows(300);
    RowList list;
    std::vector<Row*> model;
    // Compares Value alone. upper_bound puts a row after its equals in the model, so InsertSorted
    // has to do the same for the two to agree.
    auto less = [](const Row* a, const Row* b) { return a->Value < b->Value; };
    auto insert = [&](Row* row) {
        list.InsertSorted(row, less);
        model.insert(std::upper_bound(model.begin(), model.end(), row, less), row);
    };
    auto remove = [&](Row* row) {
        // A failed ASSERT leaves only this lambda, so the steps after it still run.
        ASSERT_TRUE(list.Remove(row));
        model.erase(std::find(model.begin(), model.end(), row));
    };
    std::mt19937 random(11);
    for (Row& row : rows) {
        // The value must be set before the insert, which reads it. With 300 rows on 40 values,
        // about seven rows share each one.
        row.Value = static_cast<int>(random() % 40); // many equal values
        insert(&row);
    }
    for (int step = 0; step < 3000; ++step) {
        Row* row = model[random() % model.size()];
        remove(row);
        if (random() % 4 == 0) {
            // `row` is already out, so `other` is a different row, and the 299 left guarantee
            // there is one to pick. It goes back in while the place of `row` is still open.
            Row* other = model[random() % model.size()];
            remove(other);
            insert(other);
        }
        // A value may change only while its row is out, otherwise the list would no longer be
        // sorted. When it stays the same, the row still moves behind its equals.
        if (random() % 2 == 0)
            row->Value = static_cast<int>(random() % 40);
        insert(row);
        if (step % 37 == 0) {
            ASSERT_TRUE(list == model) << "step " << step;
            for (Row* each : model)
                ASSERT_TRUE(list.Contains(each)) << "step " << step;
        }
    }
    EXPECT_TRUE(list == model);
}

TEST(PlacedList, AgreesWithADequeOverRandomChanges) {
    std::vector<Row> rows(200);
    // Distinct values from 0 to 199, so each row can be told apart by its value.
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i].Value = static_cast<int>(i);
    RowList list;
    std::deque<Row*> model;
    std::mt19937 random(3);
    auto in = [&](Row* row) { return std::find(model.begin(), model.end(), row) != model.end(); };
    for (int step = 0; step < 20000; ++step) {
        Row* row = &rows[random() % rows.size()];
        switch (random() % 7) {
        case 0:
        case 1:
            // Each row has a single Place, so one that is already in the list must not be pushed
            // again.
            if (!in(row)) {
                list.push_back(row);
                model.push_back(row);
            }
            break;
        case 2:
            if (!in(row)) {
                list.push_front(row);
                model.push_front(row);
            }
            break;
        case 3:
        case 4: {
            // Noted before the removal, because it is both the expected result and the decision
            // whether the model changes.
            const bool wasIn = in(row);
            ASSERT_EQ(list.Remove(row), wasIn);
            if (wasIn)
                model.erase(std::find(model.begin(), model.end(), row));
            break;
        }
        case 5:
            ASSERT_EQ(list.Contains(row), in(row));
            break;
        default:
            // Sorting and bulk removal are kept rare, about one step in 350 each, so that long
            // stretches of single changes lie between them.
            if (random() % 50 == 0) {
                auto byValue = [](const Row* a, const Row* b) {
                    // Dividing by ten makes 42 and 47 equal, so the rows of a group must keep
                    // their earlier order for the list to match stable_sort.
                    return a->Value / 10 < b->Value / 10;
                };
                list.StableSort(byValue);
                std::stable_sort(model.begin(), model.end(), byValue);
            } else if (random() % 50 == 0) {
                // A cut of 150 removes the rows with values 0 to 149, and a cut of 0 removes
                // nothing.
                const int cut = static_cast<int>(random() % 200);
                auto dead = [cut](const Row* r) { return r->Value < cut; };
                list.RemoveIf(dead);
                std::erase_if(model, dead);
            }
            break;
        }
        ASSERT_EQ(list.size(), model.size());
        // Comparing everything is slow, so it happens only every 97 steps. The check for an empty
        // model also protects the modulo below from dividing by zero.
        if (step % 97 == 0 && !model.empty()) {
            ASSERT_EQ(Contents(list), model);
            const size_t index = random() % model.size();
            ASSERT_EQ(list[index], model[index]);
        }
    }
    EXPECT_TRUE(list == model);
    // TakeAll must return the elements in list order and leave the list empty.
    const auto taken = list.TakeAll();
    EXPECT_TRUE(std::equal(taken.begin(), taken.end(), model.begin(), model.end()));
    EXPECT_TRUE(list.empty());
}

TEST(PlacedList, SortedInsertionsAndRemovalsKeepTheOrderAndTheKeys) {
    // Values in tens, so equal ones meet; an inserted row goes after its equals.
    std::vector<Row> rows(300);
    // The values run from 0 to 360, with about eight rows on each. They stay fixed in this test,
    // so a row may be compared at any time.
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i].Value = static_cast<int>(i % 37) * 10;
    auto less = [](const Row* a, const Row* b) { return a->Value < b->Value; };
    RowList list;
    std::deque<Row*> model;
    std::mt19937 random(5);
    auto in = [&](Row* row) { return std::find(model.begin(), model.end(), row) != model.end(); };
    for (int step = 0; step < 20000; ++step) {
        Row* row = &rows[random() % rows.size()];
        // Two steps in three try to insert and one removes, so on average about two thirds of the
        // rows are in the list.
        if (random() % 3 != 0) {
            if (!in(row)) {
                list.InsertSorted(row, less);
                model.insert(std::upper_bound(model.begin(), model.end(), row, less), row);
            }
        } else {
            const bool wasIn = in(row);
            ASSERT_EQ(list.Remove(row), wasIn);
            if (wasIn)
                model.erase(std::find(model.begin(), model.end(), row));
        }
        ASSERT_EQ(list.size(), model.size());
        if (step % 89 == 0) {
            ASSERT_EQ(Contents(list), model);
            for (Row* r : model)
                ASSERT_TRUE(list.Contains(r)) << "keys still ascend after shifting";
        }
    }
    EXPECT_TRUE(list == model);
}

TEST(PlacedList, AnElementNotInTheListIsLeftAlone) {
    Row a, b, c;
    RowList first, second;
    first.push_back(&a);
    first.push_back(&b);
    second.push_back(&c); // c's key may equal a's: the element itself must match
    EXPECT_FALSE(first.Remove(&c));
    EXPECT_FALSE(first.Remove(nullptr));
    EXPECT_TRUE(first.Remove(&a));
    EXPECT_FALSE(first.Remove(&a)) << "taken out once";
    EXPECT_EQ(Contents(first), (std::deque<Row*>{&b}));
    first.clear();
    // `b` still carries the Place it had before the clear, so a leftover key must not pass for
    // membership.
    EXPECT_FALSE(first.Remove(&b)) << "a key from before the clear";
    // Adding `c` to a second list hands its Place to `first`. Afterwards `second` is only read in
    // order and not asked to find or remove `c`.
    first.push_back(&c);
    EXPECT_EQ(Contents(second), (std::deque<Row*>{&c}));
}
