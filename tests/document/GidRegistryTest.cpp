// The document's id registry: fresh ids, adoption of recorded ids and the merge bookkeeping.
#include "document/CatSys.h"
#include "document/Category.h"
#include "document/GidObj.h"
#include "document/HalvaneFile.h"
#include "document/Period.h"
#include "document/Plan.h"
#include "document/VorMemWalker.h"
#include "platform/core/Exception.h"
#include "platform/core/Random.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// An object the registry can hold without the document owning it.
struct Thing : GidObj {
    void NoteDeletedGids() override {}
};

// createGid's random source, fixed by the test: every draw gives the same number.
int32_t FixedDraw = 0;
int32_t DrawFixed() {
    return FixedDraw;
}

// One document per test with a fixed random source. The draw function belongs to the class, not to
// the document, so SetUp installs it and TearDown hands it back with a null pointer; otherwise
// later tests would draw from it too. Holder is declared after Document and so dies first, which
// is why the registry has to be emptied before either is destroyed.
class GidRegistry : public testing::Test {
protected:
    void SetUp() override { HalvaneFile::SetGidDraw(DrawFixed); }
    void TearDown() override {
        Document.Gids.clear(); // the things live on the test's stack
        HalvaneFile::SetGidDraw(nullptr);
    }

    // Writes straight into the map, so Holder can stand under several ids at once and its own Gid
    // stays untouched. The id scan only needs the keys.
    void Register(std::initializer_list<int32_t> ids) {
        for (int32_t id : ids)
            Document.Gids[id] = &Holder;
    }

    HalvaneFile Document;
    Thing Holder;
};

// Every way an id can be taken, so that the scan has to step over it.
struct ScanCase {
    const char* Label;
    std::vector<int32_t> Registered;
    std::vector<int32_t> Adopted;
    std::vector<int32_t> Remapped;
    std::vector<int32_t> Redirected;
    std::vector<int32_t> Deleted;
    int32_t Draw;     // every random draw; halved, it collides with a registered id
    int32_t Expected; // -1: "Cannot create an unique gid"
};

} // namespace

// A draw is halved to give the id, and once the draws are refused createGid scans the registered
// ids in order. It tries 0, then the number after each registered id where a gap begins, and
// finally the number after the last one. A candidate also fails if it is adopted, remapped,
// redirected or deleted.
TEST_F(GidRegistry, ScansForTheFirstFreeNumberAfterTwentyRefusedDraws) {
    // Only the start of a gap is tried. With 0 and 5 registered and 1 adopted, the draw 0 gives
    // the taken id 0, the scan refuses 1, never looks at 2 to 4, and ends at 6. With 0 and
    // 0x3FFFFFFF registered and 1 adopted, the number after the last id would leave the permitted
    // range, so createGid throws although many ids are free.
    const std::vector<ScanCase> cases = {
        {"next after a dense run", {0, 1, 2}, {}, {}, {}, {}, 0, 3},
        {"first number of a gap", {0, 2}, {}, {}, {}, {}, 0, 1},
        {"gap before the first id", {3}, {}, {}, {}, {}, 6, 0},
        {"adopted gap start is not retried", {0, 5}, {1}, {}, {}, {}, 0, 6},
        {"remapped gap start", {0, 5}, {}, {1}, {}, {}, 0, 6},
        {"redirected gap start", {0, 5}, {}, {}, {1}, {}, 0, 6},
        {"deleted gap start", {0, 5}, {}, {}, {}, {1}, 0, 6},
        {"after the last id only when free", {0, 1, 2, 3}, {}, {4}, {}, {}, 0, -1},
        {"largest id taken and gaps refused", {0, 0x3FFFFFFF}, {1}, {}, {}, {}, 0, -1},
        {"a free draw needs no scan", {0, 1}, {}, {}, {}, {}, 1000, 500},
    };
    for (const ScanCase& c : cases) {
        SCOPED_TRACE(c.Label);
        Document.Gids.clear();
        // Vector iterators do not convert to int32_t, so the braces pick the set's range
        // constructor and copy the whole list. All cases share one document, so every collection
        // is replaced or cleared before the next case.
        Document.AdoptedGids = {c.Adopted.begin(), c.Adopted.end()};
        Document.GidRemap.clear();
        // The key is what makes the id taken; the value 77 plays no part in the scan.
        for (int32_t id : c.Remapped)
            Document.GidRemap[id] = 77;
        Document.GidRedirects.clear();
        for (int32_t id : c.Redirected)
            Document.GidRedirects[id] = -1;
        Document.DeletedGids = {c.Deleted.begin(), c.Deleted.end()};
        for (int32_t id : c.Registered)
            Document.Gids[id] = &Holder;
        FixedDraw = c.Draw;
        if (c.Expected < 0) {
            try {
                Document.createGid();
                ADD_FAILURE() << "an id was handed out";
            } catch (const Exception& e) {
                EXPECT_EQ(e.Message, "Cannot create an unique gid");
            }
        } else {
            EXPECT_EQ(Document.createGid(), c.Expected);
        }
    }
}

TEST_F(GidRegistry, RandomIdsAreHalvedDrawsBelowTwoToTheThirty) {
    HalvaneFile::SetGidDraw(nullptr); // the process generator
    std::set<int32_t> seen;
    // createGid does not enter its result in the registry, so nothing stops a repeated draw from
    // giving the same id twice. The count below therefore leaves room for a few repeats instead of
    // asking for 200 distinct ids.
    for (int i = 0; i < 200; ++i) {
        const int32_t id = Document.createGid();
        EXPECT_GE(id, 0);
        EXPECT_LE(id, 0x3FFFFFFF);
        seen.insert(id);
    }
    EXPECT_GT(seen.size(), 190u) << "the draws hardly vary";
    // The largest draw, 2147483647, halves to 1073741823, which is 0x3FFFFFFF, so the upper bound
    // is itself a valid id.
    FixedDraw = INT_MAX;
    HalvaneFile::SetGidDraw(DrawFixed);
    EXPECT_EQ(Document.createGid(), 0x3FFFFFFF);
}

TEST_F(GidRegistry, IdsFollowAnExplicitSeedOfTheProcessGenerator) {
    // The example generator seeds the shared generator with a fixed value and relies on the ids
    // drawing from the same sequence.
    HalvaneFile::SetGidDraw(nullptr);
    SeedRandom(9528574);
    const int32_t first = Document.createGid();
    const int32_t second = Document.createGid();
    // Seeding again replays the sequence, so the two raw draws below must match the two ids. This
    // holds only while createGid takes exactly one draw per id when nothing is registered.
    SeedRandom(9528574);
    EXPECT_EQ(first, RandomLong() / 2);
    EXPECT_EQ(second, RandomLong() / 2);
}

TEST_F(GidRegistry, RegisterAssignRemoveAndFind) {
    // 84 halves to 42, the id expected from RegisterGid, which stores it in the object, enters it
    // in the registry and returns it.
    FixedDraw = 84;
    Thing a;
    EXPECT_EQ(Document.RegisterGid(&a), 42);
    EXPECT_EQ(a.Gid, 42);
    EXPECT_EQ(Document.FindGid(42), &a);
    EXPECT_EQ(Document.GetGid(42), &a);

    // Assigning a new id moves the object: the entry under 42 goes away, so an object never stays
    // reachable under two ids.
    Document.AssignGid(&a, 7);
    EXPECT_EQ(a.Gid, 7);
    EXPECT_EQ(Document.FindGid(42), nullptr);
    EXPECT_EQ(Document.FindGid(7), &a);

    // -1 stands for no id and is accepted silently, while any other id that is not registered
    // throws.
    Document.RemoveGid(-1); // nothing
    EXPECT_EQ(Document.Gids.size(), 1u);
    try {
        Document.RemoveGid(5);
        ADD_FAILURE() << "removing an unknown id succeeded";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message, "Removing unknown gid 5");
    }
    try {
        // GetGid throws for an unknown id, where FindGid returns a null pointer.
        Document.GetGid(5);
        ADD_FAILURE() << "an unknown id was found";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message, "");
    }
    Document.RemoveGid(7);
    EXPECT_TRUE(Document.Gids.empty());
}

TEST_F(GidRegistry, AssigningAnIdThatAnotherObjectHoldsIsRefused) {
    Thing first, second;
    Document.AssignGid(&first, 10);
    Document.AssignGid(&second, 11);
    // The check for another holder has to come before the object's old entry is dropped. Otherwise
    // second would lose id 11 and gain nothing in return.
    EXPECT_THROW(Document.AssignGid(&second, 10), Exception);
    // Nothing moved: each object still owns its own entry.
    EXPECT_EQ(Document.FindGid(10), &first);
    EXPECT_EQ(Document.FindGid(11), &second);
    EXPECT_EQ(second.Gid, 11);
    EXPECT_THROW(Document.AssignGid(&second, -1), Exception);
    Document.AssignGid(&second, 11); // its own id again is fine
    EXPECT_EQ(Document.FindGid(11), &second);
}

TEST_F(GidRegistry, DestroyedObjectNeverRemovesAnotherObjectsEntry) {
    Thing first, second;
    Document.AssignGid(&first, 10);
    second.Gid = 10; // a replay that failed half-way: the id is not really its own
    // ForgetGid compares the registered object with the one passed in and does not rely on the id
    // alone. second claims 10, but the entry points to first, so it stays.
    Document.ForgetGid(&second);
    EXPECT_EQ(Document.FindGid(10), &first);
    Document.ForgetGid(&first);
    EXPECT_EQ(Document.FindGid(10), nullptr);
}

namespace {

// A creating record as replay sees it: the walker stands on its NEWGID field.
struct CreatingRecord {
    explicit CreatingRecord(int32_t id) : Store(VORROOT) {
        VorMem action(ADD_CAT);
        action.AddInt(id, NEWGID);
        Store.AddRecord(action);
    }
    // The first Children call steps from the root record to the action, the second from the action
    // to its field. The walker works on Store itself, so a change made through it can be read back
    // from the record.
    VorMemWalker NewGidField() { return VorMemWalker(Store).Children().Children(); }
    int32_t RecordedId() { return NewGidField().GetNewGid(); }

    VorMem Store;
};

} // namespace

// Outside merging the recorded id is kept as it is: the object is registered under it and the id
// is noted in AdoptedGids. A second object with the same id throws and leaves the first one in
// place, as does the id -1.
TEST_F(GidRegistry, AdoptingOutsideMergingTakesTheRecordedIdOrFails) {
    Thing adopted, twin;
    CreatingRecord record(7);
    VorMemWalker field = record.NewGidField();
    adopted.Gid = 7;
    Document.AdoptGid(7, &adopted, field);
    EXPECT_EQ(Document.FindGid(7), &adopted);
    EXPECT_EQ(Document.AdoptedGids, std::set<int32_t>{7});

    twin.Gid = 7;
    try {
        Document.AdoptGid(7, &twin, field);
        ADD_FAILURE() << "a file with one id twice was accepted";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message, "");
    }
    EXPECT_EQ(Document.FindGid(7), &adopted);
    EXPECT_THROW(Document.AdoptGid(-1, &twin, field), Exception);
}

TEST_F(GidRegistry, AdoptingATakenIdWhileMergingMovesObjectAndRecordToAFreshId) {
    Thing present, merged;
    Document.AssignGid(&present, 7);
    CreatingRecord record(7);
    VorMemWalker field = record.NewGidField();
    Document.Merging = true;
    // Marking 7 as deleted lets the test see what becomes of the mark: afterwards it has left
    // DeletedGids, and GidRedirects sends 7 to -1.
    Document.DeletedGids = {7};
    FixedDraw = 2 * 30;
    merged.Gid = 7;
    Document.AdoptGid(7, &merged, field);

    EXPECT_EQ(merged.Gid, 30);
    EXPECT_EQ(Document.FindGid(30), &merged);
    EXPECT_EQ(Document.FindGid(7), &present);
    EXPECT_EQ(record.RecordedId(), 30) << "the stored record must create the fresh id";
    EXPECT_EQ(Document.GidRemap, (std::map<int32_t, int32_t>{{7, 30}}));
    EXPECT_TRUE(Document.DeletedGids.empty());
    EXPECT_EQ(Document.GidRedirects, (std::map<int32_t, int32_t>{{7, -1}}));
    // The object did not take its recorded id, so unlike outside merging nothing counts as
    // adopted.
    EXPECT_TRUE(Document.AdoptedGids.empty());
}

namespace {

struct RedirectCall {
    int32_t Id;
    int32_t Target;
};

// The sets and Before are the state the document starts from, Calls run in order, and After and
// Redirected are the complete expected contents of GidRedirects and RedirectedGids.
struct RedirectCase {
    const char* Label;
    bool Merging;
    std::set<int32_t> Adopted;
    std::set<int32_t> Deleted;
    std::map<int32_t, int32_t> Before;
    std::vector<RedirectCall> Calls;
    std::map<int32_t, int32_t> After;
    std::set<int32_t> Redirected;
};

} // namespace

// RedirectGid also rewrites entries that already point to the redirected id, so a lookup needs one
// step. Redirecting 4 to 9 and then 9 to 2 leaves both at 2. Outside merging the first redirect of
// an id wins and is noted in RedirectedGids; while merging, a later one replaces it unless the id
// is deleted, and nothing is noted.
TEST_F(GidRegistry, RedirectRulesFollowMergingAdoptionAndDeletion) {
    // An adopted id gets no entry of its own, but entries pointing to it still move on. With 9
    // adopted and 4 leading to 9, redirecting 9 to 2 changes only the entry of 4 and notes 9. With
    // 4 adopted and nothing leading to it, the call leaves no trace at all.
    const std::vector<RedirectCase> cases = {
        {"chains are shortened to their new end",
         false,
         {},
         {},
         {},
         {{4, 9}, {9, 2}},
         {{4, 2}, {9, 2}},
         {4, 9}},
        {"a second redirect of one id is ignored",
         false,
         {},
         {},
         {},
         {{4, 9}, {4, 7}},
         {{4, 9}},
         {4}},
        {"an adopted id is not redirected itself", false, {4}, {}, {}, {{4, 9}}, {}, {}},
        {"an adopted id still ends chains", false, {9}, {}, {{4, 9}}, {{9, 2}}, {{4, 2}}, {9}},
        {"merging overwrites ids that are not deleted",
         true,
         {},
         {},
         {},
         {{4, 9}, {4, 7}},
         {{4, 7}},
         {}},
        {"merging: a deleted id is redirected once", true, {}, {4}, {}, {{4, 9}}, {{4, 9}}, {}},
        {"merging: a deleted adopted id is not stored",
         true,
         {4},
         {4},
         {{3, 4}},
         {{4, 8}},
         {{3, 8}},
         {}},
        {"merging: a redirect to -1 ends chains there",
         true,
         {},
         {},
         {{1, 5}, {2, 5}},
         {{5, -1}},
         {{1, -1}, {2, -1}, {5, -1}},
         {}},
    };
    for (const RedirectCase& c : cases) {
        SCOPED_TRACE(c.Label);
        Document.Merging = c.Merging;
        Document.AdoptedGids = c.Adopted;
        Document.DeletedGids = c.Deleted;
        Document.GidRedirects = c.Before;
        Document.RedirectedGids.clear();
        for (const RedirectCall& call : c.Calls)
            Document.RedirectGid(call.Id, call.Target);
        EXPECT_EQ(Document.GidRedirects, c.After);
        EXPECT_EQ(Document.RedirectedGids, c.Redirected);
    }
}

// The call has to stop before it shortens chains: neither the entry of 4 nor the one leading from
// 1 to 4 may change to 2. RedirectedGids is filled by hand because redirects made while merging do
// not add to it.
TEST_F(GidRegistry, MergingRedirectOfADeletedIdAlreadyRedirectedStops) {
    Document.RedirectedGids = {4};
    Document.DeletedGids = {4};
    Document.Merging = true;
    Document.GidRedirects = {{4, 9}, {1, 4}};
    Document.RedirectGid(4, 2);
    EXPECT_EQ(Document.GidRedirects, (std::map<int32_t, int32_t>{{1, 4}, {4, 9}}));
}

TEST_F(GidRegistry, PurgeDestroysDeletedObjectsAndFreesTheirIds) {
    // Counts destructions in a variable outside the object, which can still be read after the
    // object is gone.
    struct Counted : GidObj {
        explicit Counted(int& count) : Count(count) {}
        ~Counted() override { ++Count; }
        void NoteDeletedGids() override {}
        int& Count;
    };
    int destroyed = 0;
    // PurgeDeleted destroys these objects itself, so they must come from the heap and nothing here
    // deletes them.
    Document.DeletedObjects = {new Counted(destroyed), new Counted(destroyed)};
    Document.DeletedGids = {5};
    Document.AdoptedGids = {6};
    Document.GidRemap = {{8, 2}};
    Document.GidRedirects = {{3, -1}};
    Document.RedirectedGids = {3};
    Document.CatStates.push_back({"old", ""});
    Document.PeriodStates.emplace_back();
    Document.PlanStates.emplace_back();
    Register({0});
    FixedDraw = 10; // 5: refused while it is a deleted id

    // Every draw gives 5, which is refused as deleted, so the scan supplies another id. After the
    // purge the same draw succeeds, which shows that the id was freed.
    EXPECT_NE(Document.createGid(), 5);
    Document.PurgeDeleted();
    EXPECT_EQ(destroyed, 2);
    EXPECT_TRUE(Document.DeletedObjects.empty());
    EXPECT_TRUE(Document.GidRemap.empty() && Document.GidRedirects.empty());
    EXPECT_TRUE(Document.AdoptedGids.empty() && Document.RedirectedGids.empty());
    EXPECT_TRUE(Document.CatStates.empty() && Document.PeriodStates.empty() &&
                Document.PlanStates.empty());
    EXPECT_EQ(Document.createGid(), 5);
    EXPECT_EQ(Document.Gids.size(), 1u) << "the registry itself is kept";
}

// A copy of the program that creates a document and prints the first ids it hands out.
ZORVIK_CHILD_HELPER(DrawIds) {
    HalvaneFile document;
    std::string line;
    // Four ids instead of one make it very unlikely that two differently seeded copies print the
    // same line by chance.
    for (int i = 0; i < 4; ++i)
        line += std::to_string(document.createGid()) + " ";
    ChildProcess::Say(line);
    return 0;
}

TEST(GidSeeding, TwoCopiesStartedTogetherDrawDifferentIds) {
    // Both copies are created before either is waited for, so their lifetimes can overlap and a
    // seed taken from a coarse clock alone would show up as equal output.
    ChildProcess first("DrawIds");
    ChildProcess second("DrawIds");
    ASSERT_EQ(first.WaitForExit(), 0);
    ASSERT_EQ(second.WaitForExit(), 0);
    // Without this check, an empty first output would count as different from a proper second one
    // and the test would pass for nothing.
    ASSERT_FALSE(first.Output().empty());
    EXPECT_NE(first.Output(), second.Output());
}

TEST_F(GidRegistry, OpeningAProjectTakesTheRecordedIdsWithoutDrawing) {
    // The source document needs varied ids; with the fixture's fixed draw, every id after the
    // first would come from the scan.
    HalvaneFile::SetGidDraw(nullptr);
    TempFolder folder;
    const std::string path = (folder.Path() / "project.ppe").string();
    std::vector<int32_t> ids;
    {
        HalvaneFile source;
        CatSys* system = source.NewCatSys("Work", false);
        Category* design = system->GetRoot()->AddSubcategory("Design");
        auto* session = new Period(&source);
        session->Categories = {design};
        session->Start = 45000;
        session->Stop(45000.5);
        source.AddSession(session);
        auto* task = new Plan(&source);
        task->Categories = {design};
        source.AddTask(task);
        source.SaveAs(path);
        // These are all the ids the project registers: system, root category, subcategory, session
        // and task. They are copied out because the source document ends with this block, and the
        // count is compared with the opened registry below.
        ids = {system->Gid, system->GetRoot()->Gid, design->Gid, session->Gid, task->Gid};
    }
    // Being static, the counter can be used by a lambda without a capture, as a conversion to a
    // plain function pointer requires. The lambda is installed only after saving, so the draws of
    // the source document are not counted.
    static int draws = 0;
    HalvaneFile::SetGidDraw([] {
        ++draws;
        return int32_t(2);
    });
    HalvaneFile opened;
    opened.Open(path);
    EXPECT_EQ(draws, 0) << "a replayed object draws no id";
    EXPECT_EQ(opened.Gids.size(), ids.size());
    for (const int32_t id : ids)
        EXPECT_NE(opened.FindGid(id), nullptr) << id;
    // A new object still draws.
    opened.RegisterGid(&Holder);
    EXPECT_EQ(draws, 1);
    // The draw 2 halves to 1, and the single counted draw shows that this id was free at once.
    EXPECT_EQ(Holder.Gid, 1);
}
