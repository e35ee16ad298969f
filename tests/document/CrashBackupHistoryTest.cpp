// Histories in which a save of ours and the crash backup of the same records both reach the next
// start: a save cut short by a crash, or a backup the settings folder kept from being rewritten
// or removed, with other copies saving before and after. Whatever happened, the next start (the
// backup accepted) has every unsaved change once, takes nothing of another copy's for ours, and
// holds the project a save of the same changes would have made. Each history is checked by
// opening as the next start does and counting every session, category and task.
#include "document/VorMem.h"
#include "document/VorMemWalker.h"
#include "platform/core/Exception.h"
#include "tests/document/CrashImage.h"
#include "tests/document/ProjectFiles.h"
#include "tests/document/QuestionQueue.h"
#include "tests/support/FailingFile.h"
#include "tests/support/FrozenClock.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace projectfiles;

namespace {

void Quiet(HalvaneFile& document) {
    document.ShowMessageBox = [](const AnsiString&, const AnsiString&) {};
}

std::string PathOf(const Category* category) {
    std::string path;
    for (; category && category->GetParent(); category = category->GetParent())
        path = category->GetName() + (path.empty() ? "" : "/" + path);
    return path;
}

// What the user sees, by content: each session as its start and its category, each category as
// its path, each task as its text.
std::multiset<std::string> Seen(const HalvaneFile& document) {
    std::multiset<std::string> seen;
    for (const Period* session : document.Sessions)
        seen.insert("session " + std::to_string(session->Start - 45000) + " " +
                    PathOf(session->Categories[0]));
    std::vector<const Category*> open{document.CatSystems[0]->GetRoot()};
    while (!open.empty()) {
        const Category* category = open.back();
        open.pop_back();
        if (category->GetParent())
            seen.insert("category " + PathOf(category));
        for (const Category* child : category->Children())
            open.push_back(child);
    }
    for (const Plan* task : document.Tasks)
        seen.insert("task " + task->ExtraText);
    return seen;
}

// The lengths of the records of a run of bytes.
std::vector<size_t> RecordLengths(const std::string& bytes) {
    VorMem store(VORROOT);
    store.ResizePayload(static_cast<uint32_t>(bytes.size()));
    std::memcpy(store.Payload(), bytes.data(), bytes.size());
    std::vector<size_t> lengths;
    for (VorMemWalker action = VorMemWalker(store).Children(); action.Valid(); action.Next())
        lengths.push_back(action.Length());
    return lengths;
}

// The id the next new object of another copy draws: one of ours, which that copy does not know.
int32_t IdToDraw = -1;
int32_t DrawTheIdToDraw() {
    return IdToDraw * 2;
}
void AddsOtherUnderTheIdToDraw(HalvaneFile& other) {
    HalvaneFile::SetGidDraw(DrawTheIdToDraw);
    Category* taken = other.CatSystems[0]->GetRoot()->AddSubcategory("Other");
    HalvaneFile::SetGidDraw(nullptr);
    ASSERT_EQ(taken->Gid, IdToDraw);
}

class BackupHistory : public testing::Test {
protected:
    void SetUp() override { UseFileTexts(); }

    std::string Path() const { return Space->File("p.ppe"); }

    // Our copy, which keeps the crash backups: the example project with one saved session.
    void StartProject() {
        Ours = Space->Document();
        Quiet(*Ours);
        MakeProject(*Ours);
        AddSession(*Ours, Roots(*Ours), 45001.0, 45001.5);
        Ours->SaveAs(Path());
    }

    // Our unsaved changes reach the crash backup through a save the full disk refuses.
    void SaveRefusedByAFullDisk() {
        FailingFile full("p.ppe", 0);
        EXPECT_THROW(Ours->Save(Path()), Exception);
        EXPECT_TRUE(Ours->Pending.IsSaved());
    }

    // Another copy, which keeps no crash backups, opens the file, edits and saves.
    void OtherCopySaves(const std::function<void(HalvaneFile&)>& edit) {
        HalvaneFile other;
        Quiet(other);
        other.Open(Path());
        edit(other);
        other.Save(Path());
    }

    // Our save while the settings folder is read-only: the backup and its index stay as they
    // were, neither rewritten nor removed.
    void SaveWithReadOnlySettings() {
        const std::string backup = Bytes(Space->Settings() + "activer0.dat");
        const std::string index = Bytes(Space->Settings() + "activeir.dat");
        {
            FailingFile refused("activer0.dat", 0, EACCES);
            Ours->Save(Path());
        }
        Space->Folder.Write("settings/activer0.dat", backup);
        Space->Folder.Write("settings/activeir.dat", index);
    }

    // Our save, the process gone right after its records reached the disk: the backup is still
    // there. With a read-only settings folder the backup cannot be rewritten or removed. Then the
    // append is cut back to its first `records` records (and `extra` bytes of the next), as a
    // crash inside it leaves the file.
    void SaveAndDie(bool readOnlySettings, size_t records = SIZE_MAX, size_t extra = 0) {
        const size_t before = Bytes(Path()).size();
        CrashImage image(Space->Folder, "flushed");
        {
            std::unique_ptr<FailingFile> refused;
            if (readOnlySettings)
                refused = std::make_unique<FailingFile>("activer0.dat", 0, EACCES);
            Ours->Save(Path());
        }
        Ours.reset();
        ASSERT_TRUE(image.Files.count("settings/activer0.dat")) << "the backup outlived the save";
        std::string& file = image.Files["p.ppe"];
        size_t end = before;
        const std::vector<size_t> lengths = RecordLengths(file.substr(before));
        for (size_t i = 0; i < lengths.size() && i < records; ++i)
            end += lengths[i];
        if (records < lengths.size())
            end += extra;
        file.resize(end);
        image.Restore();
    }

    // The next start of our copy, answering Yes to the backup.
    std::multiset<std::string> NextStart() {
        auto next = Space->Document();
        Quiet(*next);
        next->Open(Path());
        return Seen(*next);
    }

    // Each history in a folder of its own.
    void Fresh() {
        Ours.reset();
        Space = std::make_unique<Workspace>();
    }

    std::unique_ptr<Workspace> Space;
    FrozenClock Clock{2023, 3, 14, 10};
    QuestionQueue Questions;
    std::unique_ptr<HalvaneFile> Ours;
};

// We add a session on the root, a category K and a session in K; another copy saves a session;
// our save dies inside its append; a colleague's copy saves a session of its own (opened before
// our crash or after it); we start again.
TEST_F(BackupHistory, ASaveCutShortThenAColleaguesSaveMergesOnlyWhatWasNotSaved) {
    struct Case {
        const char* Label;
        bool ReadOnlySettings;
        size_t Records; // of ours that reached the file whole
        size_t Extra;   // bytes of the next one
        bool ColleagueOpenBeforeTheCrash;
    };
    const Case cases[] = {
        {"cut inside the second record", false, 1, 5, false},
        {"cut on a record boundary", false, 1, 0, false},
        {"cut after the second record, the colleague open before", false, 2, 0, true},
        {"cut inside the first record, the colleague open before", false, 0, 9, true},
        {"cut inside the second record, a read-only settings folder", true, 1, 5, false},
        {"cut on a boundary, read-only settings, the colleague open before", true, 1, 0, true},
        {"nothing cut, read-only settings", true, SIZE_MAX, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        Fresh();
        StartProject();
        AddSession(*Ours, Roots(*Ours), 45002.0, 45002.5);
        Category* k = Ours->CatSystems[0]->GetRoot()->AddSubcategory("K");
        AddSession(*Ours, {k, Roots(*Ours)[1]}, 45003.0, 45003.5);
        // The backup a read-only folder keeps was written before: the one our save writes
        // follows the other copy's session, the kept one comes before it.
        if (c.ReadOnlySettings)
            SaveRefusedByAFullDisk();
        OtherCopySaves(
            [](HalvaneFile& other) { AddSession(other, Roots(other), 45004.0, 45004.5); });

        auto colleague = std::make_unique<HalvaneFile>();
        Quiet(*colleague);
        if (c.ColleagueOpenBeforeTheCrash)
            colleague->Open(Path());
        SaveAndDie(c.ReadOnlySettings, c.Records, c.Extra);
        if (!c.ColleagueOpenBeforeTheCrash)
            colleague->Open(Path());
        AddSession(*colleague, Roots(*colleague), 45005.0, 45005.5);
        colleague->Save(Path());
        colleague.reset();

        EXPECT_EQ(NextStart(),
                  (std::multiset<std::string>{"category Acme", "category Acme/Design",
                                              "category Globex", "category K", "session 1.000000 ",
                                              "session 2.000000 ", "session 3.000000 K",
                                              "session 4.000000 ", "session 5.000000 "}));
    }
}

// The settings folder turned read-only keeps a backup of ours as it was; what we do after it
// reaches the file only, through saves whose merges change it. The backup outlives them all.
TEST_F(BackupHistory, AnOutdatedBackupTakesOutWhatTheSavesMergeWrote) {
    struct Case {
        const char* Label;
        // Before the backup: the saved project; then our changes that it keeps.
        std::function<void(HalvaneFile&)> OurChanges;
        // Another copy's save between the backup and ours.
        std::function<void(HalvaneFile&)> OtherBefore;
        // What we do after the backup, while the folder is read-only, before our save.
        std::function<void(HalvaneFile&)> OursAfter;
        // Another copy's save after ours, before the next start.
        std::function<void(HalvaneFile&)> OtherAfter;
        std::multiset<std::string> Wanted;
        bool WeSave = true;        // else the program ends without a save after the backup
        size_t Records = SIZE_MAX; // of our save's that reach the file whole
        size_t Extra = 0;          // bytes of the next one
    };
    const auto root = [](HalvaneFile& d) { return Roots(d); };
    const auto on = [](HalvaneFile& d, const char* path) {
        return std::vector<Category*>{Find(d, path), Roots(d)[1]};
    };
    const auto nothing = [](HalvaneFile&) {};
    // Another copy is to draw the id of K for a category of its own.
    const auto addsKAndASessionInIt = [&](HalvaneFile& d) {
        Category* k = d.CatSystems[0]->GetRoot()->AddSubcategory("K");
        AddSession(d, on(d, "K"), 45003.0, 45003.5);
        IdToDraw = k->Gid;
    };
    const Case cases[] = {
        {"an undo the folder could not cut, another copy's save behind ours",
         [&](HalvaneFile& d) {
             AddSession(d, root(d), 45002.0, 45002.5);
             AddSession(d, root(d), 45003.0, 45003.5);
             AddSession(d, root(d), 45006.0, 45006.5);
         },
         nothing,
         [this](HalvaneFile& d) {
             // The folder keeps the backup as it was: the undo cannot cut it.
             const std::string backup = Bytes(Space->Settings() + "activer0.dat");
             d.UndoLast();
             Space->Folder.Write("settings/activer0.dat", backup);
         },
         [&](HalvaneFile& d) { AddSession(d, root(d), 45004.0, 45004.5); },
         // Our save and the cut-short one leave the same bytes: the undone session is offered
         // again, and nothing that was saved comes twice.
         {"category Acme", "category Acme/Design", "category Globex", "session 1.000000 ",
          "session 2.000000 ", "session 3.000000 ", "session 4.000000 ", "session 6.000000 "}},
        {"our session's category deleted before our save, its parent after",
         [&](HalvaneFile& d) { AddSession(d, on(d, "Acme/Design"), 45002.0, 45002.5); },
         [](HalvaneFile& d) { d.DeleteCategory(Find(d, "Acme/Design")); },
         nothing,
         [](HalvaneFile& d) { d.DeleteCategory(Find(d, "Acme")); },
         {"category Globex", "session 1.000000 ", "session 2.000000 "}},
        {"the same with the parent deleted by a later save of ours",
         [&](HalvaneFile& d) { AddSession(d, on(d, "Acme/Design"), 45002.0, 45002.5); },
         [](HalvaneFile& d) { d.DeleteCategory(Find(d, "Acme/Design")); },
         [this](HalvaneFile& d) {
             SaveWithReadOnlySettings();
             d.DeleteCategory(Find(d, "Acme"));
         },
         nothing,
         {"category Globex", "session 1.000000 ", "session 2.000000 "}},
        {"our move refused by the merge (it would make a loop)",
         [&](HalvaneFile& d) {
             Find(d, "Acme")->MoveTo(Find(d, "Globex"));
             AddSession(d, on(d, "Globex"), 45002.0, 45002.5);
         },
         [](HalvaneFile& d) { Find(d, "Globex")->MoveTo(Find(d, "Acme")); },
         nothing,
         nothing,
         {"category Acme", "category Acme/Design", "category Acme/Globex", "session 1.000000 ",
          "session 2.000000 Acme/Globex"}},
        {"two saves of ours, another copy's between them",
         [&](HalvaneFile& d) {
             AddSession(d, root(d), 45002.0, 45002.5);
             d.CatSystems[0]->GetRoot()->AddSubcategory("K");
         },
         [&](HalvaneFile& d) { AddSession(d, root(d), 45004.0, 45004.5); },
         [&](HalvaneFile& d) {
             SaveWithReadOnlySettings();
             AddSession(d, on(d, "K"), 45003.0, 45003.5);
         },
         [&](HalvaneFile& d) { AddSession(d, root(d), 45005.0, 45005.5); },
         {"category Acme", "category Acme/Design", "category Globex", "category K",
          "session 1.000000 ", "session 2.000000 ", "session 3.000000 K", "session 4.000000 ",
          "session 5.000000 "}},
        {"another copy took the id of our new category, our save cut short after it",
         addsKAndASessionInIt,
         AddsOtherUnderTheIdToDraw,
         nothing,
         [&](HalvaneFile& d) { AddSession(d, root(d), 45005.0, 45005.5); },
         {"category Acme", "category Acme/Design", "category Globex", "category K",
          "category Other", "session 1.000000 ", "session 3.000000 K", "session 5.000000 "},
         true,
         1,
         6},
        {"the same, our save whole, the category that took our id deleted since",
         addsKAndASessionInIt,
         AddsOtherUnderTheIdToDraw,
         nothing,
         [](HalvaneFile& d) { d.DeleteCategory(Find(d, "Other")); },
         {"category Acme", "category Acme/Design", "category Globex", "category K",
          "session 1.000000 ", "session 3.000000 K"}},
        {"our delete of a branch, part of it moved by another copy, no save of ours",
         [](HalvaneFile& d) { d.DeleteCategory(Find(d, "Acme")); },
         [](HalvaneFile& d) { Find(d, "Acme/Design")->MoveTo(Find(d, "Globex")); },
         nothing,
         nothing,
         {"category Globex", "session 1.000000 "},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        Fresh();
        StartProject();
        c.OurChanges(*Ours);
        SaveRefusedByAFullDisk();
        OtherCopySaves(c.OtherBefore);
        {
            FailingFile readOnly("activer0.dat", 0, EACCES);
            c.OursAfter(*Ours);
        }
        if (c.WeSave)
            SaveAndDie(true, c.Records, c.Extra);
        else
            Ours.reset();
        OtherCopySaves(c.OtherAfter);
        EXPECT_EQ(NextStart(), c.Wanted);
    }
}

} // namespace
