// Sessions and tasks name a live category in every category system before anything is
// journalled, so a saved project always opens again; files of earlier builds that stored a
// missing category as id -1 open with the item filed at the system's root.
#include "document/VorMem.h"
#include "platform/core/Exception.h"
#include "tests/document/DocumentDump.h"
#include "tests/document/JournalBytes.h"
#include "tests/document/ProjectFiles.h"
#include "tests/document/QuestionQueue.h"
#include "tests/support/FrozenClock.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

using namespace projectfiles;
using journal::Action;
using journal::Int;
using journal::Text;
using journal::Time;

namespace {

// Fixture of a project already on disk with one session and one task, both filed under Acme in the
// first category system and Ann in the second. A test either changes the open document and checks
// what it then holds, or writes a file of its own and opens that.
class CategoryReferences : public testing::Test {
protected:
    void SetUp() override {
        UseFileTexts();
        MakeSavedProject();
    }

    // A saved project with one session and one task; the previous document goes first, so the
    // new one holds the settings folder.
    void MakeSavedProject() {
        Document.reset();
        Document = Space.Document();
        MakeProject(*Document);
        // The references stand one per category system, in the order of CatSystems; Find takes the
        // system's index last and looks in the first system without it. The times count days, so
        // this session lasts a quarter of a day, six hours.
        Session = AddSession(*Document, {Find(*Document, "Acme"), Find(*Document, "Ann", 1)},
                             44999.5, 44999.75);
        Task = AddTask(*Document, {Find(*Document, "Acme"), Find(*Document, "Ann", 1)}, "Invoice");
        Document->SaveAs(Space.File("p.ppe"));
    }

    Workspace Space;
    FrozenClock Clock{2023, 3, 14, 10};
    QuestionQueue Questions;
    std::unique_ptr<HalvaneFile> Document;
    // Both point at objects of Document and are stale after Document.reset() until
    // MakeSavedProject sets them again.
    Period* Session = nullptr;
    Plan* Task = nullptr;
};

} // namespace

// Each attempt must throw and leave the lists and references as they were; then the project is
// saved, opened by a second document and compared as a dump. That comparison catches a refusal
// that comes too late, after a record without a category was already journalled.
TEST_F(CategoryReferences, AnItemWithoutACategoryInSomeSystemIsRefusedAndTheProjectOpens) {
    struct Case {
        const char* Label;
        std::function<void(HalvaneFile&, Period*, Plan*)> Attempt;
    };
    const Case cases[] = {
        {"manual session while the users system has no start category",
         [](HalvaneFile& document, Period*, Plan*) {
             // The first system gets a start category, so only the second can cause the refusal.
             document.CatSystems[0]->StartCategory = Find(document, "Acme");
             document.CatSystems[1]->StartCategory = nullptr;
             document.AddManualSession(45000.25, 45000.5);
         }},
        {"session with a null reference",
         [](HalvaneFile& document, Period*, Plan*) {
             AddSession(document, {Find(document, "Globex"), nullptr}, 45000.25, 45000.5);
         }},
        {"session one reference short",
         [](HalvaneFile& document, Period*, Plan*) {
             AddSession(document, {Find(document, "Globex")}, 45000.25, 45000.5);
         }},
        {"session on a deleted category",
         [](HalvaneFile& document, Period*, Plan*) {
             Category* globex = Find(document, "Globex");
             // Here the document does change before the refusal. The dump is taken after the
             // attempt, so it shows the project without Globex.
             document.DeleteCategory(globex);
             AddSession(document, {globex, Find(document, "Ann", 1)}, 45000.25, 45000.5);
         }},
        {"task with a null reference",
         [](HalvaneFile& document, Period*, Plan*) {
             AddTask(document, {nullptr, Find(document, "Ann", 1)}, "Call");
         }},
        {"session moved to no category",
         [](HalvaneFile& document, Period* session, Plan*) {
             document.MoveSessionCategory(session, document.CatSystems[1], nullptr);
         }},
        {"task moved to no category",
         [](HalvaneFile& document, Period*, Plan* task) {
             document.ReplaceTaskCategory(task, document.CatSystems[0], nullptr);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        // Cases replace start categories or delete Globex, and the end of the loop resets
        // Document, so each one needs a new project.
        MakeSavedProject();
        const size_t sessions = Document->Sessions.size();
        const size_t tasks = Document->Tasks.size();
        // Copies taken before the attempt, so a reference replaced and not put back shows up
        // below.
        const std::vector<Category*> sessionRefs = Session->Categories;
        const std::vector<Category*> taskRefs = Task->Categories;
        EXPECT_THROW(c.Attempt(*Document, Session, Task), Exception);
        EXPECT_EQ(Document->Sessions.size(), sessions);
        EXPECT_EQ(Document->Tasks.size(), tasks);
        EXPECT_EQ(Session->Categories, sessionRefs);
        EXPECT_EQ(Task->Categories, taskRefs);

        Document->Save(Space.File("p.ppe"));
        const std::string saved = dump::Document(*Document);
        Document.reset();
        HalvaneFile reopened;
        ASSERT_NO_THROW(reopened.Open(Space.File("p.ppe")));
        EXPECT_EQ(dump::Document(reopened), saved);
    }
}

TEST_F(CategoryReferences, RefusalAsksForACategoryInTheSystemThatHasNone) {
    Document->CatSystems[0]->StartCategory = Find(*Document, "Acme");
    Document->CatSystems[1]->StartCategory = nullptr;
    // Measured after the start categories are set, so a difference could come only from the
    // refused session.
    const int32_t pending = Document->PendingSize();
    try {
        Document->AddManualSession(45000.25, 45000.5);
        FAIL() << "the session was added";
    } catch (const Exception& refusal) {
        EXPECT_EQ(refusal.Message, "Choose a category in Users first.");
    }
    EXPECT_EQ(Document->PendingSize(), pending) << "nothing was journalled";
}

TEST_F(CategoryReferences, MissingCategoryOfAnEarlierBuildOpensAtTheSystemsRoot) {
    // Ids 1 and 4 are the systems, 2 and 5 their roots, which name the system as parent, and 3 is
    // Acme. An item's category references go by position: the session has Acme and a missing
    // second one, the task a missing first one and the Users root.
    const std::string bytes =
        Action(ADD_CATSYS, {Int(NEWGID, 1), Int(CATSYS_USERS, 0)}) +
        Action(ADD_CAT, {Int(NEWGID, 2), Int(REFGID, 1), Text(NAME, "Clients")}) +
        Action(ADD_CAT, {Int(NEWGID, 3), Int(REFGID, 2), Text(NAME, "Acme")}) +
        Action(ADD_CATSYS, {Int(NEWGID, 4), Int(CATSYS_USERS, 1)}) +
        Action(ADD_CAT, {Int(NEWGID, 5), Int(REFGID, 4), Text(NAME, "Users")}) +
        Action(ADD_PERIOD, {Int(NEWGID, 10), Time(PERIOD_START, 45000.0),
                            Time(PERIOD_STOP, 45000.5), Int(REFGID, 3), Int(REFGID, -1)}) +
        Action(ADD_PLAN, {Int(NEWGID, 11), Int(PLAN_STATE, 0), Int(REFGID, -1), Int(REFGID, 5)});
    Space.Folder.Write("old.ppe", bytes);
    HalvaneFile document;
    ASSERT_NO_THROW(document.Open(Space.File("old.ppe")));
    ASSERT_EQ(document.Sessions.size(), 1u);
    ASSERT_EQ(document.Tasks.size(), 1u);
    EXPECT_EQ(document.Sessions[0]->Categories,
              (std::vector<Category*>{Find(document, "Acme"), document.CatSystems[1]->GetRoot()}));
    // The missing first reference becomes the root Clients; the second, id 5, is the Users root
    // already.
    EXPECT_EQ(document.Tasks[0]->Categories, Roots(document));
    // A missing id of another kind of record is still damage.
    Space.Folder.Write("bad.ppe", bytes + Action(EDIT_PERIOD, {Int(REFGID, 10), Int(SRCREFGID, 4),
                                                               Int(DSTREFGID, -1)}));
    HalvaneFile damaged;
    EXPECT_THROW(damaged.Open(Space.File("bad.ppe")), Exception);
}
