// Category trees: child order, the record each user operation writes, moves, totals, deletion
// for undo, the texts of the tree and the writers of whole files and exports.
#include "document/Category.h"
#include "document/CatSys.h"
#include "document/HalvaneFile.h"
#include "document/Period.h"
#include "document/Plan.h"
#include "platform/core/Exception.h"
#include "services/core/Block.h"
#include "tests/document/JournalBytes.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <vector>

using namespace journal;

namespace {

// Direct children in stored order, greatest name first, so the expected lists in these tests read
// backwards from what the trees show.
std::vector<std::string> Names(const Category* parent) {
    std::vector<std::string> names;
    for (const Category* child : parent->Children())
        names.push_back(child->GetName());
    return names;
}

// Counts notifications and runs an optional check inside each one.
class CountingView : public view {
public:
    void Update(doc*) override {
        ++Updates;
        if (OnUpdate)
            OnUpdate();
    }
    void DocDestroyed(doc*) override {}
    int Updates = 0;
    std::function<void()> OnUpdate;
};

// Puts the session straight into the document's list and calls nothing here that would add its
// length to a category's totals.
Period* AddSession(HalvaneFile& document, std::vector<Category*> categories) {
    auto* session = new Period(&document);
    session->Categories = std::move(categories);
    document.Sessions.push_back(session);
    return session;
}

// Like AddSession, but the task is also entered with its categories, because deletion and undo
// have to carry it from one category's open tasks to another's.
Plan* AddTask(HalvaneFile& document, std::vector<Category*> categories) {
    auto* task = new Plan(&document);
    task->Categories = std::move(categories);
    document.Tasks.push_back(task);
    for (Category* category : task->Categories)
        category->AddTask(task);
    return task;
}

} // namespace

TEST(CategoryChildOrder, KeepsGreatestNameFirstIgnoringCase) {
    struct Case {
        const char* Label;
        std::vector<std::string> Inserted;
        std::vector<std::string> Expected;
    };
    // In plain byte order D (68) would stand below a (97) and the second row would read c, b, a,
    // D; ignoring case, D comes first. A prefix is the smaller name, so A ends up behind Abc and
    // Ab.
    const std::vector<Case> cases = {
        {"lower case sorts by letter, not by code", {"Alpha", "beta"}, {"beta", "Alpha"}},
        {"inserted in any order", {"b", "D", "a", "c"}, {"D", "c", "b", "a"}},
        {"a prefix sorts below the longer name", {"Ab", "A", "Abc"}, {"Abc", "Ab", "A"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        Project project;
        for (const std::string& name : c.Inserted)
            project.System()->GetRoot()->CreateChild(name);
        EXPECT_EQ(Names(project.System()->GetRoot()), c.Expected);
    }
}

// Twins (same name, one parent; a merge makes them) stand by object id, so their order is the
// same from one open of the project to the next whatever their addresses are.
TEST(CategoryChildOrder, EqualNamesStandByObjectIdAndOnlyARenamedChildMoves) {
    const struct {
        const char* Label;
        std::vector<int32_t> Inserted;
    } cases[] = {
        {"made in the order of their ids", {10, 20, 30}},
        {"made against the order of their ids", {30, 20, 10}},
        {"made in no order", {20, 30, 10}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Label);
        Project project;
        Category* root = project.System()->GetRoot();
        Category* other = root->CreateChild("x");
        std::map<int32_t, Category*> twins;
        const char* const spellings[] = {"same", "SAME", "Same"};
        for (size_t i = 0; i < c.Inserted.size(); ++i) {
            auto* twin = new Category(&project.Document, project.System());
            // The id and the name are both set before the insertion, because InsertChild places
            // the child by them: by name first, by id between equal names.
            project.Document.AssignGid(twin, c.Inserted[i]);
            twin->SetName(spellings[i]);
            root->InsertChild(twin);
            twins[c.Inserted[i]] = twin;
        }
        // Shown from the list's end: "same" before "x", the twins lower id first.
        EXPECT_EQ(root->Children(), (CatChildList{other, twins[30], twins[20], twins[10]}));

        // Renaming to a name that sorts elsewhere moves that child alone.
        other->Rename("a");
        EXPECT_EQ(root->Children(), (CatChildList{twins[30], twins[20], twins[10], other}));
        EXPECT_THROW(root->InsertChild(nullptr), Exception);
    }
}

// Runs the operations one after another on one project and checks that each adds exactly one
// action, byte for byte, and notifies the views as often as stated. The cases depend on their
// order: the move needs B still below A, and the deletion of A comes after B has left it.
TEST(CategoryRecords, EachOperationWritesItsAction) {
    Project project({"Clients"}, {"A/B", "C"});
    Category* root = project.System()->GetRoot();
    Category* a = project["A"];
    Category* b = project["A/B"];
    Category* c = project["C"];
    CountingView observer;
    project.Document.Views.AttachView(&observer);

    struct Case {
        const char* Label;
        std::function<void()> Run;
        // A function, called after Run, since the id of the new category does not exist when the
        // table is built.
        std::function<std::string()> Expected;
        int Notifications;
    };
    Category* added = nullptr;
    const std::vector<Case> cases = {
        {"add subcategory", [&] { added = c->AddSubcategory("New"); },
         [&] {
             return Action(ADD_CAT,
                           {Int(NEWGID, added->Gid), Int(REFGID, c->Gid), Text(NAME, "New")});
         },
         0},
        {"rename", [&] { b->Rename("Bee"); },
         [&] {
             return Action(RENAME, {Int(REFGID, b->Gid), Text(NAME, "Bee")});
         },
         1},
        {"link a file", [&] { a->SetRelatedFile("/home/me/plan.txt"); },
         [&] {
             return Action(LINK_CAT, {Int(REFGID, a->Gid), Text(FILE_NAME, "/home/me/plan.txt")});
         },
         1},
        {"unlink", [&] { a->SetRelatedFile(""); },
         [&] {
             return Action(LINK_CAT, {Int(REFGID, a->Gid), Text(FILE_NAME, "")});
         },
         1},
        {"move", [&] { b->MoveTo(c); },
         [&] {
             return Action(MOVE_CAT,
                           {Int(REFGID, b->Gid), Int(SRCREFGID, a->Gid), Int(DSTREFGID, c->Gid)});
         },
         1},
        {"delete",
         [&] {
             a->Delete();
             project.Document.DeletedObjects.insert(a);
         },
         [&] {
             // The record names the parent as the destination, the category that takes over the
             // references of the deleted one.
             return Action(DELVOR, {Int(REFGID, a->Gid), Int(DSTREFGID, root->Gid)});
         },
         1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Label);
        const size_t before = PendingActions(project.Document).size();
        observer.Updates = 0;
        k.Run();
        const auto actions = PendingActions(project.Document);
        ASSERT_EQ(actions.size(), before + 1);
        EXPECT_EQ(Hex(actions.back()), Hex(k.Expected()));
        EXPECT_EQ(observer.Updates, k.Notifications);
    }
    // The observer lives on the stack and goes before the project does, so the document must not
    // keep its pointer.
    project.Document.Views.DetachView(&observer);
}

TEST(CategoryRecords, RenameAndLinkTakeASnapshotEvenForAnUnchangedValue) {
    Project project({"Clients"}, {"A", "M"});
    Category* a = project["A"];
    a->RelatedFile = "old.txt";
    a->Rename("A");
    a->SetRelatedFile("old.txt");
    // Two operations that change no value still give two snapshots and two records, so undo can
    // take back one snapshot for one record.
    ASSERT_EQ(project.Document.CatStates.size(), 2u);
    EXPECT_EQ(PendingActions(project.Document).size(), 2u);

    a->Rename("Z");
    a->SetRelatedFile("new.txt");
    EXPECT_EQ(Names(project.System()->GetRoot()), (std::vector<std::string>{"Z", "M"}));

    // Undo takes the snapshots from the back: the link first, then the rename, which re-sorts.
    a->RestoreState(project.Document.CatStates.back());
    EXPECT_EQ(a->RelatedFile, "old.txt");
    EXPECT_EQ(a->GetName(), "Z");
    project.Document.CatStates.pop_back();
    a->RestoreState(project.Document.CatStates.back());
    EXPECT_EQ(a->GetName(), "A");
    EXPECT_EQ(Names(project.System()->GetRoot()), (std::vector<std::string>{"M", "A"}));
}

// A deleted category hands its references to its parent, and a root has none. The refusal has to
// come before the record is written, or the journal would keep an action that was never carried
// out.
TEST(CategoryRecords, DeletingARootThrowsAndRecordsNothing) {
    Project project;
    Category* root = project.System()->GetRoot();
    EXPECT_THROW(root->Delete(), Exception);
    EXPECT_THROW(root->MarkDeleted(), Exception);
    EXPECT_TRUE(PendingActions(project.Document).empty());
    EXPECT_FALSE(root->IsDeleted());
}

// Refused are a root, a move onto the present parent, and a move onto the category itself or
// anything below it, which would cut the branch off as a loop.
TEST(CategoryMove, CanMoveToGivesTheReason) {
    Project project({"Clients"}, {"A/B/C", "D"});
    Category* root = project.System()->GetRoot();
    struct Case {
        const char* Label;
        Category* Moved;
        Category* Target;
        bool Allowed;
        int Reason;
    };
    // In the first row D lies below the root, so the subtree rule would refuse the move too; the
    // reason given shows that the root rule takes precedence.
    const std::vector<Case> cases = {
        {"root, even onto a valid target", root, project["D"], false, MoveRefusedRoot},
        {"onto its present parent", project["A/B"], project["A"], false, MoveRefusedSameParent},
        {"onto itself", project["A"], project["A"], false, MoveRefusedIntoOwnSubtree},
        {"below itself", project["A"], project["A/B/C"], false, MoveRefusedIntoOwnSubtree},
        {"to a sibling", project["A"], project["D"], true, -7},
        {"up to the root", project["A/B"], root, true, -7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        // Preset to -7 so that an allowed move can be seen to leave the reason untouched.
        int reason = -7;
        EXPECT_EQ(c.Moved->CanMoveTo(c.Target, reason), c.Allowed);
        EXPECT_EQ(reason, c.Reason);
    }
}

// MoveTo notifies the views before it changes the parent, so a view can still read the old place.
// The callback stores what it saw, since the tree has already changed when MoveTo returns.
TEST(CategoryMove, ViewsSeeTheOldTreeAndTheChildLandsInOrder) {
    Project project({"Clients"}, {"A/m", "B/a", "B/z"});
    Category* moved = project["A/m"];
    Category* b = project["B"];
    CountingView observer;
    bool sawOldParent = false;
    observer.OnUpdate = [&] { sawOldParent = moved->GetParent() == project["A"]; };
    project.Document.Views.AttachView(&observer);
    moved->MoveTo(b);
    project.Document.Views.DetachView(&observer);

    EXPECT_TRUE(sawOldParent);
    EXPECT_EQ(moved->GetParent(), b);
    EXPECT_TRUE(project["A"]->Children().empty());
    EXPECT_EQ(Names(b), (std::vector<std::string>{"z", "m", "a"}));
    // A category as its own parent would close a loop that a walk up the tree could not leave.
    EXPECT_THROW(moved->SetParent(moved), Exception);
}

// A length added to a category is added to its ancestors as well, with finished and running time
// kept apart. A has 0.25 from C plus 0.5 from D, so 0.75 and two sessions; the running 0.125 comes
// from C alone and does not appear in D.
TEST(CategoryTotals, SessionLengthsAndCountsCarryUpTheTree) {
    Project project({"Clients"}, {"A/B/C", "A/D"});
    Category* root = project.System()->GetRoot();
    Category* a = project["A"];
    Category* c = project["A/B/C"];
    Category* d = project["A/D"];
    c->AddFinishedTime(0.25);
    d->AddFinishedTime(0.5);
    c->AddRunningTime(0.125);

    struct Expect {
        const char* Label;
        Category* At;
        double Finished;
        int FinishedCount;
        double Running;
        int RunningCount;
    };
    for (const Expect& e : std::vector<Expect>{{"leaf", c, 0.25, 1, 0.125, 1},
                                               {"sibling", d, 0.5, 1, 0, 0},
                                               {"parent of both", a, 0.75, 2, 0.125, 1},
                                               {"root", root, 0.75, 2, 0.125, 1}}) {
        SCOPED_TRACE(e.Label);
        EXPECT_DOUBLE_EQ(e.At->FinishedTime, e.Finished);
        EXPECT_EQ(e.At->FinishedCount, e.FinishedCount);
        EXPECT_DOUBLE_EQ(e.At->RunningTime, e.Running);
        EXPECT_EQ(e.At->RunningCount, e.RunningCount);
    }

    // Counting a session out again leaves every level as it was.
    c->SubtractFinishedTime(0.25);
    EXPECT_DOUBLE_EQ(root->FinishedTime, 0.5);
    EXPECT_EQ(root->FinishedCount, 1);
    EXPECT_EQ(project["A/B"]->FinishedCount, 0);

    // Clears downwards and subtracts nothing from the ancestors, so the root keeps the session it
    // counted before.
    a->ClearRunningTimes();
    EXPECT_EQ(c->RunningCount, 0);
    EXPECT_EQ(root->RunningCount, 1); // above the cleared subtree
    Plan task(&project.Document);
    d->AddTask(&task);
    // The open tasks go with the totals, so D no longer lists the task on this test's stack.
    a->ClearTotals();
    EXPECT_EQ(d->FinishedCount, 0);
    EXPECT_EQ(d->TaskCount(), 0);
}

// AddTask passes over a finished task. Later changes arrive through TaskStateChanged, which gets
// the new state while the task still holds the old one, and adds the task to the list or takes it
// out.
TEST(CategoryTotals, OpenTasksHoldOnlyTasksThatAreNotDone) {
    Project project({"Clients"}, {"A"});
    Category* a = project["A"];
    Plan open(&project.Document);
    Plan done(&project.Document);
    done.State = PlanDone;
    a->AddTask(&open);
    a->AddTask(&done);
    EXPECT_EQ(a->TaskCount(), 1);
    EXPECT_EQ(a->FirstTask(), &open);

    // Called before the state changes.
    a->TaskStateChanged(&open, PlanDone);
    open.State = PlanDone;
    EXPECT_EQ(a->TaskCount(), 0);
    EXPECT_EQ(a->FirstTask(), nullptr);
    a->TaskStateChanged(&done, PlanToDo);
    done.State = PlanToDo;
    EXPECT_EQ(a->FirstTask(), &done);
    a->RemoveTask(&done);
    EXPECT_EQ(a->TaskCount(), 0);
}

TEST(CategoryTexts, PathLengthAndColumns) {
    Project project({"Clients"}, {"A/B/C"});
    Category* root = project.System()->GetRoot();
    Category* a = project["A"];
    Category* c = project["A/B/C"];
    // A path leaves out the root's name, except for the root itself, which shows its own.
    EXPECT_EQ(root->PathText(), "Clients");
    EXPECT_EQ(a->PathText(), "A");
    EXPECT_EQ(c->PathText(), "A \\ B \\ C");

    // Selecting recalculates the totals from the sessions, so the time is added afterwards.
    project.System()->SelectCategory(project["A/B"]);
    // Times are fractions of a day: 1.5 / 24 is an hour and a half and reads 1:30. It also shows
    // at B, the current category, because it carries up.
    c->AddFinishedTime(1.5 / 24);
    struct Case {
        const char* Label;
        Category* At;
        int Column;
        std::string Text;
    };
    // The time is blank above the current category, while a zero below it is still written as
    // 0:00, as the end of the test shows. The columns are time, running sessions, sessions and
    // open tasks; a number beyond them gives a question mark.
    const std::vector<Case> cases = {
        {"root above the current category has no time", root, 0, ""},
        {"the current category", project["A/B"], 0, "1:30"},
        {"below the current category", c, 0, "1:30"},
        {"running count", c, 1, "0"},
        {"sessions", c, 2, "1"},
        {"open tasks", c, 3, "0"},
        {"unknown column", c, 4, "?"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Label);
        EXPECT_EQ(k.At->ColumnText(k.Column), k.Text);
    }

    // While a session runs the time includes it.
    c->AddRunningTime(0.5 / 24);
    EXPECT_EQ(c->LengthText(), "2:00");
    EXPECT_EQ(c->ColumnText(2), "2");
    project.System()->SelectCategory(project["A/B/C"]);
    project.System()->SelectCategory(root);
    // E is not among the paths the project was made with; the lookup creates it. It has no
    // sessions and lies below the current root, so it reads 0:00 and not blank.
    Category* empty = project["E"];
    EXPECT_EQ(empty->LengthText(), "0:00");
}

// Depth counts the category itself, so the root is 1, but AncestorAtDepth counts from 0 at the
// root. For C, at depth 4, index 3 is C itself and index 4 is past the end, which gives null
// instead of an error.
TEST(CategoryQueries, DepthAncestorsAndSelection) {
    Project project({"Clients"}, {"A/B/C", "D"});
    Category* root = project.System()->GetRoot();
    Category* c = project["A/B/C"];
    EXPECT_EQ(root->Depth(), 1);
    EXPECT_EQ(c->Depth(), 4);
    EXPECT_EQ(c->AncestorAtDepth(0), root);
    EXPECT_EQ(c->AncestorAtDepth(1), project["A"]);
    EXPECT_EQ(c->AncestorAtDepth(3), c);
    EXPECT_EQ(c->AncestorAtDepth(4), nullptr);
    // LevelsBelow is 0 for the category itself and -1 when the other is no ancestor, so a caller
    // has to rule out -1 before using the result as a distance.
    EXPECT_EQ(c->LevelsBelow(c), 0);
    EXPECT_EQ(c->LevelsBelow(project["A"]), 2);
    EXPECT_EQ(c->LevelsBelow(project["D"]), -1);
    EXPECT_TRUE(c->IsDescendantOf(c));
    EXPECT_TRUE(c->IsDescendantOf(root));
    EXPECT_FALSE(project["A"]->IsDescendantOf(c));

    // A category that is already current cannot be selected again: the root is current in a new
    // project and becomes selectable once C has taken its place.
    EXPECT_FALSE(root->CanSelect());
    EXPECT_TRUE(c->CanSelect());
    project.System()->SelectCategory(c);
    EXPECT_TRUE(root->CanSelect());
}

TEST(CatSysSelect, MovesTheSelectedFlagAndNotifiesOnlyOnAChange) {
    Project project({"Clients"}, {"A"});
    CatSys* system = project.System();
    Category* a = project["A"];
    CountingView observer;
    project.Document.Views.AttachView(&observer);
    system->SelectCategory(a);
    system->SelectCategory(a);
    project.Document.Views.DetachView(&observer);
    EXPECT_EQ(observer.Updates, 1);
    EXPECT_EQ(system->CurrentCategory, a);
    EXPECT_TRUE(a->Selected);
    EXPECT_FALSE(system->GetRoot()->Selected);
    EXPECT_EQ(system->GetName(), "Clients");
    // The selection is no part of the journal: choosing a category writes no record.
    EXPECT_TRUE(PendingActions(project.Document).empty());
}

// A and B go together, so what referred to either moves to the root, the nearest category that
// stays; references to C and to the other system are untouched. Undo must bring the session and
// the task of B back to B and not to A, so the original category has to be remembered for them.
TEST(CategoryDelete, ReferencesMoveToTheParentAndUndoPutsThemBack) {
    Project project({"Clients", "Users"}, {"A/B", "C"});
    HalvaneFile& document = project.Document;
    Category* root = project.System()->GetRoot();
    Category* a = project["A"];
    Category* b = project["A/B"];
    Category* user = project.System(1)->GetRoot();
    Period* onA = AddSession(document, {a, user});
    Period* onB = AddSession(document, {b, user});
    Period* elsewhere = AddSession(document, {project["C"], user});
    Plan* task = AddTask(document, {b, user});
    project.System()->StartCategory = b;
    document.TrayCategories = {b, user};
    document.SelectionHistory = {{b, user}, {project["C"], user}};

    a->Delete();
    document.DeletedObjects.insert(a);
    EXPECT_TRUE(a->IsDeleted());
    EXPECT_TRUE(b->IsDeleted());
    EXPECT_EQ(Names(root), (std::vector<std::string>{"C"}));
    EXPECT_EQ(onA->Categories[0], root);
    EXPECT_EQ(onB->Categories[0], root);
    EXPECT_EQ(elsewhere->Categories[0], project["C"]);
    EXPECT_EQ(task->Categories[0], root);
    EXPECT_EQ(root->FirstTask(), task);
    // The three places are treated differently: the start category becomes null, the tray list is
    // emptied as a whole although the user in it still lives, and the history keeps its entries
    // with the root in B's place.
    EXPECT_EQ(project.System()->StartCategory, nullptr);
    EXPECT_TRUE(document.TrayCategories.empty());
    EXPECT_EQ(document.SelectionHistory[0][0], root);
    EXPECT_EQ(document.SelectionHistory[1][0], project["C"]);

    // The category leaves DeletedObjects first; UnmarkDeleted then puts the subtree back in its
    // sorted place and returns the references.
    document.DeletedObjects.erase(a);
    a->UnmarkDeleted();
    EXPECT_FALSE(a->IsDeleted());
    EXPECT_FALSE(b->IsDeleted());
    EXPECT_EQ(Names(root), (std::vector<std::string>{"C", "A"}));
    EXPECT_EQ(onA->Categories[0], a);
    EXPECT_EQ(onB->Categories[0], b);
    EXPECT_EQ(task->Categories[0], b);
    EXPECT_EQ(onB->Categories[1], user);
    // What was noted for undo is gone once it is applied, so a later deletion cannot pick up old
    // entries.
    EXPECT_TRUE(document.SessionsByCategory.empty());
    EXPECT_TRUE(document.TasksByCategory.empty());
}

TEST(CategoryDelete, TheCurrentCategoryNeverStaysInADeletedSubtree) {
    struct Case {
        const char* Label;
        std::string Current;
        std::string Deleted;
        std::string ExpectedCurrent; // "" for the root
    };
    // Deleting the current category itself selects the root, not the parent: with A/B current and
    // deleted, A stays but is not chosen. When an ancestor is deleted instead, the nearest one
    // that stays is taken: with A/B/C current and A/B deleted, that is A.
    const std::vector<Case> cases = {
        {"the current category itself: the root", "A/B", "A/B", ""},
        {"its parent: the nearest ancestor that stays", "A/B/C", "A/B", "A"},
        {"its grandparent", "A/B/C", "A", ""},
        {"a category beside it: unchanged", "A/B", "D", "A/B"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        Project project({"Clients"}, {"A/B/C", "D"});
        HalvaneFile& document = project.Document;
        CatSys* system = project.System();
        Category* current = project[c.Current];
        Category* deleted = project[c.Deleted];
        system->SelectCategory(current);
        deleted->Delete();
        document.DeletedObjects.insert(deleted);
        Category* expected =
            c.ExpectedCurrent.empty() ? system->GetRoot() : project[c.ExpectedCurrent];
        EXPECT_EQ(system->CurrentCategory, expected);
        EXPECT_TRUE(expected->Selected);
        // Freeing the deleted subtree must leave the system pointing at a live category (the
        // sanitizer build catches any use of freed memory here).
        document.PurgeDeleted();
        EXPECT_EQ(system->CurrentCategory->GetName(), expected->GetName());
        EXPECT_EQ(system->CurrentCategory->ColumnText(2), "0");
    }
}

TEST(CategoryDelete, UndoDoesNotMakeTheCategoryCurrentAgain) {
    Project project({"Clients"}, {"A"});
    CatSys* system = project.System();
    Category* a = project["A"];
    system->SelectCategory(a);
    a->MarkDeleted();
    a->UnmarkDeleted();
    // The deletion moved the selection to the root and undo leaves it there, so the flag and
    // CurrentCategory still agree.
    EXPECT_EQ(system->CurrentCategory, system->GetRoot());
    EXPECT_FALSE(a->Selected);
}

// Destroy removes the subtree at once instead of marking it, so nothing is noted for an undo,
// though the session and the selection still move to the root.
TEST(CategoryDestroy, TakesTheSubtreeAndForgetsNothingForUndo) {
    Project project({"Clients"}, {"A/B/C", "D"});
    HalvaneFile& document = project.Document;
    Category* root = project.System()->GetRoot();
    Category* a = project["A"];
    // Read now, because B no longer exists after Destroy.
    const int32_t bGid = project["A/B"]->Gid;
    Period* onC = AddSession(document, {project["A/B/C"]});
    project.System()->SelectCategory(project["A/B/C"]);

    a->Destroy();
    EXPECT_EQ(document.FindGid(bGid), nullptr);
    EXPECT_EQ(onC->Categories[0], root);
    EXPECT_EQ(project.System()->CurrentCategory, root);
    EXPECT_TRUE(document.SessionsByCategory.empty());
    EXPECT_EQ(Names(root), (std::vector<std::string>{"D"}));
    EXPECT_THROW(root->Destroy(), Exception);
}

TEST(CategoryIds, DeletedIdsAndRedirectionCoverTheSubtree) {
    Project project({"Clients"}, {"A/B", "A/C"});
    HalvaneFile& document = project.Document;
    Category* root = project.System()->GetRoot();
    Category* a = project["A"];
    Category* b = project["A/B"];
    Category* c = project["A/C"];

    a->NoteDeletedGids();
    EXPECT_EQ(document.DeletedGids, (std::set<int32_t>{a->Gid, b->Gid, c->Gid}));

    // Each id of the subtree is redirected straight to the root, so B's goes there and not to A,
    // which is disappearing as well. A root has no parent to redirect to and returns false.
    EXPECT_TRUE(a->RedirectGids());
    for (Category* category : {a, b, c})
        EXPECT_EQ(document.GidRedirects.at(category->Gid), root->Gid);
    EXPECT_FALSE(root->RedirectGids());

    a->MarkDeleted();
    struct Case {
        const char* Label;
        uint32_t Record;
        uint32_t Field;
        GidObj* Expected;
    };
    const std::vector<Case> cases = {
        {"a session's category goes to the nearest living ancestor", ADD_PERIOD, REFGID, root},
        {"the moved category of a move has no stand-in", MOVE_CAT, REFGID, nullptr},
        {"nor the linked category of a link", LINK_CAT, REFGID, nullptr},
        {"the target of a move does", MOVE_CAT, DSTREFGID, root},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Label);
        EXPECT_EQ(b->RedirectTarget(k.Record, k.Field), k.Expected);
    }
    EXPECT_EQ(root->RedirectTarget(ADD_PERIOD, REFGID), root);
    a->UnmarkDeleted();
}

// A child's record names its parent by id, so the parent's must come first for a reader that goes
// from front to back. Siblings follow the stored order, which puts C before A, and B comes right
// after its parent A.
TEST(CategoryWriters, WholeFileRecordsPutParentsFirst) {
    Project project({"Clients"}, {"A/B", "C"});
    CatSys* system = project.System();
    Category* root = system->GetRoot();
    Category* a = project["A"];
    Category* b = project["A/B"];
    Category* c = project["C"];
    b->RelatedFile = "b.txt";
    system->Users = 1;

    auto addCat = [](Category* category, int32_t parent, const std::string& file) {
        return Action(ADD_CAT, {Int(NEWGID, category->Gid), Int(REFGID, parent),
                                Text(NAME, category->GetName()), Text(FILE_NAME, file)});
    };
    const std::string systemRecord =
        Action(ADD_CATSYS, {Int(NEWGID, system->Gid), Int(CATSYS_USERS, 1)});

    VorMem whole(VORROOT);
    system->WriteRecords(whole, false);
    EXPECT_EQ(Actions(whole),
              (std::vector<std::string>{systemRecord, addCat(root, system->Gid, ""),
                                        addCat(c, root->Gid, ""), addCat(a, root->Gid, ""),
                                        addCat(b, a->Gid, "b.txt")}));

    system->SelectCategory(a);
    // With -1 the users field is left out of the system's record; with 1 it was written above.
    system->Users = -1;
    VorMem branch(VORROOT);
    // With true the output is limited to the current branch: A with what lies below it, and the
    // root, without which A's record would name an unknown parent. C is left out.
    system->WriteRecords(branch, true);
    EXPECT_EQ(Actions(branch),
              (std::vector<std::string>{Action(ADD_CATSYS, {Int(NEWGID, system->Gid)}),
                                        addCat(root, system->Gid, ""), addCat(a, root->Gid, ""),
                                        addCat(b, a->Gid, "b.txt")}));
}

// The stored order is greatest first, so the export has to turn the children round. Categories
// above the current one appear with their names but without a length, and A/Other, outside the
// branch, does not appear.
TEST(CategoryWriters, XmlHoldsTheCurrentBranchWithNamesAscending) {
    Project project({"Clients"}, {"A/B/C/beta", "A/B/C/Alpha", "A/Other"});
    CatSys* system = project.System();
    Category* root = system->GetRoot();
    Category* c = project["A/B/C"];
    project["A/B/C/beta"]->RelatedFile = "x<y>.txt";
    // Assigned directly, so nothing is sorted again; the new name still belongs before beta. It
    // holds no slash, because the path lookup below splits on it. In element text the quotes stay
    // as they are, while &, < and > become entities.
    project["A/B/C/Alpha"]->Name = "A&B <x> \"q\"";
    system->SelectCategory(c);
    c->AddFinishedTime(1.0 / 24);
    system->Users = 0;

    auto id = [](Category* category) { return std::to_string(category->Gid); };
    const std::string expected =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<zorvik>\r\n<category_trees>\r\n"
        "<category_tree users=\"0\" >\r\n"
        "<category id=\"" +
        id(root) +
        "\">\r\n<name>Clients</name>\r\n"
        "<category id=\"" +
        id(project["A"]) +
        "\">\r\n<name>A</name>\r\n"
        "<category id=\"" +
        id(project["A/B"]) +
        "\">\r\n<name>B</name>\r\n"
        "<category id=\"" +
        id(c) +
        "\">\r\n<name>C</name>\r\n"
        "<length-minutes>1:00</length-minutes>\r\n"
        "<category id=\"" +
        id(project["A/B/C/A&B <x> \"q\""]) +
        "\">\r\n"
        "<name>A&amp;B &lt;x&gt; \"q\"</name>\r\n<length-minutes>0:00</length-minutes>\r\n"
        "</category>\r\n"
        "<category id=\"" +
        id(project["A/B/C/beta"]) +
        "\">\r\n<name>beta</name>\r\n"
        "<length-minutes>0:00</length-minutes>\r\n"
        "<related_file>x&lt;y&gt;.txt</related_file>\r\n"
        "</category>\r\n"
        "</category>\r\n"
        "</category>\r\n</category>\r\n</category>\r\n"
        "</category_tree>\r\n</category_trees>\r\n</zorvik>\r\n";
    EXPECT_EQ(project.Document.ExportXmlText(true), expected);
}

// A missing object, a deleted one and an object of the other kind are reported by the same form of
// message, so a caller gets an exception instead of a null or an object of the wrong type.
TEST(DocumentCategoryLookup, NamesWhatTheProjectDoesNotHold) {
    Project project({"Clients"}, {"A"});
    HalvaneFile& document = project.Document;
    EXPECT_EQ(document.GetCategory(project["A"]->Gid), project["A"]);
    EXPECT_EQ(document.GetCatSys(project.System()->Gid), project.System());

    // Tries upwards until the id is free, so the case does not depend on which ids the project has
    // used.
    int32_t unknown = 12345;
    while (document.FindGid(unknown))
        ++unknown;
    struct Case {
        const char* Label;
        std::function<void()> Lookup;
        std::string Message;
    };
    // Created by the lookup, then marked deleted without being freed, so the object with this id
    // still exists.
    Category* deleted = project["Gone"];
    deleted->MarkDeleted();
    document.DeletedObjects.insert(deleted);
    const int32_t deletedId = deleted->Gid;
    const int32_t systemId = project.System()->Gid;
    const int32_t categoryId = project["A"]->Gid;
    const std::vector<Case> cases = {
        {"unknown id", [&] { document.GetCategory(unknown); },
         "The project refers to category " + std::to_string(unknown) + ", which it does not hold."},
        {"a category deleted and kept for undo", [&] { document.GetCategory(deletedId); },
         "The project refers to category " + std::to_string(deletedId) +
             ", which it does not hold."},
        {"a system where a category belongs", [&] { document.GetCategory(systemId); },
         "The project refers to category " + std::to_string(systemId) +
             ", which it does not hold."},
        {"a category where a system belongs", [&] { document.GetCatSys(categoryId); },
         "The project refers to category system " + std::to_string(categoryId) +
             ", which it does not hold."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        try {
            c.Lookup();
            // ADD_FAILURE does not leave the test, so the remaining rows still run.
            ADD_FAILURE() << "no exception";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message, c.Message);
        }
    }
}

// An item's references live in the item up to three systems and in a pooled block beyond: every
// change reads back as it would from a plain vector, across that border in both directions.
TEST(CategoryRefs, ReadsBackAsAPlainVectorInTheItemAndBeyondIt) {
    // The list never reads the categories: distinct addresses stand for them.
    std::max_align_t places[8];
    std::vector<Category*> pool;
    for (std::max_align_t& place : places)
        pool.push_back(reinterpret_cast<Category*>(&place));
    std::vector<Category*> expected;
    CategoryRefs refs;
    auto same = [&](const char* step) {
        SCOPED_TRACE(step);
        ASSERT_EQ(refs.size(), expected.size());
        EXPECT_TRUE(refs == expected);
        EXPECT_EQ(std::vector<Category*>(refs), expected);
    };
    // Five pushes cross the border: the first three fit in the item, the fourth needs the block.
    for (int i = 0; i < 5; ++i) {
        refs.push_back(pool[static_cast<size_t>(i)]);
        expected.push_back(pool[static_cast<size_t>(i)]);
        same("push");
    }

    // Taken while the references are in the block, so the clear that follows shows whether the two
    // lists share it.
    const CategoryRefs copy = refs;
    refs.clear();
    expected.clear();
    same("clear");
    EXPECT_EQ(copy.size(), 5u) << "a copy keeps its own references";
    refs = std::vector<Category*>{pool[7], pool[2]};
    expected = {pool[7], pool[2]};
    same("assign, back inside the item");
    refs = copy;
    expected = std::vector<Category*>(copy);
    same("copy of a long list");
    refs.pop_back();
    expected.pop_back();
    same("pop");
}
