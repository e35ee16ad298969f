// Undo of unsaved edits: each action taken back gives the document and the pending store back
// as they were before it, the question names the action, and records that do not fit the
// model, or have no undo snapshot, are refused without harm.
#include "document/CatSys.h"
#include "document/Category.h"
#include "document/HalvaneFile.h"
#include "document/Period.h"
#include "document/Plan.h"
#include "document/VorMem.h"
#include "document/VorMemWalker.h"
#include "platform/core/ByteOrder.h"
#include "platform/core/Exception.h"
#include "platform/core/File.h"
#include "tests/document/CountingView.h"
#include "tests/document/DocumentDump.h"
#include "tests/document/JournalBytes.h"
#include "tests/document/ProjectFiles.h"
#include "tests/document/QuestionQueue.h"
#include "tests/document/TestLanguage.h"
#include "tests/support/FailingFile.h"
#include "tests/support/FrozenClock.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

using namespace journal;

namespace {

// Midnight at the start of the day; the fractions added to it are times of day. 0.25 is 06:00, and
// the sample's clock stands at 0.5, noon, after all its session times.
const TDateTime Today = EncodeDate(2024, 3, 5);

// The raw bytes of the pending records. The string is built with an explicit length, so zero bytes
// inside the records are kept and two stores are equal only when they match byte for byte.
std::string Store(HalvaneFile& document) {
    const Block& bytes = document.Pending.Data();
    return std::string(bytes.Data(), bytes.Length());
}

// Clients (A/B/D, C) and Users (Ann, Bob), with saved sessions and tasks filed in them: one
// stopped session in A/B/D, one in C, one running session in A/B that is the running session,
// a task in A/B and one in C. Nothing is pending; a view counts the notifications.
struct Sample {
    // The order of the last steps matters. The journal is emptied only after the sessions and
    // tasks exist, so undo finds none of them, and the view is attached at the very end, so it
    // counts no notification from the setup.
    Sample() : Clock(Today + 0.5), Tree({"Clients", "Users"}, {}) {
        UseTestLanguage();
        At(Tree.System(0), "A/B/D");
        At(Tree.System(0), "C");
        At(Tree.System(1), "Ann");
        At(Tree.System(1), "Bob");
        Stopped = AddSession("A/B/D", "Ann", Today + 0.25, Today + 0.3);
        AddSession("C", "Bob", Today + 0.1, Today + 0.2);
        // The first session added with stop 0, so AddSession also makes it the running session.
        // Later ones added while it runs do not take its place.
        Running = AddSession("A/B", "Ann", Today + 0.4, 0);
        TaskInB = AddTask("A/B", "Ann", "write");
        AddTask("C", "Bob", "call");
        Document().ResetJournal();
        Document().fullCalc();
        Document().Views.AttachView(&Views);
    }
    // Views is declared after Tree and is therefore destroyed first. Without detaching, the
    // document would for a moment still hold a pointer to a view that is gone.
    ~Sample() { Document().Views.DetachView(&Views); }

    HalvaneFile& Document() { return Tree.Document; }
    Category* Client(const std::string& path) { return At(Tree.System(0), path); }
    Category* User(const std::string& path) { return At(Tree.System(1), path); }

    // A stopped session, or a running one (stop 0) that becomes the running session.
    Period* AddSession(const std::string& client, const std::string& user, TDateTime start,
                       TDateTime stop) {
        auto* session = new Period(&Document());
        session->Start = start;
        // A stop of 0 means still running, so Stop is not called. The session becomes the running
        // one only if there is none yet, and this is settled before AddSession is called.
        if (stop != 0)
            session->Stop(stop);
        else if (!Document().GetRunningSession())
            Document().SetRunningSession(session);
        // One category per system in system order: index 0 is the client, index 1 the user. Tests
        // rely on this when they read Categories[0].
        session->Categories = {Client(client), User(user)};
        Document().AddSession(session);
        return session;
    }
    Plan* AddTask(const std::string& client, const std::string& user, const std::string& text) {
        auto* task = new Plan(&Document());
        task->ExtraText = text;
        task->Categories = {Client(client), User(user)};
        Document().AddTask(task);
        return task;
    }

    // The clock comes before the project, so it is already frozen when the project is built and
    // outlives it on destruction.
    FrozenClock Clock;
    Project Tree;
    CountingView Views;
    Period* Stopped = nullptr;
    Period* Running = nullptr;
    Plan* TaskInB = nullptr;
};

} // namespace

TEST(Undo, TakesBackEveryKindOfActionAfterAQuestionThatNamesIt) {
    // Act must write exactly one pending record, as the test takes back one action only. Name is
    // the text that the question shows after "Last change: ".
    struct Case {
        const char* Label;
        std::function<void(Sample&)> Act;
        std::string Name;
    };
    const std::vector<Case> cases = {
        {"add a category", [](Sample& s) { s.Client("A")->AddSubcategory("E"); }, "add category"},
        {"add a live session", [](Sample& s) { s.AddSession("C", "Bob", Today + 0.45, 0); },
         "add session"},
        {"add a session by hand",
         [](Sample& s) { s.AddSession("A/B/D", "Bob", Today - 1, Today - 0.9); }, "add session"},
        {"add a task", [](Sample& s) { s.AddTask("A/B/D", "Ann", "new"); }, "add task"},
        {"move a category", [](Sample& s) { s.Client("A/B")->MoveTo(s.Client("C")); },
         "move category"},
        {"rename a category", [](Sample& s) { s.Client("A/B")->Rename("Zulu"); },
         "rename category"},
        {"link a file", [](Sample& s) { s.Client("C")->SetRelatedFile("/home/ann/c.txt"); },
         "link"},
        {"stop the running session", [](Sample& s) { s.Document().EditSession(s.Running); },
         "edit session"},
        {"move the running session",
         [](Sample& s) {
             s.Document().MoveSessionCategory(s.Running, s.Tree.System(0), s.Client("C"));
         },
         "edit session"},
        {"change a session's times",
         [](Sample& s) { s.Stopped->SetStop(Today + 0.2, Today + 0.35); }, "edit session"},
        {"complete a task", [](Sample& s) { s.Document().SetTaskState(s.TaskInB, PlanDone); },
         "edit task"},
        {"change a task's priority", [](Sample& s) { s.Document().SetTaskPriority(s.TaskInB, 1); },
         "edit task"},
        {"move a task",
         [](Sample& s) {
             s.Document().ReplaceTaskCategory(s.TaskInB, s.Tree.System(1), s.User("Bob"));
         },
         "edit task"},
        {"change a task's due date", [](Sample& s) { s.TaskInB->SetDueDate(Today + 3); },
         "edit task"},
        {"delete a category with sessions and tasks below it",
         [](Sample& s) { s.Document().DeleteCategory(s.Client("A/B")); }, "delete category B."},
        {"delete the running session", [](Sample& s) { s.Document().DeleteSession(s.Running); },
         "delete session"},
        {"delete a task", [](Sample& s) { s.Document().DeleteTask(s.TaskInB); }, "delete task"},
    };
    // Each case gets a new sample, so nothing left by one action can help or disturb the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        Sample s;
        QuestionQueue questions;
        // Both the model and the store are captured, because undo has two duties: to restore the
        // objects and to remove the record. Either could succeed without the other.
        const std::string before = dump::Document(s.Document());
        const std::string storeBefore = Store(s.Document());
        c.Act(s);
        ASSERT_EQ(PendingActions(s.Document()).size(), 1u);
        // Ensures that the action has a visible effect. Otherwise an undo that did nothing would
        // pass the comparison below.
        ASSERT_NE(dump::Document(s.Document()), before);
        // The action itself may have notified the view. Counting from zero here means that the
        // update expected at the end must come from the undo.
        s.Views.Updates = 0;

        s.Document().UndoLast();

        ASSERT_EQ(questions.Asked.size(), 1u);
        EXPECT_EQ(questions.Asked[0].Text, "Last change: " + c.Name + "\nUndo it?");
        EXPECT_EQ(questions.Asked[0].Caption, "Zorvik");
        EXPECT_EQ(questions.Asked[0].Icon, QuestionIcon::Information);
        EXPECT_EQ(dump::Document(s.Document()), before);
        // Compared as hex, so that a failure shows readable bytes instead of binary data.
        EXPECT_EQ(Hex(Store(s.Document())), Hex(storeBefore));
        EXPECT_FALSE(s.Document().CanUndo());
        EXPECT_GE(s.Views.Updates, 1);
    }
}

namespace {

// Lists the category before its descendants, so a call on a root puts the root first.
void Collect(Category* category, std::vector<Category*>& into) {
    into.push_back(category);
    for (Category* child : category->Children())
        Collect(child, into);
}

// One random action of any kind on the sample, chosen by `random`; each writes one record.
class RandomActions {
public:
    // Holds a reference to the sample, which must outlive this object. The seed determines the
    // generator, so each seed of the test gives its own sequence of draws.
    RandomActions(Sample& sample, uint32_t seed) : S(sample), Random(seed) {}

    // Draws until an action was possible, because a caller counts one new record per call. The
    // loop comes to an end since some kinds, such as adding a category or a task, need nothing but
    // the roots.
    void Act() {
        for (;;) {
            Label.clear();
            if (TryOne())
                return;
        }
    }
    // Names the action carried out last, for failure messages. It is cleared before each attempt,
    // so an attempt that was given up leaves no name behind.
    std::string Label;

private:
    HalvaneFile& Doc() { return S.Document(); }
    // Gives 0 to n - 1. n must not be 0, which is why PickOf handles an empty list itself.
    size_t Pick(size_t n) { return Random() % n; }
    // Works for lists of pointers; an empty list gives null, which the callers test before they
    // use the pick.
    template <class List> typename List::value_type PickOf(const List& items) {
        return items.empty() ? nullptr : items[Pick(items.size())];
    }
    std::vector<Category*> Categories(size_t system) {
        std::vector<Category*> all;
        Collect(Doc().CatSystems[system]->GetRoot(), all);
        return all;
    }
    // All categories except the root, which can be neither moved nor deleted. The result is empty
    // once everything below the root has been deleted, and the pick is then null.
    std::vector<Category*> Branches(size_t system) {
        std::vector<Category*> all = Categories(system);
        std::erase_if(all, [](Category* c) { return !c->HasParent(); });
        return all;
    }
    // The order follows the systems, clients first and users second, as sessions and tasks expect
    // it.
    std::vector<Category*> OnePerSystem() { return {PickOf(Categories(0)), PickOf(Categories(1))}; }
    // Converts minutes to a fraction of a day: 360 minutes give 360 / 1440 = 0.25, six hours.
    TDateTime Minutes(int n) { return n / (24.0 * 60); }

    // Tries one of 17 kinds, 0 to 15 and the default. False means that the drawn kind had no
    // object to work on and nothing was changed, so that Act may simply draw again.
    bool TryOne() {
        const size_t system = Pick(2);
        switch (Pick(17)) {
        case 0:
            Label = "add category";
            // Only five names exist, N0 to N4, so siblings with equal names come up too.
            PickOf(Categories(system))->AddSubcategory("N" + std::to_string(Pick(5)));
            Doc().Views.NotifyViews();
            return true;
        case 1:
            Label = "rename";
            // The root can be renamed as well, and the drawn name may be the one the category
            // already has. The test expects a record even then.
            PickOf(Categories(system))->Rename("R" + std::to_string(Pick(5)));
            return true;
        case 2:
            Label = "link";
            PickOf(Categories(system))->SetRelatedFile("/f" + std::to_string(Pick(5)));
            return true;
        case 3: {
            Category* moved = PickOf(Branches(system));
            Category* target = PickOf(Categories(system));
            int reason = 0;
            // Asked before moving, because a random target can be unsuitable, for instance inside
            // the branch to be moved. A refused move counts as no action and leads to another
            // draw.
            if (!moved || !moved->CanMoveTo(target, reason))
                return false;
            Label = "move category";
            moved->MoveTo(target);
            return true;
        }
        case 4: {
            Category* deleted = PickOf(Branches(system));
            if (!deleted)
                return false;
            Label = "delete category";
            Doc().DeleteCategory(deleted);
            return true;
        }
        case 5: {
            // At most one session is started at a time here, so a start becomes possible again
            // only after the running session was stopped or deleted.
            if (Doc().GetRunningSession())
                return false;
            Label = "start session";
            auto* session = new Period(&Doc());
            // Between 1 and 300 minutes before the current time, so the session has already lasted
            // a while when it is added.
            session->Start = Now() - Minutes(1 + int(Pick(300)));
            session->Categories = OnePerSystem();
            Doc().SetRunningSession(session);
            Doc().AddSession(session);
            return true;
        }
        case 6: {
            Label = "add session by hand";
            auto* session = new Period(&Doc());
            // A start on one of the last 40 days, today included, at any minute, and a length of 1
            // to 600 minutes. A session may thus cross midnight or end later than the clock's
            // present time.
            session->Start = Today - int(Pick(40)) + Minutes(int(Pick(1440)));
            session->Stop(session->Start + Minutes(1 + int(Pick(600))));
            session->Categories = OnePerSystem();
            Doc().AddSession(session);
            return true;
        }
        case 7: {
            Period* running = Doc().GetRunningSession();
            if (!running)
                return false;
            Label = "stop session";
            Doc().EditSession(running);
            return true;
        }
        case 8: {
            Period* session = PickOf(Doc().Sessions);
            if (!session)
                return false;
            Label = "move session";
            Doc().MoveSessionCategory(session, Doc().CatSystems[system],
                                      PickOf(Categories(system)));
            return true;
        }
        case 9: {
            Period* session = PickOf(Doc().Sessions);
            if (!session)
                return false;
            Label = "delete session";
            Doc().DeleteSession(session);
            return true;
        }
        case 10: {
            Period* session = PickOf(Doc().Sessions);
            if (!session)
                return false;
            Label = "change session times";
            // Both ends move outwards by 1 to 60 minutes, so the start stays before the stop and
            // the times really change. A running session has no stop yet, so only its start moves
            // back.
            if (session->Stopped)
                session->SetStop(session->Start - Minutes(1 + int(Pick(60))),
                                 session->StopTime + Minutes(1 + int(Pick(60))));
            else
                session->SetStart(session->Start - Minutes(1 + int(Pick(60))));
            return true;
        }
        case 11: {
            Label = "add task";
            auto* task = new Plan(&Doc());
            // Priorities 1 to 4, and a due date of either 0 or one of the ten days from today on.
            task->Priority = 1 + int(Pick(4));
            task->Due = Pick(2) ? 0 : Today + int(Pick(10));
            task->ExtraText = "t" + std::to_string(Pick(9));
            task->Categories = OnePerSystem();
            Doc().AddTask(task);
            return true;
        }
        case 12: {
            Plan* task = PickOf(Doc().Tasks);
            if (!task)
                return false;
            Label = "complete or reopen task";
            // Switches to the opposite state, so the action is never a change to the state the
            // task already has.
            Doc().SetTaskState(task, task->IsDone() ? PlanToDo : PlanDone);
            return true;
        }
        case 13: {
            Plan* task = PickOf(Doc().Tasks);
            if (!task)
                return false;
            Label = "task priority";
            // The drawn priority may equal the present one; like the other actions it must still
            // add one record.
            Doc().SetTaskPriority(task, 1 + int(Pick(4)));
            return true;
        }
        case 14: {
            Plan* task = PickOf(Doc().Tasks);
            if (!task)
                return false;
            Label = "move task";
            Doc().ReplaceTaskCategory(task, Doc().CatSystems[system], PickOf(Categories(system)));
            return true;
        }
        case 15: {
            Plan* task = PickOf(Doc().Tasks);
            if (!task)
                return false;
            Label = "task text or due date";
            // Both edits work on the task itself, not through the document, and must be recorded
            // and undone just the same.
            if (Pick(2))
                task->SetExtraText("x" + std::to_string(Pick(9)));
            else
                task->SetDueDate(Pick(2) ? 0 : Today + int(Pick(10)));
            return true;
        }
        default: {
            Plan* task = PickOf(Doc().Tasks);
            if (!task)
                return false;
            Label = "delete task";
            Doc().DeleteTask(task);
            return true;
        }
        }
    }

    Sample& S;
    std::mt19937 Random;
};

} // namespace

// Covers combinations that single cases cannot: objects edited several times, then moved, then
// deleted with their branch. The state before each action is stored, and the undos must pass
// through these states in reverse order.
TEST(Undo, AnyActionsUndoneOneByOneGiveBackEachEarlierDocument) {
    for (uint32_t seed = 1; seed <= 60; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Sample s;
        QuestionQueue questions;
        RandomActions actions(s, seed);
        struct Point {
            std::string Label;
            std::string Content;
            std::string Store;
        };
        std::vector<Point> history;
        // Seeds set the length too: seed 1 gives 2 actions, seed 24 gives 25, seed 25 gives 1
        // again.
        const int count = 1 + int(seed % 25);
        for (int i = 0; i < count; ++i) {
            const std::string content = dump::Document(s.Document());
            const std::string store = Store(s.Document());
            // Counted anew before each action, so the check below proves that the action added
            // exactly one record. Two records, or none, would pair the later undos with the wrong
            // stored state.
            const size_t pending = PendingActions(s.Document()).size();
            // One minute passes per action, so actions do not all share one time. The clock stands
            // still during the undos.
            s.Clock.Advance(1.0 / (24 * 60));
            actions.Act();
            history.push_back({actions.Label, content, store});
            ASSERT_EQ(PendingActions(s.Document()).size(), pending + 1) << actions.Label;
        }
        // Last in, first out. After pop_back, history.size() is the number of actions that are
        // still in effect, which is what the message prints.
        while (!history.empty()) {
            const Point expected = history.back();
            history.pop_back();
            ASSERT_TRUE(s.Document().CanUndo());
            s.Document().UndoLast();
            ASSERT_EQ(dump::Document(s.Document()), expected.Content)
                << "undoing " << expected.Label << " after " << history.size() << " actions";
            ASSERT_EQ(Store(s.Document()), expected.Store) << "undoing " << expected.Label;
        }
        EXPECT_FALSE(s.Document().CanUndo());
        // Edits leave a snapshot in one of these stacks and their undo has to use it up. A
        // leftover would be found by a later undo that expects a different one.
        EXPECT_TRUE(s.Document().CatStates.empty());
        EXPECT_TRUE(s.Document().PeriodStates.empty());
        EXPECT_TRUE(s.Document().PlanStates.empty());
    }
}

TEST(Undo, AsksNothingAndChangesNothingWithoutActionsBeyondTheMark) {
    Sample s;
    QuestionQueue questions;
    s.Client("A")->AddSubcategory("E");
    // The record stays in the store; only the mark moves behind it. This distinguishes a document
    // with nothing pending from one whose pending records are not offered.
    s.Document().SetUndoMark(); // as after building a new project
    const std::string content = dump::Document(s.Document());
    const std::string store = Store(s.Document());

    EXPECT_FALSE(s.Document().CanUndo());
    s.Document().UndoLast();

    EXPECT_TRUE(questions.Asked.empty());
    EXPECT_EQ(dump::Document(s.Document()), content);
    EXPECT_EQ(Store(s.Document()), store);
}

TEST(Undo, AnsweringNoLeavesStoreModelAndViewsAlone) {
    Sample s;
    QuestionQueue questions;
    // Deleting a branch with sessions and tasks touches many objects, so an undo that began before
    // the answer came would show in the dump.
    s.Document().DeleteCategory(s.Client("A/B"));
    const std::string content = dump::Document(s.Document());
    const std::string store = Store(s.Document());
    s.Views.Updates = 0;

    // The answer is queued first, because UndoLast asks its question during the call.
    questions.Answer(false);
    s.Document().UndoLast();

    EXPECT_EQ(questions.Asked.size(), 1u);
    EXPECT_EQ(dump::Document(s.Document()), content);
    EXPECT_EQ(Store(s.Document()), store);
    EXPECT_EQ(s.Views.Updates, 0);
    EXPECT_TRUE(s.Document().CanUndo());
}

TEST(Undo, TwoRenamesUndoneInTurnGiveBackTheNameAndPlaceBeforeBoth) {
    Sample s;
    QuestionQueue questions;
    Category* a = s.Client("A");
    // A copy, so it keeps the order of the children from before the renames and does not follow
    // the list as it changes.
    const CatChildList order = s.Client("")->Children();
    a->Rename("Zeta");
    a->Rename("Beta");

    // Each undo restores the name its own rename replaced: the first takes back "Beta" and gives
    // "Zeta", the second gives "A". With the snapshots used in the wrong order, "A" would come
    // first.
    s.Document().UndoLast();
    EXPECT_EQ(a->GetName(), "Zeta");
    s.Document().UndoLast();
    EXPECT_EQ(a->GetName(), "A");
    EXPECT_EQ(s.Client("")->Children(), order);
}

TEST(Undo, TheCreationOfACategoryThatHasASubCategoryIsRefused) {
    Sample s;
    QuestionQueue questions;
    // The only pending record is this creation. Undoing it would remove E, while C, moved below it
    // without a record, still belongs to the tree and would lose its place.
    Category* made = s.Client("")->AddSubcategory("E");
    Category* c = s.Client("C");
    // Put under it by a record that is no longer pending (merged from another copy).
    c->SetParent(made);
    const std::string content = dump::Document(s.Document());
    const std::string store = Store(s.Document());

    // The exception is caught by hand because its message is checked too; a call that returns
    // normally is reported as a failure.
    try {
        s.Document().UndoLast();
        ADD_FAILURE() << "the creation was undone";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message, "Remove in undo, while category has sub-cats.");
    }
    // The refusal has to come before any change, in the model as well as in the store.
    EXPECT_EQ(dump::Document(s.Document()), content);
    EXPECT_EQ(Store(s.Document()), store);
    EXPECT_EQ(c->GetParent(), made);
}

TEST(Undo, AMoveThatCannotGoBackLeavesTheTreeButRemovesTheRecord) {
    Sample s;
    QuestionQueue questions;
    Category* d = s.Client("A/B/D");
    Category* b = s.Client("A/B");
    // The record of this move says that D goes back under B. After the next change B itself lies
    // below D, so going back would close a circle: D under B under D.
    d->MoveTo(s.Client("C"));
    // The former parent now lies below the moved category.
    b->SetParent(d);
    const std::string content = dump::Document(s.Document());

    s.Document().UndoLast();

    EXPECT_EQ(dump::Document(s.Document()), content);
    // The record is gone although the tree could not be restored. If it stayed, each further undo
    // would stop at the same move and earlier actions could not be reached.
    EXPECT_FALSE(s.Document().CanUndo());
    EXPECT_TRUE(PendingActions(s.Document()).empty());
}

TEST(Undo, PassesOverACategorySystemRecordAtTheEnd) {
    Sample s;
    QuestionQueue questions;
    Category* made = s.Client("")->AddSubcategory("E");
    // The id is kept because the object must no longer be used through its pointer after the undo.
    const int32_t madeId = made->Gid;
    VorMem system(ADD_CATSYS);
    system.AddInt(12345, NEWGID);
    // Added directly to the store, so it follows the creation of E there as the last record. Undo
    // has to look past it to find an action it can take back.
    s.Document().Pending.AddRecord(system);

    s.Document().UndoLast();

    EXPECT_EQ(questions.Asked.at(0).Text, "Last change: add category\nUndo it?");
    EXPECT_EQ(s.Document().FindGid(madeId), nullptr);
    // The record passed over must survive, although the one before it was removed: only the bytes
    // of the undone action may leave the store.
    EXPECT_EQ(PendingActions(s.Document()),
              std::vector<std::string>{Action(ADD_CATSYS, {Int(NEWGID, 12345)})});
}

TEST(Undo, UndoingAStopRecordsTheRunningSessionAgainAndDropsTheBackup) {
    TempFolder settings;
    Sample s;
    QuestionQueue questions;
    HalvaneFile& document = s.Document();
    // The folder gives the document its list of running sessions and crash backups, which the
    // sample alone does not set up. The checks below need this document to be its owner.
    document.OpenActiveFolder(settings.Path().string() + "/");
    ASSERT_TRUE(document.Active->IsOwner());
    const AnsiString project = (settings / "work.ppe").string();
    document.FileName = project;
    document.Pending.Load(project);
    // The sample chose the running session before the folder was open and the project had a name.
    // Setting it again now lets it be recorded under this project.
    document.SetRunningSession(s.Running);

    document.EditSession(s.Running);
    // -1 means that no running session is recorded for the project, as must be the case after the
    // stop.
    EXPECT_EQ(document.Active->RunningSessionOf(project), -1);
    // Writes the stop to the crash backup, so that the undo has a backup to drop.
    document.Pending.Save();
    ASSERT_TRUE(document.Pending.IsSaved());

    document.UndoLast();

    // Four places must agree again: the session itself, the document's running session, its set of
    // running sessions and the record in the folder.
    EXPECT_FALSE(s.Running->Stopped);
    EXPECT_EQ(document.GetRunningSession(), s.Running);
    EXPECT_EQ(document.RunningSessions.count(s.Running), 1u);
    EXPECT_EQ(document.Active->RunningSessionOf(project), s.Running->Gid);
    EXPECT_EQ(document.Active->BackupFileOf(project), "")
        << "the crash backup held only the stop that was undone";
}

// A save that found the file busy left the actions in the crash backup; after undo and a crash,
// the next start must not offer what was undone. When the backup cannot be written anew (a full
// disk), it keeps every record still pending that it held and takes what it lacks when there is
// room to write in place.
TEST(Undo, AnUndoneActionNeverComesBackFromTheCrashBackup) {
    // Free has no failing writes, Full lets them all fail, and RoomInPlace only those to .tmp
    // files, so that an existing backup can still be changed where it is.
    enum class Disk { Free, Full, RoomInPlace };
    struct Case {
        const char* Label;
        int Backed;   // tasks in the crash backup
        int Unbacked; // tasks added after it was written
        int Undone;   // the last ones, one by one
        Disk Room;
        int Kept; // tasks the next start finds
    };
    // Take two backed up, two added, one undone. Tasks 0 to 3 exist and 3 is undone, while the
    // backup holds 0 and 1. On a full disk task 2 cannot be added, so 2 are kept; with room in
    // place it can, so 3 are. In the case with four backed up, task 3 must leave the backup even
    // on the full disk.
    const Case cases[] = {
        {"the only action undone", 1, 0, 1, Disk::Free, 0},
        {"the last of two undone", 2, 0, 1, Disk::Free, 1},
        {"both undone one by one", 2, 0, 2, Disk::Free, 0},
        {"full disk, the undone task backed up", 4, 0, 1, Disk::Full, 3},
        {"full disk, the undone task not backed up", 3, 1, 1, Disk::Full, 3},
        {"full disk, tasks between the backup and the undone one", 2, 2, 1, Disk::Full, 2},
        {"room in place only, tasks between the backup and the undone one", 2, 2, 1,
         Disk::RoomInPlace, 3},
    };
    UseTestLanguage();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        projectfiles::Workspace space;
        QuestionQueue questions;
        const std::string file = space.File("p.ppe");
        {
            auto document = space.Document();
            projectfiles::MakeProject(*document);
            document->SaveAs(file);
            // Numbers the tasks across both calls of addTasks, so the texts show in which order
            // they were made and which ones were undone last.
            int made = 0;
            auto addTasks = [&](int count) {
                for (int i = 0; i < count; ++i)
                    projectfiles::AddTask(*document,
                                          {projectfiles::Find(*document, "Acme"),
                                           projectfiles::Find(*document, "Ann", 1)},
                                          "task " + std::to_string(made++));
            };
            addTasks(c.Backed);
            {
                // Another copy is writing the file.
                File holder(file, FileAccess::ReadWrite, FileShare::None,
                            FileCreation::OpenExisting);
                // The other handle shares the file with nobody, so the save cannot open it and
                // throws. The pending tasks are then written to the crash backup, as the next
                // check confirms.
                EXPECT_THROW(document->Save(file), Exception);
            }
            ASSERT_TRUE(document->Pending.IsSaved()) << "the tasks wait in the crash backup";
            // These tasks exist only in memory: the backup was written before them and no further
            // save follows.
            addTasks(c.Unbacked);
            {
                // Writes fail only as long as this object lives, so the limit covers the undos and
                // is lifted before the next start reads the files.
                std::unique_ptr<FailingFile> full;
                if (c.Room != Disk::Free)
                    full = std::make_unique<FailingFile>(c.Room == Disk::Full ? "" : ".tmp", 0);
                for (int i = 0; i < c.Undone; ++i)
                    document->UndoLast();
            }
            if (c.Room != Disk::Free)
                EXPECT_EQ(document->Pending.IsSaved(), c.Kept == made - c.Undone)
                    << "the saved flag says whether the backup holds every pending task";
            // The program crashes here: the document goes without saving or leaving.
        }
        auto next = space.Document();
        // Opening finds the crash backup and asks whether to merge it; the question queue answers
        // yes.
        next->Open(file);
        std::vector<std::string> texts;
        for (const Plan* task : next->Tasks)
            texts.push_back(task->ExtraText);
        // The tasks kept are the earliest ones, in their order: the backup may lose records from
        // its end only, never from the middle.
        std::vector<std::string> expected;
        for (int i = 0; i < c.Kept; ++i)
            expected.push_back("task " + std::to_string(i));
        EXPECT_EQ(texts, expected);
    }
}

// A merge moves the file size the pending records follow: a crash backup written before it
// follows the old size and holds the records as they were. An undo on a full disk afterwards
// takes back only what was made since, which that backup cannot hold, so the backup stays as it
// was, byte for byte, and the next start finds all it held and nothing undone.
TEST(Undo, AnUndoOnAFullDiskAfterAMergeKeepsTheBackupWrittenBefore) {
    // The three ways in which the pending records come to follow another file size than the
    // backup: a save that merged but could not append, an opening that merged after another copy
    // had saved, and an opening that found part of the backup already in the file.
    enum class Move { SaveMergedAndFailed, OpenMergedBackup, OpenDroppedRecordsInFile };
    struct Case {
        const char* Label;
        Move How;
        int Undone; // of the tasks added after the merge, all on the full disk
        // The texts expected at the next start. They never include the tasks D0 and D1, which are
        // made and undone on the full disk.
        std::set<std::string> Kept;
    };
    const Case cases[] = {
        {"a save merged another copy's records and failed",
         Move::SaveMergedAndFailed,
         1,
         {"A", "B", "other"}},
        {"the same, two added and both undone", Move::SaveMergedAndFailed, 2, {"A", "B", "other"}},
        {"the open merged the backup after another copy saved",
         Move::OpenMergedBackup,
         1,
         {"A", "B", "other"}},
        {"the open dropped backup records already in the file",
         Move::OpenDroppedRecordsInFile,
         1,
         {"A", "B"}},
    };
    UseTestLanguage();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        projectfiles::Workspace space;
        QuestionQueue questions; // Yes: merge the backup, take back the action
        const std::string file = space.File("p.ppe");
        auto roots = [](HalvaneFile& document) { return projectfiles::Roots(document); };
        // Lets a second document add the task "other" and save it, so the project file grows while
        // A and B wait in the backup of the first.
        auto otherCopySaves = [&] {
            // Without the settings folder: the first copy keeps the crash backups.
            auto other = std::make_unique<HalvaneFile>();
            other->Open(file);
            projectfiles::AddTask(*other, roots(*other), "other");
            other->Save(file);
        };
        auto document = space.Document();
        projectfiles::MakeProject(*document);
        document->SaveAs(file);
        projectfiles::AddTask(*document, roots(*document), "A");
        projectfiles::AddTask(*document, roots(*document), "B");
        {
            // Another copy is writing the file: A and B wait in the crash backup.
            File holder(file, FileAccess::ReadWrite, FileShare::None, FileCreation::OpenExisting);
            EXPECT_THROW(document->Save(file), Exception);
        }
        ASSERT_TRUE(document->Pending.IsSaved());
        // Asked for now, since the first document, and its folder with it, is gone in two of the
        // three cases before the file is read.
        const std::string backupFile = document->Active->BackupFileOf(file);
        if (c.How == Move::OpenDroppedRecordsInFile) {
            // A kill after an append had written A, before the file was cut back.
            const std::string pending(document->Pending.Payload(), document->Pending.PayloadSize());
            // A record begins with its own length in four bytes, that field included, so cutting
            // the payload at this length gives exactly the record of task A.
            const std::string recordA =
                pending.substr(0, ByteReader(pending.data(), 4).ReadUInt32());
            File project(file, FileAccess::Write, FileShare::None, FileCreation::OpenExisting);
            // Placed at the end of the file, where a save appends. The file then holds A while the
            // backup still holds A and B, and the next opening must not add A twice.
            project.Seek(project.Size());
            project.WriteAll(recordA);
        }
        // The other copy saves only after A and B were backed up. The save on the full disk below
        // then has foreign records to merge first.
        if (c.How == Move::SaveMergedAndFailed)
            otherCopySaves();
        if (c.How != Move::SaveMergedAndFailed) {
            // The program crashes; the next start merges its backup.
            document.reset();
            // Between the crash and the next start, so the backup still refers to the file as it
            // was before the other copy's records.
            if (c.How == Move::OpenMergedBackup)
                otherCopySaves();
            document = space.Document();
            document->Open(file);
            ASSERT_EQ(document->Tasks.size(), c.Kept.size());
        }
        // Read before the disk is full and before the later tasks are made, as the state the
        // backup must keep.
        const std::string backupBefore = projectfiles::Bytes(backupFile);
        {
            FailingFile full("", 0);
            if (c.How == Move::SaveMergedAndFailed) {
                // The merge happens in memory and succeeds; only the append fails. The pending
                // records now follow the larger file, the backup on disk still the smaller one.
                EXPECT_THROW(document->Save(file), Exception);
                ASSERT_EQ(document->Tasks.size(), 3u) << "merged before the append failed";
            }
            // All of them are made before the first is undone, so with two the first undo leaves a
            // record pending that the backup does not hold.
            for (int i = 0; i < c.Undone; ++i)
                projectfiles::AddTask(*document, roots(*document), "D" + std::to_string(i));
            for (int i = 0; i < c.Undone; ++i)
                document->UndoLast();
        }
        EXPECT_EQ(projectfiles::Bytes(backupFile), backupBefore);
        // The program crashes again.
        document.reset();
        auto next = space.Document();
        next->Open(file);
        std::set<std::string> texts;
        for (const Plan* task : next->Tasks)
            texts.insert(task->ExtraText);
        EXPECT_EQ(texts, c.Kept);
        // The set above hides duplicates, so the number is compared as well: a record replayed
        // from both the file and the backup would give the same texts but one task more.
        EXPECT_EQ(next->Tasks.size(), c.Kept.size()) << "every task once";
    }
}

TEST(Undo, UndoingTheStopOfAnotherRunningSessionKeepsTheRunningOne) {
    Sample s;
    QuestionQueue questions;
    // The sample already has a running session, so this one runs beside it without replacing it.
    Period* second = s.AddSession("C", "Ann", Today + 0.45, 0);
    s.Document().EditSession(second);

    s.Document().UndoLast();

    // The undo lets the second session run again but must not make it the running session, which
    // it was not before its stop.
    EXPECT_EQ(s.Document().GetRunningSession(), s.Running);
    EXPECT_EQ(s.Document().RunningSessions, (std::set<Period*>{s.Running, second}));
}

// Records merged from a crash backup, or put back by a save's merge, have no undo snapshots.
TEST(Undo, RecordsWithoutSnapshotsAreNeverUndoneFromAnEmptyStack) {
    Sample s;
    QuestionQueue questions;
    HalvaneFile& document = s.Document();
    // One edit for each of the three snapshot stacks: a category, a session and a task.
    s.Client("A/B")->Rename("Renamed");
    document.EditSession(s.Running);
    document.SetTaskPriority(s.TaskInB, 1);
    // Emptying the stacks by hand gives the state after a merge: records are pending, but there is
    // nothing to restore the old values from.
    document.CatStates.clear();
    document.PeriodStates.clear();
    document.PlanStates.clear();
    const std::string store = Store(document);

    // Without the mark moved past them, the last one is refused and stays.
    EXPECT_THROW(document.UndoLast(), Exception);
    EXPECT_EQ(Store(document), store);
    EXPECT_EQ(s.TaskInB->Priority, 1);

    // The opening and the save move the mark past them: nothing is offered.
    document.SetUndoMark();
    EXPECT_FALSE(document.CanUndo());
    // Drops any question from the refused attempt, so that the check below sees only what the next
    // call asks.
    questions.Asked.clear();
    document.UndoLast();
    EXPECT_TRUE(questions.Asked.empty());

    // A later edit with its snapshot is undone as usual.
    document.SetTaskPriority(s.TaskInB, 3);
    document.UndoLast();
    // The priority returns to 1, the value before this last edit, and not to the one before the
    // edit without a snapshot.
    EXPECT_EQ(s.TaskInB->Priority, 1);
    EXPECT_FALSE(document.CanUndo());
}

TEST(Undo, ReversingEverythingForAMergeKeepsTheRecordsAndNeedsNoSnapshot) {
    Sample s;
    HalvaneFile& document = s.Document();
    // The pointers are fetched before the edits, because the paths no longer lead to these
    // categories once they are moved, renamed and deleted.
    Category* a = s.Client("A");
    Category* b = s.Client("A/B");
    Category* d = s.Client("A/B/D");
    // Only the ids of the new category and the new session are checked later, because reversing
    // their creation removes the objects themselves.
    const int32_t madeId = s.Client("C")->AddSubcategory("E")->Gid;
    Period* added = s.AddSession("C", "Bob", Today - 2, Today - 1.9);
    const int32_t addedId = added->Gid;
    d->MoveTo(s.Client("C"));
    b->Rename("Renamed");
    document.DeleteTask(s.TaskInB);
    // D has already moved to C, so it is not in the deleted branch. It can return to B only after
    // this deletion was reversed, so the records have to be taken from the last to the first.
    document.DeleteCategory(a);
    document.SetTaskPriority(document.Tasks.front(), 1);
    document.CatStates.clear();
    document.PlanStates.clear();
    const std::string store = Store(document);

    VorMemWalker root(document.Pending);
    document.UndoAllPending(root);

    // Unlike UndoLast, this reversal leaves the store untouched, since a merge replays the same
    // records afterwards.
    EXPECT_EQ(Store(document), store) << "every record stays for the replay";
    EXPECT_EQ(document.FindGid(madeId), nullptr);
    EXPECT_EQ(document.FindGid(addedId), nullptr);
    EXPECT_EQ(d->GetParent(), b);
    EXPECT_FALSE(a->IsDeleted());
    // A and C. E was made under C and never counted here, so 2 means that A is back exactly once.
    EXPECT_EQ(a->GetParent()->Children().size(), 2u);
    EXPECT_EQ(s.Running->Categories[0], b) << "references of the deleted branch";
    EXPECT_FALSE(s.TaskInB->IsDeleted());
    // Objects taken back from deletion must also leave this list; otherwise a later purge would
    // remove objects that are in use again.
    EXPECT_TRUE(document.DeletedObjects.empty());
    // Edits that only set values are left for the replay to set again.
    EXPECT_EQ(b->GetName(), "Renamed");
}

TEST(Undo, RecordsThatDoNotFitTheModelAreRefusedAndKept) {
    struct Case {
        const char* Label;
        std::function<VorMem(Sample&)> Record;
    };
    // The records lack a needed field, name an id that is unknown, or name an object of the wrong
    // kind or state. Each must be recognised before anything is changed.
    const std::vector<Case> cases = {
        {"a move without the moved category",
         [](Sample& s) {
             VorMem r(MOVE_CAT);
             r.AddInt(s.Client("A")->Gid, SRCREFGID);
             return r;
         }},
        {"a deletion without its object", [](Sample&) { return VorMem(DELVOR); }},
        {"a deletion of a session that is not deleted",
         [](Sample& s) {
             VorMem r(DELVOR);
             r.AddInt(s.Running->Gid, REFGID);
             return r;
         }},
        {"an id nobody holds",
         [](Sample&) {
             VorMem r(RENAME);
             r.AddInt(77, REFGID);
             r.AddString("x", NAME);
             return r;
         }},
        {"a rename of a session",
         [](Sample& s) {
             VorMem r(RENAME);
             r.AddInt(s.Running->Gid, REFGID);
             r.AddString("x", NAME);
             return r;
         }},
        {"a task edit of a category",
         [](Sample& s) {
             VorMem r(PLAN_EDIT);
             r.AddInt(s.Client("C")->Gid, REFGID);
             return r;
         }},
        {"an added session without its id", [](Sample&) { return VorMem(ADD_PERIOD); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        Sample s;
        QuestionQueue questions;
        // Written into the store without any edit, so the model does not match it. As the last
        // record it is the one undo tries first.
        s.Document().Pending.AddRecord(c.Record(s));
        const std::string content = dump::Document(s.Document());
        const std::string store = Store(s.Document());

        // The refusal is checked through the user's command and through the step for records,
        // since the second can be called without the first.
        EXPECT_THROW(s.Document().UndoLast(), Exception);
        int32_t count = 1;
        uint32_t erased = 0;
        VorMemWalker root(s.Document().Pending);
        EXPECT_THROW(s.Document().UndoRecord(root, count, erased), Exception);

        // Compared after both attempts, so neither may have changed an object or shortened the
        // store before it threw.
        EXPECT_EQ(dump::Document(s.Document()), content);
        EXPECT_EQ(Store(s.Document()), store);
    }
}

// A save whose append fails after its merge keeps the records pending, while the merge has
// already purged the objects they deleted. The next save's merge must still get through them.
TEST(Undo, ReversingEverythingPassesOverObjectsAnEarlierMergePurged) {
    Sample s;
    HalvaneFile& document = s.Document();
    const int32_t madeId = s.Client("C")->AddSubcategory("E")->Gid;
    document.DeleteSession(s.Stopped);
    document.DeleteTask(s.TaskInB);
    // Removes the deleted session and task for good, while the records of their deletion stay
    // pending and now name ids that nobody holds.
    document.PurgeDeleted();
    const std::string store = Store(document);

    VorMemWalker root(document.Pending);
    // An unknown id makes UndoLast throw, as the test before shows, but here it must be passed
    // over. An exception would stop the merge, and with it every further save.
    EXPECT_NO_THROW(document.UndoAllPending(root));

    EXPECT_EQ(Store(document), store);
    // The records before the purged objects are still reversed: the creation of E, the earliest of
    // them, is taken back.
    EXPECT_EQ(document.FindGid(madeId), nullptr);
    // The sample has three sessions. The purged one does not return, so two remain.
    EXPECT_EQ(document.Sessions.size(), 2u);
}
