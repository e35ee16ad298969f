// Two copies of the program saving into one project file: what the merge of the other copy's
// records does with deletes, with the categories new sessions receive, with records a failed
// save kept pending, and with failures of any kind while it runs.
#include "document/ActiveVMem.h"
#include "platform/core/Exception.h"
#include "platform/core/File.h"
#include "tests/document/DocumentDump.h"
#include "tests/document/ProjectFiles.h"
#include "tests/document/QuestionQueue.h"
#include "tests/support/FailingFile.h"
#include "tests/support/FrozenClock.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <new>

using namespace projectfiles;

namespace {

// The dump without the running-session choice, which a reopening restores only from the busy
// file of the settings folder's owner.
std::string Content(std::string dump) {
    const size_t from = dump.find("running session ");
    const size_t to = dump.find("; running", from);
    return dump.erase(from, to - from);
}

Period* SessionStarting(HalvaneFile& document, TDateTime start) {
    for (Period* session : document.Sessions)
        if (session->Start == start)
            return session;
    return nullptr;
}

// The path of a category below its root, "" for the root itself.
std::string PathOf(const Category* category) {
    std::string path;
    for (; category && category->GetParent(); category = category->GetParent())
        path = category->GetName() + (path.empty() ? "" : "/" + path);
    return path;
}

constexpr TDateTime OnDesign = 45000.25;
constexpr TDateTime OnGlobex = 44999.5;

class Merge : public testing::Test {
protected:
    void SetUp() override { UseFileTexts(); }

    // Clients (Acme/Design, Globex) and Users (Ann), a session on Design and one on Globex.
    void WriteProject() {
        HalvaneFile document;
        MakeProject(document);
        Category* ann = Find(document, "Ann", 1);
        AddSession(document, {Find(document, "Acme/Design"), ann}, OnDesign, OnDesign + 0.25);
        AddSession(document, {Find(document, "Globex"), ann}, OnGlobex, OnGlobex + 0.25);
        AddTask(document, {Find(document, "Acme/Design"), ann}, "Invoice");
        document.SaveAs(Project());
    }

    std::string Project() const { return Space.File("p.ppe"); }

    std::unique_ptr<HalvaneFile> Opened() const {
        auto document = std::make_unique<HalvaneFile>();
        document->Open(Project());
        return document;
    }

    Workspace Space;
    FrozenClock Clock{2023, 3, 14, 10};
    QuestionQueue Questions;
};

using Edit = std::function<void(HalvaneFile&)>;

// Whatever the order in which two copies save, and whatever the other copy did to a category in
// the meantime, a category one of them deleted is gone after a fresh open, and what was filed
// under it goes where a local delete of it files it.
TEST_F(Merge, DeletesWinWhateverTheOrderOfSavesAndTheOtherCopysEdits) {
    struct Case {
        const char* Label;
        Edit Deleter;
        Edit Other;
        std::vector<std::string> Gone;
        // Where the session first filed on Design ends when the deleter saves first, second.
        std::string DesignSessionAt[2];
        size_t Sessions;
    };
    const Case cases[] = {
        {"the other copy moves the deleted category and deletes its old parent",
         [](HalvaneFile& d) { d.DeleteCategory(Find(d, "Acme/Design")); },
         [](HalvaneFile& d) {
             Find(d, "Acme/Design")->MoveTo(Find(d, "Globex"));
             d.DeleteCategory(Find(d, "Acme"));
         },
         {"Acme", "Acme/Design", "Globex/Design"},
         {"", "Globex"},
         2},
        {"the other copy renames the deleted category and adds and deletes a child",
         [](HalvaneFile& d) { d.DeleteCategory(Find(d, "Acme/Design")); },
         [](HalvaneFile& d) {
             Category* design = Find(d, "Acme/Design");
             design->Rename("Drawing");
             d.DeleteCategory(design->AddSubcategory("Sketch"));
         },
         {"Acme/Design", "Acme/Drawing", "Acme/Sketch", "Sketch"},
         {"Acme", "Acme"},
         2},
        {"the other copy adds a child to the deleted branch and files a session there",
         [](HalvaneFile& d) { d.DeleteCategory(Find(d, "Acme")); },
         [](HalvaneFile& d) {
             Category* logo = Find(d, "Acme/Design")->AddSubcategory("Logo");
             AddSession(d, {logo, Find(d, "Ann", 1)}, 45001.0, 45001.5);
         },
         {"Acme", "Acme/Design", "Acme/Design/Logo", "Logo"},
         {"", ""},
         3},
        {"the other copy moves a category into the deleted branch",
         [](HalvaneFile& d) { d.DeleteCategory(Find(d, "Acme")); },
         [](HalvaneFile& d) { Find(d, "Globex")->MoveTo(Find(d, "Acme/Design")); },
         {"Acme", "Globex", "Acme/Design/Globex"},
         {"", ""},
         2},
        {"the other copy moves a category out of the deleted branch",
         [](HalvaneFile& d) { d.DeleteCategory(Find(d, "Acme")); },
         [](HalvaneFile& d) { Find(d, "Acme/Design")->MoveTo(Find(d, "Globex")); },
         {"Acme", "Acme/Design", "Globex/Design"},
         {"", "Globex"},
         2},
        {"the other copy edits the deleted session",
         [](HalvaneFile& d) { d.DeleteSession(SessionStarting(d, OnDesign)); },
         [](HalvaneFile& d) {
             d.MoveSessionCategory(SessionStarting(d, OnDesign), d.CatSystems[0],
                                   Find(d, "Globex"));
             d.DeleteCategory(Find(d, "Acme"));
         },
         {"Acme"},
         {"-", "-"},
         1},
    };
    for (const Case& c : cases) {
        for (int deleterFirst = 1; deleterFirst >= 0; --deleterFirst) {
            SCOPED_TRACE(std::string(c.Label) +
                         (deleterFirst ? ", deleter first" : ", deleter last"));
            WriteProject();
            auto deleter = Opened();
            auto other = Opened();
            const int32_t designId = Find(*deleter, "Acme/Design")->Gid;
            c.Deleter(*deleter);
            c.Other(*other);
            HalvaneFile& first = deleterFirst ? *deleter : *other;
            HalvaneFile& last = deleterFirst ? *other : *deleter;
            first.Save(Project());
            last.Save(Project());

            auto reopened = Opened();
            EXPECT_EQ(Content(dump::Document(*reopened)), Content(dump::Document(last)));
            for (const std::string& path : c.Gone)
                EXPECT_EQ(Find(*reopened, path), nullptr) << path;
            EXPECT_EQ(reopened->Sessions.size(), c.Sessions);
            const std::string& expected = c.DesignSessionAt[deleterFirst ? 0 : 1];
            Period* session = SessionStarting(*reopened, OnDesign);
            if (expected == "-") {
                EXPECT_EQ(session, nullptr);
            } else {
                ASSERT_NE(session, nullptr);
                EXPECT_EQ(PathOf(session->Categories[0]), expected);
                EXPECT_NE(reopened->FindGid(designId), session->Categories[0]);
            }
            ASSERT_EQ(reopened->Tasks.size(), 1u);
            EXPECT_FALSE(reopened->Tasks[0]->Categories[0]->IsDeleted());
        }
    }
}

// A start category or a tray category that the other copy deleted is gone after the merge, as
// after a local delete: the next session cannot start before the user chose again.
TEST_F(Merge, StartAndTrayCategoriesTheOtherCopyDeletedAreCleared) {
    struct Case {
        const char* Label;
        const char* Deleted;
        size_t System;
        bool ClientsStartKept;
        bool UsersStartKept;
        bool TrayKept;
    };
    const Case cases[] = {
        {"the chosen user", "Ann", 1, true, false, false},
        {"the parent of the start category", "Acme", 0, false, true, false},
        {"the start category itself", "Acme/Design", 0, false, true, false},
        {"an unrelated category", "Globex", 0, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        WriteProject();
        auto mine = Opened();
        auto theirs = Opened();
        Category* design = Find(*mine, "Acme/Design");
        Category* ann = Find(*mine, "Ann", 1);
        mine->CatSystems[0]->StartCategory = design;
        mine->CatSystems[1]->StartCategory = ann;
        mine->TrayCategories = {design, ann};
        const int32_t designId = design->Gid;
        const int32_t annId = ann->Gid;
        theirs->DeleteCategory(Find(*theirs, c.Deleted, c.System));
        theirs->Save(Project());
        AddTask(*mine, Roots(*mine), "mine");
        mine->Save(Project());

        Category* clientsStart = mine->GetStartCategories()[0];
        Category* usersStart = mine->GetStartCategories()[1];
        if (c.ClientsStartKept) {
            ASSERT_NE(clientsStart, nullptr);
            EXPECT_EQ(clientsStart->Gid, designId);
        } else {
            EXPECT_EQ(clientsStart, nullptr);
        }
        if (c.UsersStartKept) {
            ASSERT_NE(usersStart, nullptr);
            EXPECT_EQ(usersStart->Gid, annId);
        } else {
            EXPECT_EQ(usersStart, nullptr);
        }
        EXPECT_EQ(mine->TrayCategories.size(), c.TrayKept ? 2u : 0u);
        for (Category* category : mine->TrayCategories)
            EXPECT_FALSE(category->IsDeleted());
    }
}

// A delete whose append met a full disk after a merge stays pending; when the other copy then
// edits the same session, the next save merges and appends the delete without a complaint.
TEST_F(Merge, DeleteKeptByAFailedAppendMergesWithTheOtherCopysEditOfIt) {
    WriteProject();
    auto mine = Space.Document();
    mine->Open(Project());
    auto theirs = Opened();
    AddTask(*theirs, Roots(*theirs), "theirs");
    theirs->Save(Project());
    mine->DeleteSession(SessionStarting(*mine, OnDesign));
    {
        FailingFile full("p.ppe", 0);
        EXPECT_THROW(mine->Save(Project()), Exception);
    }
    Period* edited = SessionStarting(*theirs, OnDesign);
    theirs->MoveSessionCategory(edited, theirs->CatSystems[0], Find(*theirs, "Globex"));
    theirs->Save(Project());

    mine->Save(Project());
    EXPECT_FALSE(mine->IsModified());
    auto reopened = Opened();
    EXPECT_EQ(SessionStarting(*reopened, OnDesign), nullptr);
    EXPECT_EQ(reopened->Sessions.size(), 1u);
    EXPECT_EQ(Content(dump::Document(*reopened)), Content(dump::Document(*mine)));
}

// Failures that are not the program's own exception type.
int32_t DrawsBeforeFailure = -1;
int32_t FailingOnceDraw() {
    if (DrawsBeforeFailure == 0) {
        DrawsBeforeFailure = -1;
        throw std::bad_alloc();
    }
    if (DrawsBeforeFailure > 0)
        --DrawsBeforeFailure;
    static int32_t next = 5000;
    return (next += 3) * 2;
}

// Any failure while merging or saving, of whatever type, leaves the document as it was before
// the save, keeps the records pending and writes them to the crash backup.
TEST_F(Merge, EveryKindOfFailureRestoresTheDocumentAndWritesTheCrashBackup) {
    struct Case {
        const char* Label;
        std::string FileName;
        // What the other copy leaves in the file before our save.
        std::function<void(const std::string& project)> Foreign;
        std::function<void()> Arm;
        std::function<void()> Disarm;
    };
    const auto addCategories = [this](const std::string& project) {
        HalvaneFile theirs;
        theirs.Open(project);
        Find(theirs, "Globex")->AddSubcategory("Initech");
        Find(theirs, "Acme")->AddSubcategory("Umbrella");
        theirs.Save(project);
    };
    // A copy that died while appending; the disk fails the file the cut bytes would be moved to.
    std::unique_ptr<FailingFile> failingDisk;
    const auto tornTail = [](const std::string& project) {
        std::ofstream(project, std::ios::binary | std::ios::app)
            << std::string("\x40\x00\x00\x00\x07\x00\x00\x01\x01\x02", 10);
    };
    const Case cases[] = {
        {"out of memory while the other copy's records are replayed", "p.ppe", addCategories,
         [] {
             DrawsBeforeFailure = 1;
             HalvaneFile::SetGidDraw(FailingOnceDraw);
         },
         [] { HalvaneFile::SetGidDraw(nullptr); }},
        {"a file system error before the merge", "p.ppe", tornTail,
         [&] { failingDisk = std::make_unique<FailingFile>("p.ppe.torn", 0, EIO); },
         [&] { failingDisk.reset(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        WriteProject();
        const std::string project = Space.File(c.FileName);
        if (project != Project())
            std::filesystem::rename(Project(), project);
        auto mine = Space.Document();
        mine->Open(project);
        const std::string saved = Bytes(project);
        c.Foreign(project);
        Find(*mine, "Acme")->Rename("Acme Inc");
        AddSession(*mine, Roots(*mine), 45002.0, 45002.5);
        const std::string before = dump::Document(*mine);
        const AnsiString pending(mine->Pending.Payload(), mine->Pending.PayloadSize());
        const std::string file = Bytes(project);

        c.Arm();
        bool failed = false;
        try {
            mine->Save(project);
        } catch (...) {
            failed = true;
        }
        c.Disarm();
        EXPECT_TRUE(failed);
        EXPECT_EQ(dump::Document(*mine), before);
        EXPECT_EQ(AnsiString(mine->Pending.Payload(), mine->Pending.PayloadSize()), pending);
        EXPECT_EQ(Bytes(project), file);
        const std::string backup = mine->Active->BackupFileOf(project);
        ASSERT_FALSE(backup.empty());
        ASSERT_TRUE(std::filesystem::exists(backup));
        const std::string backupBytes = Bytes(backup);
        ASSERT_GE(backupBytes.size(), pending.size());
        EXPECT_EQ(backupBytes.substr(backupBytes.size() - pending.size()), pending);

        // Once the cause is gone, the next save goes through and loses nothing.
        if (file.size() == saved.size() + 10)
            std::filesystem::resize_file(project, saved.size());
        mine->Save(project);
        HalvaneFile reopened;
        reopened.Open(project);
        EXPECT_EQ(Content(dump::Document(reopened)), Content(dump::Document(*mine)));
        EXPECT_NE(Find(reopened, "Acme Inc"), nullptr);
        EXPECT_EQ(reopened.Sessions.size(), 3u);
        std::filesystem::remove(project);
    }
}

} // namespace
