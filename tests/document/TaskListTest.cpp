// The task list: its order by every column, keeping one changed task in place, and the task
// edits with the journal action each writes and the views they notify.
#include "document/CatSys.h"
#include "document/Category.h"
#include "document/HalvaneFile.h"
#include "document/Plan.h"
#include "document/TaskOrder.h"
#include "document/VorMem.h"
#include "platform/core/Random.h"
#include "tests/document/CountingView.h"
#include "tests/document/JournalBytes.h"
#include "tests/document/QuestionQueue.h"
#include "tests/document/TestLanguage.h"
#include "tests/support/FrozenClock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

using namespace journal;

namespace {

// A TDateTime counts days, so Today + 0.5 is noon, 1.0 / 24 is one hour and Today - 1 is the day
// before.
const TDateTime Today = EncodeDate(2024, 3, 5);

// The tests fill these fields by position in braces, so their order is part of every call:
// {PlanToDo, 1, 10, "b", 7, "A", "Bob"} relies on it.
struct TaskFields {
    int32_t State = PlanToDo;
    int32_t Priority = 4;
    // Zero stands for no due date, which the due column sorts behind every real date.
    TDateTime Due = 0;
    std::string Text;
    // Zero leaves AddTime as the Plan constructor set it.
    TDateTime Added = 0;
    std::string Client; // path below the Clients root; "" for the root
    std::string User;   // path below the Users root; "" for the root
};

// Two systems, Clients (A/B, C) and Users (Ann, Bob), nothing pending, the clock frozen.
struct TaskList : ::testing::Test {
    // Clock is declared before Tree and therefore starts first, so the document is already built
    // under the frozen time.
    TaskList() : Clock(Today + 0.5), Tree({"Clients", "Users"}, {}) {
        UseTestLanguage();
        At(Tree.System(0), "A/B");
        At(Tree.System(0), "C");
        At(Tree.System(1), "Ann");
        At(Tree.System(1), "Bob");
        // Attached after the categories are in place, so that setting them up cannot reach the
        // counter.
        Document().Views.AttachView(&Views);
    }
    // Views is the last member and so is destroyed before Tree; without the detach the document
    // would still hold a pointer to it while being torn down.
    ~TaskList() override { Document().Views.DetachView(&Views); }

    HalvaneFile& Document() { return Tree.Document; }
    Category* Client(const std::string& path) { return At(Tree.System(0), path); }
    Category* User(const std::string& path) { return At(Tree.System(1), path); }

    // A task built from `fields`, not yet in the document.
    Plan* Make(const TaskFields& fields) {
        auto* task = new Plan(&Document());
        task->State = fields.State;
        task->Priority = fields.Priority;
        task->Due = fields.Due;
        task->ExtraText = fields.Text;
        if (fields.Added != 0)
            task->AddTime = fields.Added;
        // The position in Categories is the index of the system: 0 for Clients, 1 for Users. An
        // empty path gives the root.
        task->Categories = {Client(fields.Client), User(fields.User)};
        return task;
    }
    // Goes through AddTask, so it also writes an action and may notify the view. Tests that count
    // updates therefore set Views.Updates back to 0 after their setup.
    Plan* Add(const TaskFields& fields) {
        Plan* task = Make(fields);
        Document().AddTask(task);
        return task;
    }
    // Needs at least one pending action, since back() on an empty list is undefined.
    std::string LastAction() { return PendingActions(Document()).back(); }

    FrozenClock Clock;
    Project Tree;
    CountingView Views;
};

// Returns a copy, so an order taken before a sort can be compared with the list after it.
std::vector<Plan*> Listed(const HalvaneFile& document) {
    return {document.VisibleTasks.begin(), document.VisibleTasks.end()};
}

// The list as groups of tasks the column finds equal, in the order the groups appear; fails
// when a group's tasks are not next to each other.
std::vector<std::set<int>> Groups(const std::vector<Plan*>& list, const std::vector<Plan*>& tasks,
                                  const std::vector<std::set<int>>& expected) {
    // Turns pointers into positions in `tasks`, so a failure prints small numbers. Each listed
    // task has to come from `tasks`, because a lookup of an unknown pointer would give 0.
    std::map<const Plan*, int> index;
    for (size_t i = 0; i < tasks.size(); ++i)
        index[tasks[i]] = static_cast<int>(i);
    std::vector<std::set<int>> groups;
    size_t at = 0;
    // The list is cut by the sizes of the expected groups, with `at` running on from one group to
    // the next. For {{4}, {1}, {3}, {2, 5}} the fourth set takes the fourth and fifth listed tasks
    // in either order, so ties may fall either way. A list that is too short gives smaller groups,
    // and the comparison fails.
    for (const std::set<int>& group : expected) {
        std::set<int> found;
        for (size_t i = 0; i < group.size() && at < list.size(); ++i, ++at)
            found.insert(index[list[at]]);
        groups.push_back(found);
    }
    return groups;
}

} // namespace

// Seven tasks whose values give each column ties and distinct values.
//  #  state prio due text    added  client  user
//  0  todo  4    -   "beta"  1      A       Ann
//  1  done  1    10  "Zeta"  2      A/B     Bob
//  2  todo  1    20  "alpha" 3      C       Ann
//  3  todo  1    10  "alph"  4      root    Bob
//  4  done  4    -   ""      5      C       Ann
//  5  todo  2    10  "alpha" 6      A/B     root
//  6  todo  1    10  "b"     7      A       Bob
TEST_F(TaskList, SortsByEveryColumnInBothDirections) {
    // The index here is the number used in the expected groups. The dates 10 and 20 and the added
    // times 1 to 7 are plain day numbers, as only their order counts.
    const std::vector<TaskFields> fields = {
        {PlanToDo, 4, 0, "beta", 1, "A", "Ann"},   {PlanDone, 1, 10, "Zeta", 2, "A/B", "Bob"},
        {PlanToDo, 1, 20, "alpha", 3, "C", "Ann"}, {PlanToDo, 1, 10, "alph", 4, "", "Bob"},
        {PlanDone, 4, 0, "", 5, "C", "Ann"},       {PlanToDo, 2, 10, "alpha", 6, "A/B", ""},
        {PlanToDo, 1, 10, "b", 7, "A", "Bob"},
    };
    std::vector<Plan*> tasks;
    for (const TaskFields& f : fields)
        tasks.push_back(Add(f));

    struct Case {
        int Column;
        std::vector<std::set<int>> Ascending; // groups of equal tasks, in ascending order
    };
    // Columns 0 to 3 compare state, priority, text and due date; 4 and 5 compare the category in
    // Clients and in Users. Column -1 combines several fields: tasks 6 and 3 tie on state,
    // priority 1 and due date 10, so the later added 6 leads; 2 follows with due date 20, then 5
    // and 0 by priority. The done tasks 1 and 4 come last, although 1 has priority 1.
    const Case cases[] = {
        // to do first, then priority, then due date (none last), then the latest added
        {-1, {{6}, {3}, {2}, {5}, {0}, {1}, {4}}},
        {0, {{0, 2, 3, 5, 6}, {1, 4}}},
        {1, {{1, 2, 3, 6}, {5}, {0, 4}}},
        // bytes: the empty text, upper case before lower case, a prefix before the longer text
        {2, {{4}, {1}, {3}, {2, 5}, {6}, {0}}},
        {3, {{1, 3, 5, 6}, {2}, {0, 4}}},
        // the root first, an ancestor before its descendants, names ascending
        {4, {{3}, {0, 6}, {1, 5}, {2, 4}}},
        {5, {{5}, {0, 2, 4}, {1, 3, 6}}},
    };
    for (const Case& c : cases) {
        for (bool descending : {false, true}) {
            SCOPED_TRACE("column " + std::to_string(c.Column) +
                         (descending ? " descending" : " ascending"));
            // Setting the two fields does not sort by itself; SortTasks has to follow. Each pass
            // starts from the order the previous one left.
            Document().TaskSortColumn = c.Column;
            Document().TaskSortDescending = descending;
            Document().SortTasks();
            std::vector<std::set<int>> expected = c.Ascending;
            // Descending turns the whole order round, including the special places: tasks without
            // a due date then come first, and so do the done tasks in column -1.
            if (descending)
                std::reverse(expected.begin(), expected.end());
            EXPECT_EQ(Groups(Listed(Document()), tasks, expected), expected);
        }
    }
}

// The standard sorting algorithms require a strict weak order and have undefined behaviour without
// one, so the comparison is tried on every pair and triple of the five tasks.
TEST_F(TaskList, OrderIsStrictWeakInEveryColumnAndDirection) {
    // The first two tasks agree in every field, which gives a tie even in column -1, where several
    // fields are compared.
    const std::vector<TaskFields> fields = {
        {PlanToDo, 4, 0, "x", 1, "A", "Ann"},   {PlanToDo, 4, 0, "x", 1, "A", "Ann"},
        {PlanDone, 1, 3, "X", 2, "A/B", "Bob"}, {PlanToDo, 2, 3, "", 2, "", ""},
        {PlanToDo, 2, 0, "xy", 3, "C", "Bob"},
    };
    std::vector<Plan*> tasks;
    for (const TaskFields& f : fields)
        tasks.push_back(Add(f));
    // The range takes in column -1, the six real columns 0 to 5, and columns with nothing to
    // compare on both sides: -2, 6 and 7.
    for (int column = -2; column <= 7; ++column) {
        for (bool descending : {false, true}) {
            SCOPED_TRACE("column " + std::to_string(column) + (descending ? " desc" : " asc"));
            const TaskOrder order(column, descending, &Document());
            for (const Plan* a : tasks) {
                // A task never comes before itself; a comparison built on <= would fail here.
                EXPECT_FALSE(order(a, a));
                for (const Plan* b : tasks) {
                    EXPECT_FALSE(order(a, b) && order(b, a));
                    // Incomparability is transitive: a task equal to two others leaves them equal.
                    for (const Plan* c : tasks) {
                        if (!order(a, b) && !order(b, a) && !order(b, c) && !order(c, b)) {
                            EXPECT_FALSE(order(a, c) || order(c, a));
                        }
                    }
                }
            }
        }
    }
}

TEST_F(TaskList, AColumnBeyondTheSystemsKeepsThePreviousOrderInBothDirections) {
    // Texts run from f down to a, so sorting by text reverses the order of adding, and the
    // priorities then read 2 3 4 2 3 4. Falling back to priority or to the order of adding would
    // show at once.
    for (int i = 0; i < 6; ++i)
        Add({PlanToDo, 4 - i % 3, 0, std::string(1, char('f' - i)), 0, "A", "Ann"});
    Document().TaskSortColumn = 2;
    Document().SortTasks();
    const std::vector<Plan*> byText = Listed(Document());
    // With two systems the last real column is 5, so 6 is the first one beyond. There all tasks
    // are equal, and they have to stay as they were, also when descending: turning the list round
    // would be wrong.
    for (int column : {6, 99, -5}) {
        for (bool descending : {false, true}) {
            SCOPED_TRACE(column);
            Document().TaskSortColumn = column;
            Document().TaskSortDescending = descending;
            Document().SortTasks();
            EXPECT_EQ(Listed(Document()), byText);
        }
    }
}

TEST_F(TaskList, AChangedTaskMovesInFrontOfTheTasksEqualToIt) {
    Document().TaskSortColumn = 1;
    // Each case starts from priorities 1 1 2 3 4 4 listed in that order.
    std::vector<Plan*> tasks;
    for (int priority : {1, 1, 2, 3, 4, 4})
        tasks.push_back(Add({PlanToDo, priority, 0, "", 0, "A", "Ann"}));

    // Moved is an index into `tasks`, and Priority is the value it gets.
    struct Case {
        const char* Label;
        int Moved;
        int Priority;
        std::vector<int> Expected; // positions of the original tasks
    };
    // In the third case task 2 gets priority 3 and now equals task 3, its neighbour. Its place is
    // in front of that one, where it already stands, so the list does not change.
    const Case cases[] = {
        {"raised from 4 to 1: backward past 2 to 4, in front of the 1s", 5, 1, {5, 0, 1, 2, 3, 4}},
        {"lowered from 1 to 4: forward past 1 to 3, in front of the 4s", 0, 4, {1, 2, 3, 0, 4, 5}},
        {"lowered from 2 to 3: in front of the 3", 2, 3, {0, 1, 2, 3, 4, 5}},
        {"unchanged priority stays", 3, 3, {0, 1, 2, 3, 4, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        // Undoes the change of the previous case by writing the field directly, without a journal
        // action.
        for (size_t i = 0; i < tasks.size(); ++i)
            tasks[i]->Priority = std::vector<int>{1, 1, 2, 3, 4, 4}[i];
        // Sets the starting order by hand: earlier cases have moved tasks, and Add chooses its own
        // place among equal ones.
        Document().VisibleTasks.assign(tasks.begin(), tasks.end());
        Document().SetTaskPriority(tasks[c.Moved], c.Priority);
        const auto found = std::find(Document().VisibleTasks.begin(), Document().VisibleTasks.end(),
                                     tasks[c.Moved]);
        // ResortTask takes a position, not a task, and comes after the change: it moves this one
        // task, while the others are already in order among themselves.
        Document().ResortTask(static_cast<int>(found - Document().VisibleTasks.begin()));
        std::vector<Plan*> expected;
        for (int i : c.Expected)
            expected.push_back(tasks[i]);
        EXPECT_EQ(Listed(Document()), expected);
    }
}

TEST_F(TaskList, ResortingEachChangedTaskKeepsTheListSortedForEveryColumn) {
    // The fixed seed makes a failure repeatable, and the trace and step number tell where it
    // happened. The generator runs on across columns and directions, so each combination gets
    // different tasks and edits.
    std::mt19937 random(20240305);
    for (int column = -1; column <= 5; ++column) {
        for (bool descending : {false, true}) {
            SCOPED_TRACE("column " + std::to_string(column) + (descending ? " desc" : " asc"));
            // A fresh project for each combination, so that no task or edit carries over from the
            // one before.
            Project tree({"Clients", "Users"}, {"A/B", "C"});
            HalvaneFile& document = tree.Document;
            document.TaskSortColumn = column;
            document.TaskSortDescending = descending;
            // Set before the tasks are added, so that completing one has to take it off the list
            // in the steps below.
            document.HideCompletedTasks = true;
            const std::vector<std::string> paths = {"", "A", "A/B", "C"};
            std::vector<Plan*> tasks;
            for (int i = 0; i < 25; ++i) {
                auto* task = new Plan(&document);
                // The ranges are narrow on purpose of ties: with 25 tasks and four priorities, at
                // least seven share one.
                task->Priority = 1 + int(random() % 4);
                task->Due = random() % 3 ? 0 : Today + int(random() % 4);
                task->ExtraText = std::string(1 + random() % 2, char('a' + random() % 3));
                task->AddTime = Today - int(random() % 5);
                task->Categories = {At(tree.System(0), paths[random() % 4]),
                                    At(tree.System(1), paths[random() % 4])};
                document.AddTask(task);
                tasks.push_back(task);
            }
            const TaskOrder order(column, descending, &document);
            for (int step = 0; step < 200; ++step) {
                Plan* task = tasks[random() % tasks.size()];
                // Priority and state change through the document, due date and text by writing the
                // field. In both cases the ResortTask call below has to bring the list back in
                // order.
                switch (random() % 4) {
                case 0:
                    document.SetTaskPriority(task, 1 + int(random() % 4));
                    break;
                case 1:
                    document.SetTaskState(task, task->IsDone() ? PlanToDo : PlanDone);
                    break;
                case 2:
                    task->Due = random() % 2 ? 0 : Today + int(random() % 4);
                    break;
                default:
                    task->ExtraText = std::string(1, char('a' + random() % 3));
                    break;
                }
                auto& list = document.VisibleTasks;
                const auto found = std::find(list.begin(), list.end(), task);
                // A done task is not listed, and reopening it does not bring it back without a
                // rebuild. There is then no position to pass on, and the list only gets shorter
                // over the 200 steps.
                if (found != list.end())
                    document.ResortTask(static_cast<int>(found - list.begin()));
                // Stops at the first failure, because the next step counts on a sorted list.
                ASSERT_TRUE(std::is_sorted(list.begin(), list.end(), order)) << "step " << step;
                // A set drops duplicates, so equal sizes mean that no move has listed a task
                // twice.
                ASSERT_EQ(std::set<Plan*>(list.begin(), list.end()).size(), list.size());
                for (Plan* listed : list)
                    ASSERT_FALSE(listed->IsDone()) << "a hidden done task stayed listed";
            }
        }
    }
}

TEST_F(TaskList, AddingATaskRecordsItAndListsItInPlace) {
    Document().TaskSortColumn = 1;
    Plan* urgent = Add({PlanToDo, 1, 0, "", 0, "A", "Ann"});
    Plan* later = Add({PlanToDo, 3, 0, "", 0, "C", "Bob"});
    Views.Updates = 0;

    // Priority 2 belongs between the 1 and the 3 already listed. The added time lies a day back,
    // so the action must carry the task's own time and not the clock's.
    Plan* middle = Make({PlanToDo, 2, Today + 2, "Call back", Today - 1, "A/B", "Ann"});
    Document().AddTask(middle);

    // The bytes are compared as a whole, so the order of the fields counts as well as their
    // values. The two REFGID entries follow the order of the systems.
    EXPECT_EQ(
        Hex(LastAction()),
        Hex(Action(ADD_PLAN, {Int(NEWGID, middle->Gid), Int(PLAN_STATE, 0), Int(PLAN_PRIOR, 2),
                              Time(PLAN_START, Today - 1), Text(PLAN_TEXT, "Call back"),
                              Time(PLAN_BEFORE, Today + 2), Int(REFGID, Client("A/B")->Gid),
                              Int(REFGID, User("Ann")->Gid)})));
    EXPECT_EQ(Document().Tasks.back(), middle);
    EXPECT_EQ(Listed(Document()), (std::vector<Plan*>{urgent, middle, later}));
    EXPECT_EQ(Client("A/B")->OpenTasks.count(middle), 1u);
    EXPECT_EQ(User("Ann")->OpenTasks.count(middle), 1u);
    EXPECT_EQ(Views.Updates, 1);
}

TEST_F(TaskList, ATaskTheFilterHidesIsRecordedButNeitherListedNorAnnounced) {
    // Selecting C hides everything filed under A. The counter is reset afterwards, so only the new
    // task could raise it.
    Tree.System(0)->SelectCategory(Client("C"));
    Views.Updates = 0;
    const size_t actions = PendingActions(Document()).size();

    Plan* task = Add({PlanToDo, 4, 0, "elsewhere", 0, "A", "Ann"});

    EXPECT_EQ(PendingActions(Document()).size(), actions + 1);
    EXPECT_EQ(Document().Tasks.back(), task);
    EXPECT_TRUE(Document().VisibleTasks.empty());
    EXPECT_EQ(Views.Updates, 0);
}

TEST_F(TaskList, ANewTaskCountsTheRunningSessionsItCovers) {
    // The session gets a start at 6:00 and no stop, which makes it a running one at the frozen
    // noon.
    auto addRunning = [&](const std::string& client, const std::string& user) {
        auto* session = new Period(&Document());
        session->Start = Today + 0.25;
        session->Categories = {Client(client), User(user)};
        Document().AddSession(session);
    };
    addRunning("A/B", "Ann");
    addRunning("A", "Bob");
    addRunning("C", "Ann");

    // A task covers a session when, in each system, the session's category is the task's own or
    // lies below it. A with the Users root covers A/B, Ann and A, Bob; the Clients root with Ann
    // covers A/B, Ann and C, Ann. A/B with Bob matches each session in one system at most, which
    // is not enough.
    EXPECT_EQ(Add({PlanToDo, 4, 0, "", 0, "A", ""})->RunningCount, 2);
    EXPECT_EQ(Add({PlanToDo, 4, 0, "", 0, "", "Ann"})->RunningCount, 2);
    EXPECT_EQ(Add({PlanToDo, 4, 0, "", 0, "A/B", "Bob"})->RunningCount, 0);
}

TEST_F(TaskList, CompletingAndReopeningRecordsTheStateAndTheFinishTime) {
    Plan* task = Add({PlanToDo, 4, 0, "", 0, "A", "Ann"});
    Views.Updates = 0;

    Document().SetTaskState(task, PlanDone);
    const TDateTime firstFinish = Clock.At();
    EXPECT_EQ(Hex(LastAction()),
              Hex(Action(PLAN_EDIT, {Int(REFGID, task->Gid), Int(PLAN_STATE, PlanDone),
                                     Time(PLAN_STOP, firstFinish)})));
    EXPECT_EQ(task->Finish, firstFinish);
    EXPECT_EQ(Client("A")->OpenTasks.count(task), 0u);
    EXPECT_EQ(Views.Updates, 1);

    // Moves on an hour, so that an old finish time can be told from a new one.
    Clock.Advance(1.0 / 24);
    Document().SetTaskState(task, PlanToDo);
    // Reopening writes the state alone, with no PLAN_STOP field.
    EXPECT_EQ(Hex(LastAction()),
              Hex(Action(PLAN_EDIT, {Int(REFGID, task->Gid), Int(PLAN_STATE, PlanToDo)})));
    EXPECT_EQ(task->Finish, firstFinish) << "reopening keeps the old finish time";
    EXPECT_EQ(Client("A")->OpenTasks.count(task), 1u);

    Clock.Advance(1.0 / 24);
    Document().SetTaskState(task, PlanDone);
    EXPECT_EQ(task->Finish, Clock.At()) << "completing again sets a new finish time";
    EXPECT_EQ(Document().PlanStates.size(), 3u) << "one undo snapshot per change";
}

TEST_F(TaskList, CompletingAsksFirstAndOnlyYesChangesTheTask) {
    QuestionQueue questions;
    Plan* task = Add({PlanToDo, 4, 0, "Call back", 0, "A/B", "Ann"});
    const size_t actions = PendingActions(Document()).size();

    // Queues one No for the next question. The later calls run without a queued answer and count
    // as Yes.
    questions.Answer(false);
    EXPECT_FALSE(Document().SetTaskCompleted(task));
    ASSERT_EQ(questions.Asked.size(), 1u);
    // The task is named by its text and the last name of each category path, so A/B appears as B.
    EXPECT_EQ(questions.Asked[0].Text, "Done: Call back, B, Ann?");
    EXPECT_EQ(questions.Asked[0].Caption, "Task");
    EXPECT_EQ(questions.Asked[0].Icon, QuestionIcon::Question);
    EXPECT_FALSE(task->IsDone());
    EXPECT_EQ(PendingActions(Document()).size(), actions);

    EXPECT_TRUE(Document().SetTaskCompleted(task));
    EXPECT_TRUE(task->IsDone());
    EXPECT_EQ(PendingActions(Document()).size(), actions + 1);

    // The same call works both ways: for a done task it asks about opening it again.
    EXPECT_TRUE(Document().SetTaskCompleted(task));
    EXPECT_EQ(questions.Asked.back().Text, "Open again: Call back, B, Ann?");
    EXPECT_FALSE(task->IsDone());
}

TEST_F(TaskList, CompletingMovesTheTaskToItsPlace) {
    QuestionQueue questions;
    Document().TaskSortColumn = -1;
    Plan* first = Add({PlanToDo, 1, 0, "", 0, "A", "Ann"});
    Plan* second = Add({PlanToDo, 2, 0, "", 0, "A", "Ann"});
    Plan* third = Add({PlanToDo, 3, 0, "", 0, "A", "Ann"});
    Views.Updates = 0;

    // State outranks priority in column -1, so the task goes behind the open ones although its
    // priority 1 is the highest.
    Document().SetTaskCompleted(first);

    EXPECT_EQ(Listed(Document()), (std::vector<Plan*>{second, third, first}));
    EXPECT_GE(Views.Updates, 1);
}

TEST_F(TaskList, ACompletedTaskLeavesTheListWhileDoneTasksAreHidden) {
    QuestionQueue questions;
    Document().SetHideCompletedTasks(true);
    Plan* task = Add({PlanToDo, 4, 0, "", 0, "A", "Ann"});
    Plan* other = Add({PlanToDo, 4, 0, "", 0, "C", "Bob"});

    // SetTaskCompleted also updates the list, while the bare SetTaskState below leaves a reopened
    // task out of it.
    Document().SetTaskCompleted(task);
    EXPECT_EQ(Listed(Document()), std::vector<Plan*>{other});

    // Reopened from elsewhere: back only at the next rebuild.
    Document().SetTaskState(task, PlanToDo);
    EXPECT_EQ(Listed(Document()), std::vector<Plan*>{other});
    Document().BuildTaskList();
    EXPECT_EQ(Document().VisibleTasks.size(), 2u);
}

TEST_F(TaskList, HidingDoneTasksRebuildsAndAnnouncesOnlyAChange) {
    Plan* done = Add({PlanDone, 4, 0, "", 0, "A", "Ann"});
    Plan* open = Add({PlanToDo, 4, 0, "", 0, "A", "Ann"});
    Views.Updates = 0;

    // Done tasks are shown already, so this call changes nothing and must not notify.
    Document().SetHideCompletedTasks(false);
    EXPECT_EQ(Views.Updates, 0);
    Document().SetHideCompletedTasks(true);
    EXPECT_EQ(Listed(Document()), std::vector<Plan*>{open});
    EXPECT_EQ(Views.Updates, 1);
    Document().SetHideCompletedTasks(false);
    // Compared as sets, since only the presence of both tasks matters here.
    EXPECT_EQ(std::set<Plan*>(Document().VisibleTasks.begin(), Document().VisibleTasks.end()),
              (std::set<Plan*>{done, open}));
}

TEST_F(TaskList, PriorityAndCategoryChangesRecordTheirFields) {
    Plan* task = Add({PlanToDo, 4, 0, "", 0, "A", "Ann"});
    Views.Updates = 0;

    Document().SetTaskPriority(task, 2);
    EXPECT_EQ(task->Priority, 2);
    EXPECT_EQ(Hex(LastAction()),
              Hex(Action(PLAN_EDIT, {Int(REFGID, task->Gid), Int(PLAN_PRIOR, 2)})));
    EXPECT_EQ(Views.Updates, 1);

    Document().ReplaceTaskCategory(task, Tree.System(0), Client("C"));
    EXPECT_EQ(task->Categories[0], Client("C"));
    // The action names the system and the new category; the old category is not part of it.
    EXPECT_EQ(Hex(LastAction()),
              Hex(Action(PLAN_EDIT, {Int(REFGID, task->Gid), Int(SRCREFGID, Tree.System(0)->Gid),
                                     Int(DSTREFGID, Client("C")->Gid)})));
    EXPECT_EQ(Client("A")->OpenTasks.count(task), 0u);
    EXPECT_EQ(Client("C")->OpenTasks.count(task), 1u);
    EXPECT_EQ(Views.Updates, 2);
    EXPECT_EQ(Document().PlanStates.size(), 2u);
}

TEST_F(TaskList, ATaskMovedOutOfTheFilterStaysListedUntilTheNextRebuild) {
    // A selected category includes those below it, so the task in A/B is listed.
    Tree.System(0)->SelectCategory(Client("A"));
    Plan* task = Add({PlanToDo, 4, 0, "", 0, "A/B", "Ann"});

    Document().ReplaceTaskCategory(task, Tree.System(0), Client("C"));
    EXPECT_EQ(Listed(Document()), std::vector<Plan*>{task});
    Document().BuildTaskList();
    EXPECT_TRUE(Document().VisibleTasks.empty());
}

TEST_F(TaskList, ADeletedTaskLeavesEveryListAndIsKeptForUndo) {
    Plan* task = Add({PlanToDo, 4, 0, "", 0, "A", "Ann"});
    Plan* other = Add({PlanToDo, 4, 0, "", 0, "A", "Ann"});
    Views.Updates = 0;

    Document().DeleteTask(task);

    // The action holds only the id of the task. The object itself stays alive among the deleted
    // ones, which is why the checks below may still read it.
    EXPECT_EQ(Hex(LastAction()), Hex(Action(DELVOR, {Int(REFGID, task->Gid)})));
    EXPECT_EQ(Document().Tasks, std::vector<Plan*>{other});
    EXPECT_EQ(Listed(Document()), std::vector<Plan*>{other});
    EXPECT_EQ(Client("A")->OpenTasks.count(task), 0u);
    EXPECT_TRUE(task->IsDeleted());
    EXPECT_EQ(Document().DeletedObjects.count(task), 1u);
    EXPECT_EQ(Views.Updates, 1);
}

TEST_F(TaskList, ARebuiltListIsSortedByTheChosenColumn) {
    for (int priority : {3, 1, 4, 2})
        Add({PlanToDo, priority, 0, "", 0, "A", "Ann"});
    // The tasks were added under another order; the new column takes effect only when
    // BuildTaskList sorts.
    Document().TaskSortColumn = 1;
    Document().TaskSortDescending = true;

    Document().BuildTaskList();

    std::vector<int> priorities;
    for (const Plan* task : Document().VisibleTasks)
        priorities.push_back(task->Priority);
    EXPECT_EQ(priorities, (std::vector<int>{4, 3, 2, 1}));
}
