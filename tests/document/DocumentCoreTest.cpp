// The document core: what a new, cleared or edited document holds, its journal marks, and the
// change of category systems.
#include "document/ActiveVMem.h"
#include "document/CatSys.h"
#include "document/Category.h"
#include "document/HalvaneFile.h"
#include "document/Period.h"
#include "document/Plan.h"
#include "document/VorMemWalker.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One action of the pending store as "<type word> <field>=<value> ...", ids as "#<id>".
struct ActionText {
    uint32_t Type;
    std::vector<std::string> Fields;
};

// Walks two levels: the children of the store are the actions, and the children of an action are
// its fields. Both keep their stored order, so the tests can check the order of records as well as
// their content. An empty store gives an empty list.
std::vector<ActionText> PendingActions(HalvaneFile& document) {
    std::vector<ActionText> actions;
    for (VorMemWalker action = VorMemWalker(document.Pending).Children(); action.Valid();
         action.Next()) {
        ActionText text{action.Type(), {}};
        for (VorMemWalker field = action.Children(); field.Valid(); field.Next()) {
            switch (field.Type()) {
            case NEWGID:
                text.Fields.push_back("new #" + std::to_string(field.GetNewGid()));
                break;
            case REFGID:
                text.Fields.push_back("ref #" + std::to_string(field.GetRefGid()));
                break;
            case CATSYS_USERS:
                text.Fields.push_back("users " + std::to_string(field.GetInt()));
                break;
            case NAME:
                text.Fields.push_back("name " + field.GetString());
                break;
            case FILE_NAME:
                text.Fields.push_back("file " + field.GetString());
                break;
            // A field of another type is listed by its number instead of being skipped, so an
            // unexpected field makes the comparison fail.
            default:
                text.Fields.push_back("type " + std::to_string(field.Type()));
            }
        }
        actions.push_back(text);
    }
    return actions;
}

std::string Id(const GidObj* object) {
    return "#" + std::to_string(object->Gid);
}

// Puts the session straight into the document's list instead of going through an editing call. The
// categories stand in the order of the category systems, one for each, and the document takes over
// the raw pointer.
Period* AddSession(HalvaneFile& document, std::vector<Category*> categories) {
    auto* session = new Period(&document);
    session->Categories = std::move(categories);
    document.Sessions.push_back(session);
    return session;
}

// Works like AddSession, for the task list.
Plan* AddTask(HalvaneFile& document, std::vector<Category*> categories) {
    auto* task = new Plan(&document);
    task->Categories = std::move(categories);
    document.Tasks.push_back(task);
    return task;
}

} // namespace

TEST(NewCatSys, JournalsTheSystemAndItsRootAndMakesTheRootCurrent) {
    HalvaneFile document;
    CatSys* system = document.NewCatSys("Clients", true);
    Category* root = system->GetRoot();
    // Stops the test here, because the following lines use the root through its pointer.
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetName(), "Clients");
    EXPECT_EQ(system->CurrentCategory, root);
    EXPECT_TRUE(root->Selected);
    EXPECT_EQ(root->GetCatSys(), system);
    EXPECT_EQ(document.FindGid(system->Gid), system);
    EXPECT_EQ(document.FindGid(root->Gid), root);

    // The system is journalled before its root, since the root's record refers to the system by
    // id. The related file is written even when it is empty, which gives the bare "file " entry.
    const auto actions = PendingActions(document);
    ASSERT_EQ(actions.size(), 2u);
    EXPECT_EQ(actions[0].Type, ADD_CATSYS);
    EXPECT_EQ(actions[0].Fields, (std::vector<std::string>{"new " + Id(system), "users 1"}));
    EXPECT_EQ(actions[1].Type, ADD_CAT);
    EXPECT_EQ(actions[1].Fields, (std::vector<std::string>{"new " + Id(root), "ref " + Id(system),
                                                           "name Clients", "file "}));
}

TEST(UsersCatSysIndex, FollowsTheUsersFlagOfEachNewSystem) {
    struct Case {
        const char* Label;
        std::vector<bool> Flags;
        int32_t Stored;
        int32_t Answered;
    };
    // -2 stands for not decided yet and -1 for decided, but none. For flags true, false, true the
    // stored index goes 0, stays 0 at the unmarked system, then becomes 2. Without any system the
    // stored -2 is answered with -1.
    const std::vector<Case> cases = {
        {"no system", {}, -2, -1},
        {"users last", {false, false, true}, 2, 2},
        {"users first", {true, false}, 0, 0},
        {"none marked", {false, false}, -1, -1},
        {"a later users system wins", {true, false, true}, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        HalvaneFile document;
        document.Clear();
        for (size_t i = 0; i < c.Flags.size(); ++i)
            document.NewCatSys("System " + std::to_string(i), c.Flags[i]);
        EXPECT_EQ(document.UsersCatSysIndex, c.Stored);
        EXPECT_EQ(document.GetUsersCatSysIndex(), c.Answered);
    }
}

TEST(UsersCatSysIndex, AfterClearTheLastSystemCountsAsUsers) {
    HalvaneFile document;
    document.NewCatSys("A", false);
    document.Clear();
    EXPECT_EQ(document.UsersCatSysIndex, -2);
    // Added to the list directly, not through NewCatSys, so the stored index stays -2 and the
    // getter falls back to the last system: two systems give 1.
    document.CatSystems.push_back(new CatSys(&document));
    document.CatSystems.push_back(new CatSys(&document));
    EXPECT_EQ(document.GetUsersCatSysIndex(), 1);
}

TEST(JournalMarks, ANewProjectIsUnmodifiedUntilItsFirstEdit) {
    HalvaneFile document;
    document.Clear();
    document.NewCatSys("Projects", false);
    document.NewCatSys("Users", true);
    EXPECT_TRUE(document.IsModified());
    // The marks move to the end of the journal and the records stay in it. The document counts as
    // modified again as soon as a record lies behind the saved mark, as the rename below shows.
    document.SetSavedMark();
    document.SetUndoMark();
    EXPECT_FALSE(document.IsModified());
    EXPECT_EQ(document.UndoMark, document.PendingSize());
    document.CatSystems[0]->GetRoot()->Rename("Work");
    EXPECT_TRUE(document.IsModified());
}

TEST(DocumentClear, EmptiesContentRegistryAndJournal) {
    HalvaneFile document;
    CatSys* system = document.NewCatSys("Projects", false);
    Category* child = system->GetRoot()->CreateChild("Design");
    // From here on the members that Clear has to reset are given values a new document does not
    // have; otherwise the checks after it would pass without Clear doing anything.
    AddSession(document, {child});
    AddTask(document, {child});
    document.ExpandedGids.insert(child->Gid);
    document.SelectionHistory.push_back({child});
    document.TrayCategories.push_back(child);
    document.TaskSortColumn = 3;
    document.SetSavedMark();
    document.SetUndoMark();
    // The id belongs to no object of this test; it only has to be gone from the set afterwards.
    document.DeletedGids.insert(99);

    document.Clear();
    EXPECT_TRUE(document.Sessions.empty() && document.Tasks.empty() && document.CatSystems.empty());
    EXPECT_TRUE(document.Gids.empty()) << "every object left the registry";
    EXPECT_TRUE(document.Pending.IsEmpty());
    EXPECT_EQ(document.SavedMark, 0);
    EXPECT_EQ(document.UndoMark, 0);
    EXPECT_TRUE(document.DeletedGids.empty());
    EXPECT_TRUE(document.SelectionHistory.empty() && document.TrayCategories.empty());
    EXPECT_EQ(document.TaskSortColumn, -1);
    EXPECT_EQ(document.FileName, "");
    EXPECT_EQ(document.GetRunningSession(), nullptr);
    // Expanded rows are a setting of the window, not content.
    EXPECT_EQ(document.ExpandedGids.size(), 1u);
}

TEST(DocumentAbandonAtExit, LeavesAnEmptyDocumentThatStillReleasesTheFolderLock) {
    TempFolder settings;
    const std::string folder = settings.Path().string() + "/";
    {
        // The block ends the document, and with it the lock, before another store tries to own the
        // folder.
        HalvaneFile document;
        document.OpenActiveFolder(folder);
        CatSys* system = document.NewCatSys("Projects", false);
        Category* child = system->GetRoot()->CreateChild("Design");
        AddSession(document, {child});
        AddSession(document, {child});
        AddTask(document, {child});
        document.DeleteSession(document.Sessions[0]); // kept for undo
        // Calculated after the deletion, so the filtered and visible lists checked below belong to
        // a document that has been in use. They must be emptied too, or they would still point to
        // abandoned objects.
        document.fullCalc();

        document.AbandonContentAtExit();
        EXPECT_TRUE(document.Sessions.empty() && document.Tasks.empty() &&
                    document.CatSystems.empty() && document.DeletedObjects.empty());
        EXPECT_TRUE(document.FilteredSessions.empty() && document.VisibleTasks.empty());
        EXPECT_TRUE(document.Gids.empty());
        EXPECT_EQ(document.GetRunningSession(), nullptr);
        // The document can still take new content after the abandon, and its destructor then runs
        // with a system in it.
        EXPECT_EQ(document.NewCatSys("Again", false)->GetRoot()->GetName(), "Again");
    }
    ActiveVMem next;
    next.Open(folder);
    EXPECT_TRUE(next.IsOwner()) << "the lock went with the document";
}

TEST(DocumentConstruction, FiltersTheLastSevenDaysButNoDayRangeYet) {
    // A time in the middle of the day shows that the filter limits are whole days: 13:30 is
    // dropped and both ends are plain dates.
    FreezeClock(EncodeDate(2024, 3, 15) + EncodeTime(13, 30, 0, 0));
    HalvaneFile document;
    // Set free right after the construction, so the fixed time does not reach the tests that
    // follow.
    UnfreezeClock();
    EXPECT_EQ(document.FilterTo, EncodeDate(2024, 3, 15));
    // Both ends count: 9 to 15 March are seven days, so the first one is today minus 6.
    EXPECT_EQ(document.FilterFrom, EncodeDate(2024, 3, 9));
    EXPECT_EQ(document.FilterMode, 0);
    EXPECT_EQ(document.FilterFirstDay, -1);
    EXPECT_EQ(document.FilterLastDay, -1);
    EXPECT_FALSE(document.IsModified());
    EXPECT_FALSE(document.IsReadOnly());
}

namespace {

// Three systems, each a root with one child; one session and one task on the children.
struct ThreeSystems {
    // Children[i] belongs to system i, and the session and the task refer to all three in that
    // order. "Users" at index 2 is the only flagged system. The marks are set last, so each test
    // starts with an unmodified document.
    ThreeSystems() {
        for (const char* name : {"Projects", "Activities", "Users"}) {
            CatSys* system = Document.NewCatSys(name, std::string(name) == "Users");
            Children.push_back(system->GetRoot()->CreateChild(std::string(name) + " child"));
        }
        Session = AddSession(Document, Children);
        Task = AddTask(Document, Children);
        // A name and a size that are not empty let a test see that the edit resets them.
        Document.FileName = "/p/project.ppe";
        Document.FileSize = 400;
        Document.SetSavedMark();
        Document.SetUndoMark();
    }

    HalvaneFile Document;
    std::vector<Category*> Children;
    // Session and Task point to objects in the document's lists; this struct does not delete them.
    Period* Session;
    Plan* Task;
};

// The index alone picks the system to keep. The first name is filled with the new one as well, and
// a differing name still leads to a rename: Existing(2, "People") renames "Users".
CatSysDescr Existing(int32_t index, const std::string& name, bool users = false) {
    return CatSysDescr{name, index, name, users};
}

// Index -1 asks for a new system, which has no earlier name.
CatSysDescr Added(const std::string& name, bool users = false) {
    return CatSysDescr{"", -1, name, users};
}

} // namespace

TEST(EditCatSystems, ReversedOrderKeepsEveryReferenceInTheNewOrder) {
    ThreeSystems project;
    CatSys* users = project.Document.CatSystems[2];
    project.Document.EditCatSystems(
        {Existing(2, "People", true), Existing(1, "Activities"), Existing(0, "Projects")});

    ASSERT_EQ(project.Document.CatSystems.size(), 3u);
    EXPECT_EQ(project.Document.CatSystems[0], users);
    EXPECT_EQ(users->GetRoot()->GetName(), "People");
    // A reference moves along with its system: slot 0 now belongs to the former system 2, so it
    // holds Children[2]. The same happens to sessions and tasks, and the users index goes from 2
    // to 0.
    const std::vector<Category*> reversed = {project.Children[2], project.Children[1],
                                             project.Children[0]};
    EXPECT_EQ(project.Session->Categories, reversed);
    EXPECT_EQ(project.Task->Categories, reversed);
    EXPECT_EQ(project.Document.UsersCatSysIndex, 0);
    // The document is a new project now: no file, and the edit counts as unsaved.
    EXPECT_EQ(project.Document.FileName, "");
    EXPECT_EQ(project.Document.FileSize, 0);
    EXPECT_TRUE(project.Document.IsModified());
}

TEST(EditCatSystems, NewSystemsGiveTheirRootAndDroppedSystemsDisappear) {
    ThreeSystems project;
    // The id is read before the edit, because the category behind the pointer no longer exists
    // after it.
    const int32_t droppedChild = project.Children[1]->Gid;
    project.Document.EditCatSystems(
        {Existing(0, "Projects"), Added("Places"), Added("Team", true)});

    ASSERT_EQ(project.Document.CatSystems.size(), 3u);
    Category* places = project.Document.CatSystems[1]->GetRoot();
    Category* team = project.Document.CatSystems[2]->GetRoot();
    EXPECT_EQ(places->GetName(), "Places");
    EXPECT_EQ(team->GetName(), "Team");
    // Slot 0 keeps its child because its system stays. The new systems have no category chosen by
    // anyone, so their slots are filled with the root.
    EXPECT_EQ(project.Session->Categories,
              (std::vector<Category*>{project.Children[0], places, team}));
    EXPECT_EQ(project.Task->Categories,
              (std::vector<Category*>{project.Children[0], places, team}));
    EXPECT_EQ(project.Document.FindGid(droppedChild), nullptr) << "the dropped tree was deleted";
    EXPECT_EQ(project.Document.UsersCatSysIndex, 2);
}

TEST(EditCatSystems, UndoCannotReachTheRecordsThatMadeTheSystems) {
    ThreeSystems project;
    project.Document.EditCatSystems({Existing(1, "Tasks"), Added("Places")});
    // Everything journalled by the edit (a rename and a new system with its root) lies before
    // the undo mark.
    const auto actions = PendingActions(project.Document);
    // The records that built the three systems in the setup are no longer in the journal, and the
    // two dropped systems leave no record. Only the rename to "Tasks" and the two records for
    // "Places" remain.
    ASSERT_EQ(actions.size(), 3u);
    EXPECT_EQ(actions[0].Type, RENAME);
    EXPECT_EQ(actions[1].Type, ADD_CATSYS);
    EXPECT_EQ(actions[2].Type, ADD_CAT);
    EXPECT_EQ(project.Document.UndoMark, project.Document.PendingSize());
    EXPECT_TRUE(project.Document.CatStates.size() <= 1u);
}

TEST(EditCatSystems, AnIndexUsedTwiceOrOutOfRangeMakesANewSystem) {
    ThreeSystems project;
    // Index 0 is already used by the first entry, and 7 lies outside 0 to 2. Both entries are
    // treated like added ones, so the session gets their roots in slots 1 and 2.
    project.Document.EditCatSystems(
        {Existing(0, "Projects"), Existing(0, "Again"), Existing(7, "Nowhere")});
    ASSERT_EQ(project.Document.CatSystems.size(), 3u);
    EXPECT_EQ(project.Document.CatSystems[1]->GetRoot()->GetName(), "Again");
    EXPECT_EQ(project.Session->Categories[0], project.Children[0]);
    EXPECT_EQ(project.Session->Categories[1], project.Document.CatSystems[1]->GetRoot());
    EXPECT_EQ(project.Session->Categories[2], project.Document.CatSystems[2]->GetRoot());
}

TEST(EditCatSystems, UsersIndexNamesAFlaggedSystemOfTheEditedListOrNone) {
    // The project starts with "Users" (index 2) as its users system.
    struct Case {
        const char* Label;
        std::vector<CatSysDescr> Systems;
        int32_t Expected;
    };
    // The index before the edit is 2. Kept unchanged it would lie behind the end of the list in
    // the first case, and in the second it would name a system that has lost its flag. -1 also
    // shows that the getter does not fall back to the last system here.
    const Case cases[] = {
        {"users system dropped", {Existing(0, "Projects"), Existing(1, "Activities")}, -1},
        {"users flag taken off",
         {Existing(0, "Projects"), Existing(1, "Activities"), Existing(2, "Users")},
         -1},
        {"flag moved to a kept system", {Existing(0, "Projects", true), Existing(1, "Work")}, 0},
        {"flag on a new system", {Added("Team", true), Existing(0, "Projects")}, 0},
        {"users system moved to the front", {Existing(2, "Users", true), Existing(0, "P")}, 0},
    };
    for (const Case& c : cases) {
        // Made anew for each case, since an edit changes the order and number of the systems.
        ThreeSystems project;
        project.Document.EditCatSystems(c.Systems);
        const int32_t index = project.Document.GetUsersCatSysIndex();
        EXPECT_EQ(index, c.Expected) << c.Label;
        if (index >= 0) {
            // Checked before the subscript below, which would otherwise read past the end of the
            // list.
            ASSERT_LT(index, static_cast<int32_t>(project.Document.CatSystems.size())) << c.Label;
            EXPECT_EQ(project.Document.CatSystems[index]->Users, 1) << c.Label;
        }
    }
}

TEST(SafeToLeave, NeedsTheWrittenIndexAndNothingUnsaved) {
    TempFolder settings;
    HalvaneFile document;
    EXPECT_FALSE(document.IsSafeToLeave()) << "without the folder lock nothing is safe";
    document.OpenActiveFolder(settings.Path().string() + "/");
    document.FileName = "/p/project.ppe";
    // Gives the store the same path as the document. Nothing is pending yet, so the document may
    // be left at once.
    document.Pending.Load(document.FileName);
    EXPECT_TRUE(document.IsSafeToLeave());

    document.NewCatSys("Projects", false); // unsaved records, only in memory
    EXPECT_FALSE(document.IsSafeToLeave());
    document.Pending.Save(); // now in the crash backup
    EXPECT_TRUE(document.IsSafeToLeave());
    // The backup holds the earlier records only, so a single further edit makes the answer false
    // again until the next save.
    document.CatSystems[0]->GetRoot()->Rename("Work");
    EXPECT_FALSE(document.IsSafeToLeave());
}

TEST(RunningSession, IsRecordedInTheFolderLockUnderTheFileName) {
    TempFolder settings;
    HalvaneFile document;
    document.OpenActiveFolder(settings.Path().string() + "/");
    document.NewCatSys("Projects", false);
    Period* session = AddSession(document, {document.CatSystems[0]->GetRoot()});
    document.SetRunningSession(session); // no file yet: nothing recorded
    EXPECT_TRUE(document.Active->RunningSessionTable().empty());

    document.FileName = "/p/project.ppe";
    // Repeated because the lock file entry is kept under the file name, which was still empty at
    // the first call.
    document.SetRunningSession(session);
    EXPECT_EQ(document.GetRunningSession(), session);
    EXPECT_EQ(document.Active->RunningSessionOf("/p/project.ppe"), session->Gid);

    // The flag decides whether ReplaceRunningSession acts at all: with false the call leaves the
    // running session alone, with true it clears the session and its entry, and the lookup then
    // gives -1.
    document.EditedWasRunning = false;
    document.ReplaceRunningSession(nullptr); // not the running one: nothing changes
    EXPECT_EQ(document.GetRunningSession(), session);
    document.EditedWasRunning = true;
    document.ReplaceRunningSession(nullptr);
    EXPECT_EQ(document.GetRunningSession(), nullptr);
    EXPECT_EQ(document.Active->RunningSessionOf("/p/project.ppe"), -1);
}

TEST(AppendRecord, AddsToThePendingStoreAndNotifiesTheViews) {
    // Declared before the document, so it is destroyed after it and the document never holds a
    // view that is already gone.
    struct Counter : view {
        void Update(doc*) override { ++Updates; }
        void DocDestroyed(doc*) override {}
        int Updates = 0;
    } counter;
    HalvaneFile document;
    document.Views.AttachView(&counter);
    const int32_t before = document.PendingSize();
    VorMem rename(RENAME);
    rename.AddInt(5, REFGID);
    rename.AddString("x", NAME);
    document.AppendRecord(rename);
    // The length word of a record counts the whole record, itself included, so the store grows by
    // exactly that number.
    EXPECT_EQ(document.PendingSize(), before + static_cast<int32_t>(rename.LengthWord()));
    EXPECT_EQ(counter.Updates, 1);
    EXPECT_FALSE(document.Pending.IsSaved());
    document.Views.DetachView(&counter);
}

TEST(RemoveBooked, DestroyedItemsLeaveTheUndoMemoriesOfDeletedCategories) {
    HalvaneFile document;
    CatSys* system = document.NewCatSys("Projects", false);
    Category* root = system->GetRoot();
    auto* kept = new Period(&document);
    auto* gone = new Period(&document);
    auto* task = new Plan(&document);
    // The lists are filled by hand as if the root had been deleted with these items in it.
    // Destroying an item has to take it out of them, or an undo would bring back a dangling
    // pointer.
    document.SessionsByCategory[root] = {kept, gone};
    document.TasksByCategory[root] = {task};
    delete gone;
    delete task;
    EXPECT_EQ(document.SessionsByCategory[root], (std::vector<Period*>{kept}));
    EXPECT_TRUE(document.TasksByCategory[root].empty());
    // The session was never put into the document's list, so the test deletes it itself.
    delete kept;
}

TEST(CategoryChildren, StandGreatestNameFirstIgnoringCaseAndFollowRenames) {
    HalvaneFile document;
    Category* root = document.NewCatSys("Projects", false)->GetRoot();
    // "Alpha" and "ALPHA" are equal once case is ignored, so the id has to order them. '_' is
    // 0x5F, above 'Z' at 0x5A but below 'a' at 0x61, so "_under" shows which way the letters are
    // folded.
    for (const char* name : {"beta", "Alpha", "_under", "gamma", "ALPHA"})
        root->CreateChild(name);
    std::vector<std::string> names;
    for (Category* child : root->Children())
        names.push_back(child->GetName());
    // '_' sorts above the letters once they are folded to upper case; equal names are shown lower
    // object id first, so the list, which runs the other way, has the higher one first.
    ASSERT_EQ(names.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 3),
              (std::vector<std::string>{"_under", "gamma", "beta"}));
    EXPECT_GT(root->Children()[3]->Gid, root->Children()[4]->Gid);

    // "beta" is third behind "_under" and "gamma". As "zeta" it sorts between those two, so the
    // rename has to move it to index 1 without a new child being added.
    Category* beta = root->Children()[2];
    beta->Rename("zeta");
    EXPECT_EQ(root->Children()[1], beta);
    // The rename keeps the name the category had before it as the newest entry.
    EXPECT_EQ(document.CatStates.back().Name, "beta");
}
