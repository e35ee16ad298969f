// Project files: what opens, what is refused and how, torn ends, crash backups at open, the
// merge of what other copies appended, failed appends and merges, and Save As.
#include "document/ActiveVMem.h"
#include "document/VorMem.h"
#include "platform/core/Exception.h"
#include "platform/core/File.h"
#include "platform/core/Text.h"
#include "tests/document/CrashImage.h"
#include "tests/document/DocumentDump.h"
#include "tests/document/JournalBytes.h"
#include "tests/document/ProjectFiles.h"
#include "tests/document/QuestionQueue.h"
#include "tests/support/FailingFile.h"
#include "tests/support/FrozenClock.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>

using namespace projectfiles;
using journal::Action;
using journal::Int;
using journal::Text;
using journal::Time;
using testing::EndsWith;
using testing::HasSubstr;
using testing::StartsWith;

namespace {

// A dump without the running-session choice, which only the owner of the settings folder
// restores from the busy file.
std::string Content(std::string dump) {
    const size_t from = dump.find("running session ");
    const size_t to = dump.find("; running", from);
    return dump.erase(from, to - from);
}

class ProjectFile : public testing::Test {
protected:
    void SetUp() override { UseFileTexts(); }

    // A saved project with one session, one task and a running session, written by Save As.
    std::unique_ptr<HalvaneFile> SavedProject(const std::string& name = "p.ppe") {
        auto document = Space.Document();
        MakeProject(*document);
        Period* running = AddSession(
            *document, {Find(*document, "Acme/Design"), Find(*document, "Ann", 1)}, 45000.25, 0);
        document->SetRunningSession(running);
        AddSession(*document, {Find(*document, "Globex"), Find(*document, "Ann", 1)}, 44999.5,
                   44999.75);
        AddTask(*document, {Find(*document, "Acme"), Find(*document, "Ann", 1)}, "Invoice");
        document->SaveAs(Space.File(name));
        return document;
    }

    std::string Opened(const std::string& name) {
        HalvaneFile document;
        document.Open(Space.File(name));
        return Content(dump::Document(document));
    }

    std::string OpenError(const std::string& name) {
        HalvaneFile document;
        try {
            document.Open(Space.File(name));
        } catch (const Exception& failure) {
            EXPECT_EQ(document.FileName, "");
            return failure.Message;
        }
        return "(opened)";
    }

    Workspace Space;
    FrozenClock Clock{2023, 3, 14, 10};
    QuestionQueue Questions;
};

// Two systems with a category each, as bytes: system 1 (root 2, category 3) and system 4
// (root 5, category 6).
std::string TwoSystems() {
    return Action(ADD_CATSYS, {Int(NEWGID, 1), Int(CATSYS_USERS, 0)}) +
           Action(ADD_CAT, {Int(NEWGID, 2), Int(REFGID, 1), Text(NAME, "A")}) +
           Action(ADD_CAT, {Int(NEWGID, 3), Int(REFGID, 2), Text(NAME, "a")}) +
           Action(ADD_CATSYS, {Int(NEWGID, 4), Int(CATSYS_USERS, 1)}) +
           Action(ADD_CAT, {Int(NEWGID, 5), Int(REFGID, 4), Text(NAME, "B")}) +
           Action(ADD_CAT, {Int(NEWGID, 6), Int(REFGID, 5), Text(NAME, "b")});
}

std::string Session(int32_t id, int32_t first, int32_t second) {
    return Action(ADD_PERIOD,
                  {Int(NEWGID, id), Time(PERIOD_START, 45000.0), Time(PERIOD_STOP, 45000.5),
                   Int(REFGID, first), Int(REFGID, second)});
}

TEST_F(ProjectFile, ReopenedProjectEqualsTheSavedOne) {
    auto document = SavedProject();
    // Edits after Save As go through the append path.
    Category* acme = Find(*document, "Acme");
    acme->Rename("Acme Ltd");
    Find(*document, "Globex")->MoveTo(acme);
    Find(*document, "Acme Ltd/Design")->SetRelatedFile("https://example.com/design");
    document->EditSession(document->RunningSession);
    document->DeleteTask(document->Tasks.front());
    Period* second = AddSession(*document, Roots(*document), 45001.0, 0);
    document->SetRunningSession(second);
    const int32_t runningId = second->Gid;
    document->Save(Space.File("p.ppe"));
    EXPECT_FALSE(document->IsModified());
    const std::string saved = dump::Document(*document);
    document.reset(); // releases the settings folder, as the program does when it ends

    auto reopened = Space.Document();
    reopened->Open(Space.File("p.ppe"));
    EXPECT_EQ(dump::Document(*reopened), saved);
    ASSERT_NE(reopened->RunningSession, nullptr) << "the busy file resumes the running session";
    EXPECT_EQ(reopened->RunningSession->Gid, runningId);
    EXPECT_TRUE(Questions.Asked.empty());
}

TEST_F(ProjectFile, EmptyFileOpensAsEmptyDocument) {
    Space.Folder.Write("empty.ppe", "");
    HalvaneFile document;
    document.Open(Space.File("empty.ppe"));
    EXPECT_TRUE(document.CatSystems.empty());
    EXPECT_EQ(document.FileSize, 0);
    EXPECT_EQ(document.FileName, Space.File("empty.ppe"));
}

TEST_F(ProjectFile, MissingFileIsReportedAsNotOpened) {
    EXPECT_EQ(OpenError("missing.ppe"), "Cannot open " + Space.File("missing.ppe") + ".");
}

// Files whose records would leave the model inconsistent are refused as damaged, whatever
// stands before them.
TEST_F(ProjectFile, RecordsThatDoNotFitTheModelAreRefused) {
    struct Case {
        const char* Label;
        std::string Bytes;
        const char* Inner; // the text after the damaged-file message
    };
    // Unknown containers, each holding the next: enough levels to run the stack out.
    const std::string innermost = Action(DELVOR, {Int(REFGID, 3)});
    const int levels = 200000;
    std::string deep;
    for (int i = 0; i < levels; ++i) {
        deep += journal::Word(static_cast<uint32_t>(innermost.size() + 8 * (levels - i)));
        deep += journal::Word(0x01000050);
    }
    deep += innermost;
    const Case cases[] = {
        {"a field at action level", TwoSystems() + Int(PLAN_PRIOR, 3), "Unknown type in file"},
        {"an id made twice",
         TwoSystems() + Action(ADD_CAT, {Int(NEWGID, 3), Int(REFGID, 2), Text(NAME, "again")}), ""},
        {"a session filed in the wrong systems", TwoSystems() + Session(10, 6, 3), nullptr},
        {"a session one category short",
         TwoSystems() +
             Action(ADD_PERIOD, {Int(NEWGID, 10), Time(PERIOD_START, 1.0), Int(REFGID, 3)}),
         nullptr},
        {"a session on an unknown category", TwoSystems() + Session(10, 3, 99), nullptr},
        {"a deleted root", TwoSystems() + Action(DELVOR, {Int(REFGID, 2)}), nullptr},
        {"a deleted system", TwoSystems() + Action(DELVOR, {Int(REFGID, 1)}), nullptr},
        {"a move into another system",
         TwoSystems() + Action(MOVE_CAT, {Int(REFGID, 3), Int(SRCREFGID, 2), Int(DSTREFGID, 6)}),
         nullptr},
        {"a session reference moved into another system",
         TwoSystems() + Session(10, 3, 6) +
             Action(EDIT_PERIOD, {Int(REFGID, 10), Int(SRCREFGID, 1), Int(DSTREFGID, 6)}),
         nullptr},
        {"a task reference moved into another system",
         TwoSystems() +
             Action(ADD_PLAN,
                    {Int(NEWGID, 11), Int(PLAN_STATE, 0), Int(REFGID, 3), Int(REFGID, 6)}) +
             Action(PLAN_EDIT, {Int(REFGID, 11), Int(SRCREFGID, 4), Int(DSTREFGID, 3)}),
         nullptr},
        {"a second root of a tree sessions use",
         TwoSystems() + Session(10, 3, 6) +
             Action(ADD_CAT, {Int(NEWGID, 7), Int(REFGID, 1), Text(NAME, "A2")}),
         nullptr},
        {"a system added after sessions",
         TwoSystems() + Session(10, 3, 6) + Action(ADD_CATSYS, {Int(NEWGID, 8)}), nullptr},
        {"a system without root", TwoSystems() + Action(ADD_CATSYS, {Int(NEWGID, 8)}), nullptr},
        {"a category filed under itself",
         TwoSystems() + Action(ADD_CAT, {Int(NEWGID, 7), Int(REFGID, 7), Text(NAME, "x")}),
         nullptr},
        {"a category filed under a session",
         TwoSystems() + Session(10, 3, 6) +
             Action(ADD_CAT, {Int(NEWGID, 7), Int(REFGID, 10), Text(NAME, "x")}),
         nullptr},
        {"containers nested without end", TwoSystems() + deep, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        Space.Folder.Write("bad.ppe", c.Bytes);
        const std::string message = OpenError("bad.ppe");
        EXPECT_THAT(message, StartsWith("Damaged " + Space.File("bad.ppe") + ": "));
        if (c.Inner) {
            EXPECT_EQ(message.substr(message.find(": ") + 2), c.Inner);
        }
    }
    // The same systems with a session that fits open, and the calculation runs.
    Space.Folder.Write("good.ppe", TwoSystems() + Session(10, 3, 6));
    HalvaneFile document;
    document.Open(Space.File("good.ppe"));
    ASSERT_EQ(document.Sessions.size(), 1u);
    EXPECT_EQ(document.CatSystems[0]->GetRoot()->FinishedCount, 1);
}

TEST_F(ProjectFile, SecondRootOfAnUnusedTreeReplacesIt) {
    Space.Folder.Write(
        "p.ppe", TwoSystems() +
                     Action(ADD_CAT, {Int(NEWGID, 7), Int(REFGID, 1), Text(NAME, "New root")}) +
                     Session(10, 7, 6));
    HalvaneFile document;
    document.Open(Space.File("p.ppe"));
    EXPECT_EQ(document.CatSystems[0]->GetRoot()->GetName(), "New root");
    EXPECT_EQ(document.FindGid(3), nullptr) << "the old tree is gone with its root";
    EXPECT_EQ(document.CatSystems[0]->CurrentCategory, document.CatSystems[0]->GetRoot());
}

// A crash in the middle of an append leaves the start of a record, or zeros the file system had
// reserved: those bytes are kept aside, and the file ends with its last whole record.
TEST_F(ProjectFile, TornLastRecordIsMovedAsideAndTheRestOpens) {
    const std::string good = TwoSystems() + Session(10, 3, 6);
    const std::string next = Session(11, 3, 6);
    struct Case {
        std::string Label;
        std::string Tail;
    };
    std::vector<Case> cases;
    for (size_t cut : {size_t(1), size_t(7), size_t(8), next.size() - 1})
        cases.push_back({"cut after " + std::to_string(cut) + " bytes", next.substr(0, cut)});
    cases.push_back({"zero padding", std::string(512, '\0')});
    // Zeros short of the record's length: the record itself runs past the end.
    cases.push_back({"a cut record, then zeros", next.substr(0, 20) + std::string(30, '\0')});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        TempFolder folder;
        const auto path = folder.Write("p.ppe", good + c.Tail);
        std::vector<std::string> told;
        HalvaneFile document;
        document.ShowMessageBox = [&](const AnsiString& text, const AnsiString&) {
            told.push_back(text);
        };
        document.Open(path.string());
        EXPECT_EQ(document.Sessions.size(), 1u);
        EXPECT_EQ(document.FileSize, static_cast<int32_t>(good.size()));
        EXPECT_EQ(TempFolder::Read(path), good) << "the file ends with its last whole record";
        EXPECT_EQ(TempFolder::Read(path.string() + ".torn"), c.Tail);
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0], "Torn end of " + path.string() + " kept in " + path.string() + ".torn.");

        // Saving now appends behind the good records.
        AddSession(document, Roots(document), 45002.0, 45002.5);
        document.Save(path.string());
        HalvaneFile reopened;
        reopened.Open(path.string());
        EXPECT_EQ(reopened.Sessions.size(), 2u);
    }
}

// A break in the framing that no interrupted append leaves is damage: nothing is cut, nothing is
// set aside, and the open says what it found.
TEST_F(ProjectFile, BrokenFramingIsRefusedAndTheFileKeptAsItWas) {
    const std::string head = TwoSystems();
    const std::string body = Session(10, 3, 6) + Session(11, 3, 6) + Session(12, 3, 6);
    const std::string good = head + body;
    auto withWord = [&](size_t at, uint32_t word) {
        std::string bytes = good;
        bytes.replace(at, 4, journal::Word(word));
        return bytes;
    };
    const std::string damaged = "Damaged " + Space.File("bad.ppe") + ": Break at ";
    const std::string notProject = "Not a project " + Space.File("bad.ppe") + ".";
    struct Case {
        const char* Label;
        std::string Bytes;
        std::string Message;
    };
    const Case cases[] = {
        {"a zeroed length word in the middle", withWord(head.size(), 0),
         damaged + std::to_string(head.size()) + "."},
        {"a middle length word running past the end", withWord(head.size(), 4000),
         damaged + std::to_string(head.size()) + "."},
        {"zeros over the middle records",
         head + std::string(body.size() / 2, '\0') + body.substr(body.size() / 2),
         damaged + std::to_string(head.size()) + "."},
        {"two length words of the middle records running past the end",
         [&] {
             std::string bytes = withWord(head.size(), 4000);
             return bytes.replace(head.size() + 8, 4, journal::Word(2000));
         }(),
         damaged + std::to_string(head.size()) + "."},
        // A file refused for its records keeps the torn end that follows them, too.
        {"a field at action level, then zeros", Int(PLAN_PRIOR, 3) + std::string(4000, '\0'),
         "Damaged " + Space.File("bad.ppe") + ": Unknown type in file"},
        {"a system without root, then a cut record",
         head + Action(ADD_CATSYS, {Int(NEWGID, 8)}) + Session(11, 3, 6).substr(0, 20),
         "Damaged " + Space.File("bad.ppe") + ": "},
        {"a zeroed first length word", withWord(0, 0), notProject},
        {"an exported web page",
         "<!DOCTYPE html>\n<html><head><title>Acme</title></head><body>Design 2:30</body></html>\n",
         notProject},
        {"a few bytes", "ppe", notProject},
        {"zeros only", std::string(4096, '\0'), notProject},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        Space.Folder.Write("bad.ppe", c.Bytes);
        std::vector<std::string> told;
        HalvaneFile document;
        document.ShowMessageBox = [&](const AnsiString& text, const AnsiString&) {
            told.push_back(text);
        };
        try {
            document.Open(Space.File("bad.ppe"));
            ADD_FAILURE() << "opened";
        } catch (const Exception& failure) {
            EXPECT_EQ(failure.Message, c.Message);
        }
        EXPECT_EQ(document.FileName, "");
        EXPECT_TRUE(told.empty());
        EXPECT_EQ(Bytes(Space.File("bad.ppe")), c.Bytes) << "the file stays byte for byte";
        EXPECT_FALSE(std::filesystem::exists(Space.File("bad.ppe.torn")));
    }
}

// A large file is read a piece at a time: records cut by the end of a piece, one record longer
// than a piece, and the end of the records are found as in a small file, and a break is reported
// at its place in the whole file, before any fault of the records in front of it.
TEST_F(ProjectFile, LargeFileOpensAsASmallOneWouldAcrossItsReadPieces) {
    const int sessionCount = 40000; // three megabytes
    std::string sessions;
    for (int32_t id = 100; id < 100 + sessionCount; ++id)
        sessions += Session(id, 3, 6);
    const std::string longText(1536 * 1024, 'x');
    const std::string task =
        Action(ADD_PLAN,
               {Int(NEWGID, 50), Int(PLAN_STATE, 0), Int(PLAN_PRIOR, 4), Time(PLAN_START, 45000.0),
                Text(PLAN_TEXT, longText), Time(PLAN_BEFORE, 0), Int(REFGID, 3), Int(REFGID, 6)});
    const size_t half = sessions.size() / 2 / Session(1, 3, 6).size() * Session(1, 3, 6).size();
    const std::string good = TwoSystems() + sessions.substr(0, half) + task + sessions.substr(half);
    // A length word zeroed well behind the first piece and the long record.
    const size_t breakAt = good.size() - 100 * Session(1, 3, 6).size();
    std::string broken = good;
    broken.replace(breakAt, 4, journal::Word(0));
    // A session filed under a category the project does not hold, early in the first piece.
    const std::string unknownCategory =
        TwoSystems() + Session(99, 77, 6) + good.substr(TwoSystems().size());
    std::string unknownThenBroken = unknownCategory;
    unknownThenBroken.replace(breakAt + Session(99, 77, 6).size(), 4, journal::Word(0));

    const std::string path = Space.File("big.ppe");
    const std::string damaged = "Damaged " + path + ": ";
    struct Case {
        const char* Label;
        std::string Bytes;
        std::string Message; // empty: it opens
    };
    const Case cases[] = {
        {"whole records", good, ""},
        {"a torn end", good + Session(7, 3, 6).substr(0, 20), ""},
        {"a break far in", broken, damaged + "Break at " + std::to_string(breakAt) + "."},
        {"a record that does not fit, early on", unknownCategory,
         damaged + "The project refers to category 77, which it does not hold."},
        {"a record that does not fit, then a break", unknownThenBroken,
         damaged + "Break at " + std::to_string(breakAt + Session(99, 77, 6).size()) + "."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        Space.Folder.Write("big.ppe", c.Bytes);
        HalvaneFile document;
        document.ShowMessageBox = [](const AnsiString&, const AnsiString&) {};
        try {
            document.Open(path);
        } catch (const Exception& failure) {
            EXPECT_EQ(failure.Message, c.Message);
            EXPECT_EQ(Bytes(path), c.Bytes) << "a refused file stays byte for byte";
            continue;
        }
        ASSERT_EQ(c.Message, "") << "opened";
        EXPECT_EQ(document.Sessions.size(), static_cast<size_t>(sessionCount));
        ASSERT_EQ(document.Tasks.size(), 1u);
        EXPECT_EQ(document.Tasks[0]->ExtraText.size(), longText.size());
        EXPECT_EQ(document.FileSize, static_cast<int32_t>(good.size()));
        EXPECT_EQ(Bytes(path), good) << "a torn end is cut";
    }
}

// On a full disk, or under a name too long for the side file's, the cut-short bytes cannot be
// kept elsewhere, so they stay in the file: the user learns it at the open, and the save says
// what to do instead of naming the side file.
TEST_F(ProjectFile, TornTailThatCannotBeSetAsideIsToldAndTheSaveSaysWhatToDo) {
    const std::string good = TwoSystems() + Session(10, 3, 6);
    const std::string cut = Session(11, 3, 6).substr(0, 20);
    struct Case {
        const char* Label;
        int Failure;
        bool RoomHelps; // the messages advise making room
    };
    const Case cases[] = {
        {"a full disk", ENOSPC, true},
        {"a quota", EDQUOT, true},
        {"a failing disk", EIO, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        const std::string path = Space.File("p.ppe");
        Space.Folder.Write("p.ppe", good + cut);
        std::vector<std::string> told;
        auto document = Space.Document();
        document->ShowMessageBox = [&](const AnsiString& text, const AnsiString&) {
            told.push_back(text);
        };
        auto failing = std::make_unique<FailingFile>("p.ppe.torn", 0, c.Failure);
        document->Open(path);
        EXPECT_EQ(document->Sessions.size(), 1u);
        ASSERT_EQ(told.size(), 1u);
        EXPECT_THAT(told[0], StartsWith("Torn end of " + path + " not set aside: "));
        EXPECT_EQ(told[0].ends_with(" Make room."), c.RoomHelps) << told[0];
        EXPECT_EQ(Bytes(path), good + cut) << "nothing is cut before it is kept elsewhere";

        AddSession(*document, Roots(*document), 45002.0, 45002.5);
        try {
            document->Save(path);
            ADD_FAILURE() << "the save went through";
        } catch (const Exception& failure) {
            EXPECT_THAT(failure.Message,
                        StartsWith("Cannot save " + path + ": torn end not set aside: "));
            EXPECT_EQ(failure.Message.ends_with(" Make room."), c.RoomHelps) << failure.Message;
        }
        EXPECT_EQ(Bytes(path), good + cut);
        EXPECT_TRUE(document->IsModified());
        // Once the side file can be written, the same save sets the tail aside and appends.
        failing.reset();
        document->Save(path);
        EXPECT_EQ(Bytes(path + ".torn"), cut);
        std::filesystem::remove(path + ".torn");
        document.reset();
        HalvaneFile reopened;
        reopened.Open(path);
        EXPECT_EQ(reopened.Sessions.size(), 2u);
    }
}

// A name the file system took is never too long for the side file of a torn end, nor for the
// temporary files of writing it: the tail is set aside at the open, under a shortened name where
// need be, and the project saves as any other.
TEST_F(ProjectFile, TornTailOfAProjectWithANameNearTheLimitIsSetAsideUnderANameThatFits) {
    const std::string good = TwoSystems() + Session(10, 3, 6);
    const std::string cut = Session(11, 3, 6).substr(0, 20);
    for (const size_t length : {234, 239, 250, 251, 255}) {
        SCOPED_TRACE(std::to_string(length) + " bytes");
        // Two-byte characters, so a shortened name must not split one.
        std::string name = length % 2 == 1 ? "p" : "";
        while (name.size() + 4 < length)
            name += "\xC3\xA9";
        name += ".ppe";
        ASSERT_EQ(name.size(), length);
        const std::string path = Space.File(name);
        Space.Folder.Write(name, good + cut);
        std::vector<std::string> told;
        {
            auto document = Space.Document();
            document->ShowMessageBox = [&](const AnsiString& text, const AnsiString&) {
                told.push_back(text);
            };
            document->Open(path);
            EXPECT_EQ(Bytes(path), good);
            AddSession(*document, Roots(*document), 45002.0, 45002.5);
            document->Save(path);
        }
        ASSERT_EQ(told.size(), 1u);
        const std::string start = "Torn end of " + path + " kept in ";
        ASSERT_THAT(told[0], StartsWith(start));
        const std::filesystem::path side =
            told[0].substr(start.size(), told[0].size() - start.size() - 1);
        EXPECT_EQ(side.parent_path(), Space.Folder.Path());
        EXPECT_LE(side.filename().string().size(), 255u);
        EXPECT_TRUE(IsValidUtf8(side.filename().string()));
        EXPECT_THAT(side.filename().string(), EndsWith(".torn"));
        EXPECT_EQ(Bytes(side.string()), cut);
        std::filesystem::remove(side);
        HalvaneFile reopened;
        reopened.Open(path);
        EXPECT_EQ(reopened.Sessions.size(), 2u);
        std::filesystem::remove(path);
    }
}

// A category change needs the system and the new category; a record with one of them changes no
// category and applies the rest.
TEST_F(ProjectFile, CategoryChangeWithOneOfItsTwoFieldsAppliesTheRestOfTheRecord) {
    const std::string base =
        TwoSystems() + Action(ADD_CAT, {Int(NEWGID, 7), Int(REFGID, 2), Text(NAME, "c")}) +
        Session(10, 3, 6) +
        Action(ADD_PLAN, {Int(NEWGID, 11), Int(PLAN_STATE, 0), Text(PLAN_TEXT, "old"),
                          Int(REFGID, 3), Int(REFGID, 6)});
    struct Case {
        const char* Label;
        bool Session; // else the task is edited
        std::string Edit;
    };
    const Case cases[] = {
        {"session, system alone", true,
         Action(EDIT_PERIOD, {Int(REFGID, 10), Int(SRCREFGID, 1), Time(PERIOD_STOP, 45000.75)})},
        {"session, category alone", true,
         Action(EDIT_PERIOD, {Int(REFGID, 10), Int(DSTREFGID, 7), Time(PERIOD_STOP, 45000.75)})},
        {"task, system alone", false,
         Action(PLAN_EDIT, {Int(REFGID, 11), Int(SRCREFGID, 1), Text(PLAN_TEXT, "new")})},
        {"task, category alone", false,
         Action(PLAN_EDIT, {Int(REFGID, 11), Int(DSTREFGID, 7), Text(PLAN_TEXT, "new")})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        Space.Folder.Write("p.ppe", base + c.Edit);
        HalvaneFile document;
        document.Open(Space.File("p.ppe"));
        ASSERT_EQ(document.Sessions.size(), 1u);
        ASSERT_EQ(document.Tasks.size(), 1u);
        const std::vector<Category*>& categories =
            c.Session ? document.Sessions[0]->Categories : document.Tasks[0]->Categories;
        ASSERT_EQ(categories.size(), 2u);
        EXPECT_EQ(categories[0]->Gid, 3) << "no category changed";
        EXPECT_EQ(categories[1]->Gid, 6);
        EXPECT_EQ(document.Sessions[0]->GetStopTime(), c.Session ? 45000.75 : 45000.5);
        EXPECT_EQ(document.Tasks[0]->ExtraText, c.Session ? "old" : "new");
    }
}

class CrashBackupAtOpen : public ProjectFile {
protected:
    // A saved project, then unsaved edits whose save fails (the disk is full), so that they are
    // left in the crash backup. The document is gone as after a crash.
    std::string ProjectWithBackup() {
        auto document = SavedProject();
        AddSession(*document, Roots(*document), 45003.0, 45003.5);
        Find(*document, "Globex")->Rename("Initech");
        {
            FailingFile full("p.ppe", 0);
            EXPECT_THROW(document->Save(Space.File("p.ppe")), Exception);
        }
        EXPECT_TRUE(document->Pending.IsSaved());
        const std::string wanted = dump::Document(*document);
        document.reset();
        return wanted;
    }

    std::string BackupPath() { return Space.Settings() + "activer0.dat"; }
    std::string IndexPath() { return Space.Settings() + "activeir.dat"; }

    // "p.ppe" holding `file`, with `backup` recorded as its crash backup.
    void WriteProjectWithBackup(const std::string& file, const std::string& backup) {
        Space.Folder.Write("p.ppe", file);
        Space.Folder.Write("settings/activer0.dat", backup);
        Space.Folder.Write(
            "settings/activeir.dat",
            WriteLinePairs(ActiveVMem::IndexHeader, {{Space.File("p.ppe"), "activer0.dat"}}));
    }

    // A document that owns the settings folder and keeps what it tells the user in `told`.
    std::unique_ptr<HalvaneFile> TellingDocument(std::vector<std::string>& told) {
        auto document = Space.Document();
        document->ShowMessageBox = [&told](const AnsiString& text, const AnsiString&) {
            told.push_back(text);
        };
        return document;
    }
};

TEST_F(CrashBackupAtOpen, MergesTheBackupWhenTheUserSaysYes) {
    const std::string wanted = ProjectWithBackup();
    auto document = Space.Document();
    document->Open(Space.File("p.ppe"));
    ASSERT_EQ(Questions.Asked.size(), 1u);
    EXPECT_EQ(Questions.Asked[0].Text, "Merge the backup?");
    EXPECT_EQ(Questions.Asked[0].Caption, "Backup");
    EXPECT_EQ(dump::Document(*document), wanted);
    EXPECT_TRUE(document->IsModified());
    EXPECT_FALSE(document->CanUndo()) << "merged records have no undo snapshots";

    document->Save(Space.File("p.ppe"));
    EXPECT_FALSE(std::filesystem::exists(BackupPath()));
    document.reset();
    auto reopened = Space.Document();
    reopened->Open(Space.File("p.ppe"));
    EXPECT_EQ(dump::Document(*reopened), wanted);
    EXPECT_EQ(Questions.Asked.size(), 1u);
}

TEST_F(CrashBackupAtOpen, DeclinedBackupLeavesTheFileAlone) {
    ProjectWithBackup();
    const std::string fileAlone = Opened("p.ppe"); // not the owner of the settings: no backup
    Questions.Answer(false);
    auto document = Space.Document();
    document->Open(Space.File("p.ppe"));
    EXPECT_EQ(Questions.Asked.size(), 1u);
    EXPECT_FALSE(document->IsModified());
    EXPECT_EQ(Content(dump::Document(*document)), fileAlone);
}

// A crash between the append and the removal of the backup: the backup's records stand in the
// file at the size the backup follows. Merging them again would list everything twice.
TEST_F(CrashBackupAtOpen, RecordsAlreadyInTheFileAreNotMergedAgain) {
    const std::string wanted = ProjectWithBackup();
    const std::string backup = Bytes(BackupPath());
    const std::string index = Bytes(IndexPath());
    const std::string records = backup.substr(8);
    const std::vector<std::string> actions = [&] {
        VorMem store(VORROOT);
        store.ResizePayload(static_cast<uint32_t>(records.size()));
        std::memcpy(store.Payload(), records.data(), records.size());
        return journal::Actions(store);
    }();
    ASSERT_EQ(actions.size(), 2u);
    const std::string file = Bytes(Space.File("p.ppe"));
    // What another copy appended after the backup's base: a save that merged it appends ours
    // behind it.
    const std::string other = [&] {
        HalvaneFile copy;
        copy.Open(Space.File("p.ppe"));
        Find(copy, "Acme")->Rename("Umbrella");
        copy.Save(Space.File("p.ppe"));
        return Bytes(Space.File("p.ppe")).substr(file.size());
    }();

    struct Case {
        const char* Label;
        std::string Appended;
        bool Asked;
    };
    const Case cases[] = {
        {"all records appended", records, false},
        {"the first record appended", actions[0], true},
        {"all records behind another copy's", other + records, false},
        {"the first record behind another copy's", other + actions[0], true},
        {"all records between another copy's", other + records + other, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        Space.Folder.Write("p.ppe", file + c.Appended);
        Space.Folder.Write("settings/activer0.dat", backup);
        Space.Folder.Write("settings/activeir.dat", index);
        Questions.Asked.clear();
        auto document = Space.Document();
        document->Open(Space.File("p.ppe"));
        EXPECT_EQ(!Questions.Asked.empty(), c.Asked);
        if (c.Appended.starts_with(other)) {
            EXPECT_NE(Find(*document, "Umbrella"), nullptr);
            EXPECT_NE(Find(*document, "Initech"), nullptr);
        } else {
            EXPECT_EQ(dump::Document(*document), wanted);
        }
        EXPECT_EQ(document->Sessions.size(), 3u);
    }
}

// Only records that a save of ours appended count as in the file already: another copy may have
// made the same change, and what it wrote is not ours. Our backup renames category 3 to "X" and
// adds a session. A rename of ours that another copy made equally, then changed again, leaves the
// bytes a save of ours cut short after the rename leaves; it counts as saved, so nothing the user
// typed differently is lost and no session comes twice.
TEST_F(CrashBackupAtOpen, RecordsAnotherCopyAppendedAreNotTakenForOurs) {
    const std::string file = TwoSystems() + Session(10, 3, 6);
    const std::string header = journal::Word(4) + journal::Word(static_cast<uint32_t>(file.size()));
    const auto rename = [](const char* name) {
        return Action(RENAME, {Int(REFGID, 3), Text(NAME, name)});
    };
    const std::string ours = rename("X") + Session(11, 3, 6);
    struct Case {
        const char* Label;
        std::string Appended;
        bool Asked;
        const char* Name;
        size_t Sessions;
    };
    const Case cases[] = {
        {"the same rename by another copy behind its session, then another",
         Session(20, 3, 6) + rename("X") + rename("Y"), true, "Y", 3},
        {"the same rename by another copy at the base, then another", rename("X") + rename("Y"),
         true, "Y", 2},
        {"ours cut short after the rename, another copy's session equal to ours but for its id",
         rename("X") + Session(12, 3, 6), true, "X", 3},
        {"ours at the base, another copy's rename behind", ours + rename("Y"), false, "Y", 2},
        {"ours behind another copy's session and before its rename",
         Session(20, 3, 6) + ours + rename("Y"), false, "Y", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        WriteProjectWithBackup(file + c.Appended, header + ours);
        Questions.Asked.clear();
        auto document = Space.Document();
        document->Open(Space.File("p.ppe"));
        EXPECT_EQ(!Questions.Asked.empty(), c.Asked);
        EXPECT_NE(Find(*document, c.Name), nullptr);
        EXPECT_EQ(document->Sessions.size(), c.Sessions);
    }
}

// What the process has read from files and pipes so far.
uint64_t BytesReadByProcess() {
    std::ifstream io("/proc/self/io");
    std::string key;
    uint64_t value = 0;
    while (io >> key >> value)
        if (key == "rchar:")
            return value;
    return 0;
}

TEST_F(CrashBackupAtOpen, ReadsTheProjectFileOnce) {
    auto document = SavedProject();
    for (int i = 0; i < 4000; ++i)
        AddSession(*document, Roots(*document), 45100.0 + i, 45100.5 + i);
    document->Save(Space.File("p.ppe"));
    AddSession(*document, Roots(*document), 49000.0, 49000.5);
    {
        FailingFile full("p.ppe", 0);
        EXPECT_THROW(document->Save(Space.File("p.ppe")), Exception);
    }
    document.reset();
    const uint64_t fileBytes = std::filesystem::file_size(Space.File("p.ppe"));

    auto reopened = Space.Document();
    const uint64_t before = BytesReadByProcess();
    reopened->Open(Space.File("p.ppe"));
    const uint64_t read = BytesReadByProcess() - before;
    ASSERT_EQ(Questions.Asked.size(), 1u) << "the backup was offered";
    EXPECT_EQ(reopened->Sessions.size(), 4003u);
    EXPECT_GE(read, fileBytes);
    EXPECT_LT(read, fileBytes + fileBytes / 4) << "read " << read << " of " << fileBytes;
}

TEST_F(CrashBackupAtOpen, BackupThatDoesNotFitTheFileIsOfferedToBeKeptAside) {
    ProjectWithBackup();
    const std::string backup = Bytes(BackupPath());
    const std::string index = Bytes(IndexPath());
    const std::string fileAlone = Opened("p.ppe");
    const int32_t size = static_cast<int32_t>(Bytes(Space.File("p.ppe")).size());
    struct Case {
        const char* Label;
        int32_t Base;
        bool Keep;
    };
    const Case cases[] = {
        {"base inside a record", size - 3, true},
        {"base past the end of the file", size + 100, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        std::string changed = backup;
        for (int i = 0; i < 4; ++i)
            changed[4 + i] = static_cast<char>((c.Base >> (8 * i)) & 0xFF);
        Space.Folder.Write("settings/activer0.dat", changed);
        Space.Folder.Write("settings/activeir.dat", index);
        Questions.Asked.clear();
        Questions.Answer(c.Keep);
        {
            auto document = Space.Document();
            document->Open(Space.File("p.ppe"));
            EXPECT_EQ(Content(dump::Document(*document)), fileAlone);
            EXPECT_FALSE(document->IsModified());
            EXPECT_EQ(document->Active->BackupFileOf(Space.File("p.ppe")), "");
        }
        ASSERT_EQ(Questions.Asked.size(), 1u);
        EXPECT_EQ(Questions.Asked[0].Text, "Bad backup " + BackupPath() + ".");
        EXPECT_FALSE(std::filesystem::exists(BackupPath()));
        EXPECT_EQ(std::filesystem::exists(BackupPath() + ".damaged"), c.Keep);
        std::filesystem::remove(BackupPath() + ".damaged");
    }
}

// A backup whose framing is whole but whose records do not replay onto the file: the project
// opens from its file, the user hears where the backup was kept, and no save deletes it.
TEST_F(CrashBackupAtOpen, BackupWhoseRecordsDoNotReplayIsKeptAsideAndTheProjectOpens) {
    const std::string file = TwoSystems() + Session(10, 3, 6);
    const std::string badRename = Action(RENAME, {Int(REFGID, 3), journal::Field(NAME, "abc")});
    const std::string brokenField = journal::Word(50) + journal::Word(NAME) + "ab";
    struct Case {
        const char* Label;
        std::string Records;
        std::string After = ""; // another copy's records after the backup's base
    };
    const Case cases[] = {
        {"a rename without its terminating zero", badRename},
        {"a category without a name", Action(ADD_CAT, {Int(NEWGID, 7), Int(REFGID, 2)})},
        {"a delete of a root", Action(DELVOR, {Int(REFGID, 2)})},
        {"a field at action level", Int(PLAN_PRIOR, 3)},
        {"a good session, then a bad rename", Session(12, 3, 6) + badRename},
        {"a field running past its action, another copy's session after the base",
         Action(RENAME, {Int(REFGID, 3), brokenField}), Session(20, 3, 6)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        const std::string path = Space.File("p.ppe");
        const std::string backup =
            journal::Word(4) + journal::Word(static_cast<uint32_t>(file.size())) + c.Records;
        WriteProjectWithBackup(file + c.After, backup);
        std::vector<std::string> told;
        Questions.Asked.clear();
        {
            auto document = TellingDocument(told);
            document->Open(path);
            EXPECT_EQ(Questions.Asked.size(), 1u) << "the merge was offered and accepted";
            EXPECT_EQ(document->FileName, path);
            EXPECT_EQ(document->Sessions.size(), c.After.empty() ? 1u : 2u)
                << "nothing of the backup is applied";
            EXPECT_FALSE(document->IsModified());
            ASSERT_EQ(told.size(), 1u);
            EXPECT_EQ(told[0],
                      "Backup of " + path + " not added, kept in " + BackupPath() + ".damaged.");
            EXPECT_EQ(document->Active->BackupFileOf(path), "");
            // A save with nothing pending, and one with an edit, leave the kept backup alone.
            document->Save(path);
            AddSession(*document, Roots(*document), 45002.0, 45002.5);
            document->Save(path);
        }
        EXPECT_EQ(Bytes(BackupPath() + ".damaged"), backup);
        std::filesystem::remove(BackupPath() + ".damaged");
    }
}

// A crash backup that a crash or a power loss cut short: its whole records are offered as usual,
// the bytes after them are kept in a side file beside it, the user hears where, and no later
// write of the backup can take them.
TEST_F(CrashBackupAtOpen, ABackupCutShortKeepsItsEndInASideFileAndSaysWhere) {
    const std::string file = TwoSystems() + Session(10, 3, 6);
    const std::string first = Session(12, 3, 6);
    const std::string last = Session(13, 3, 6);
    const std::string header = journal::Word(4) + journal::Word(static_cast<uint32_t>(file.size()));
    std::string flipped = last;
    flipped[1] = static_cast<char>(flipped[1] ^ 0x01); // 256 bytes longer than it is
    struct Case {
        std::string Label;
        std::string Whole; // the records before the cut
        std::string Dropped;
    };
    std::vector<Case> cases = {
        {"zeroed from its first record on", "", std::string(first.size() + last.size(), '\0')},
        {"a zeroed last record", first, std::string(last.size(), '\0')},
        {"a flipped length word of the last record", first, flipped},
    };
    // Inside the length word, the type word, a field's header and its last byte.
    for (const size_t cut : {size_t(1), size_t(6), size_t(10), last.size() - 1})
        cases.push_back({"cut " + std::to_string(cut) + " bytes into the last record", first,
                         last.substr(0, cut)});
    const std::string path = Space.File("p.ppe");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        WriteProjectWithBackup(file, header + c.Whole + c.Dropped);
        std::vector<std::string> told;
        Questions.Asked.clear();
        {
            auto document = TellingDocument(told);
            document->Open(path);
            ASSERT_EQ(told.size(), 1u);
            EXPECT_EQ(told[0], "Backup of " + path + " cut short, " +
                                   (c.Whole.empty() ? "nothing new, " : "") + "the rest kept in " +
                                   BackupPath() + ".torn.");
            EXPECT_EQ(Questions.Asked.size(), c.Whole.empty() ? 0u : 1u);
            EXPECT_EQ(document->Sessions.size(), c.Whole.empty() ? 1u : 2u);
            if (c.Whole.empty())
                EXPECT_FALSE(std::filesystem::exists(BackupPath())) << "nothing left in it";
            else
                EXPECT_EQ(Bytes(BackupPath()), header + c.Whole);
            // Later writes of the backup, and the save, leave the side file alone.
            AddSession(*document, Roots(*document), 45002.0, 45002.5);
            document->Pending.Save();
            document->Save(path);
        }
        EXPECT_EQ(Bytes(BackupPath() + ".torn"), c.Dropped);
        std::filesystem::remove(BackupPath() + ".torn");
        HalvaneFile reopened;
        reopened.Open(path);
        EXPECT_EQ(reopened.Sessions.size(), c.Whole.empty() ? 2u : 3u);
    }
}

// When the side file cannot be made, nothing of the backup is lost: its whole records are
// offered as usual, the backup stays exactly as it is, cut-short end included, and the user hears
// that the end stays in it. Later writes of the backup carry the end along, and a later start
// that can make the side file sets it aside.
TEST_F(CrashBackupAtOpen, ABackupCutShortWhoseEndCannotBeSetAsideOffersItsWholeRecords) {
    const std::string file = TwoSystems() + Session(10, 3, 6);
    const std::string whole = Session(11, 3, 6) + Session(12, 3, 6) + Session(13, 3, 6);
    const std::string fourth = Session(14, 3, 6);
    const std::string dropped = fourth.substr(0, fourth.size() / 2);
    const std::string projectTail = Session(20, 3, 6).substr(0, 9);
    const std::string header = journal::Word(4) + journal::Word(static_cast<uint32_t>(file.size()));
    const std::string path = Space.File("p.ppe");
    struct Case {
        const char* Label;
        int Failure;
        bool DiskFull; // every write fails, not only the side file's
    };
    const Case cases[] = {
        {"no room for the side file", ENOSPC, false},
        {"a folder that cannot be written", EACCES, false},
        {"a failing disk", EIO, false},
        {"a full disk, and the project's end cut short too", ENOSPC, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        WriteProjectWithBackup(file + (c.DiskFull ? projectTail : ""), header + whole + dropped);
        std::vector<std::string> told;
        Questions.Asked.clear();
        {
            FailingFile failing(c.DiskFull ? "" : "activer0.dat.torn", 0, c.Failure);
            auto document = TellingDocument(told);
            document->Open(path);
            ASSERT_EQ(told.size(), c.DiskFull ? 2u : 1u);
            EXPECT_THAT(told[0], StartsWith("Backup of " + path + " cut short, not set aside: "));
            EXPECT_EQ(Questions.Asked.size(), 1u) << "the whole records were offered";
            EXPECT_EQ(document->Sessions.size(), 4u);
            EXPECT_EQ(Bytes(BackupPath()), header + whole + dropped) << "left as it is";
            EXPECT_EQ(document->Active->BackupFileOf(path), BackupPath());
            EXPECT_FALSE(std::filesystem::exists(BackupPath() + ".damaged"));
            // The records are pending as any others: the next write of the backup holds them,
            // and the end that still cannot be set aside stays at its end.
            AddSession(*document, Roots(*document), 45002.0, 45002.5);
            document->Pending.Save();
            EXPECT_EQ(document->Pending.IsSaved(), !c.DiskFull);
            EXPECT_THAT(Bytes(BackupPath()), StartsWith(header + whole));
            EXPECT_THAT(Bytes(BackupPath()), EndsWith(dropped));
            EXPECT_EQ(Bytes(BackupPath()).size(),
                      (header + whole + (c.DiskFull ? "" : fourth) + dropped).size())
                << "the new session between them, where there was room";
        }
        // The program crashes; the next start can make the side file.
        told.clear();
        {
            auto document = TellingDocument(told);
            document->Open(path);
            ASSERT_EQ(told.size(), c.DiskFull ? 2u : 1u);
            EXPECT_EQ(told[0], "Backup of " + path + " cut short, the rest kept in " +
                                   BackupPath() + ".torn.");
            EXPECT_EQ(document->Sessions.size(), c.DiskFull ? 4u : 5u);
            document->Save(path);
        }
        EXPECT_EQ(Bytes(BackupPath() + ".torn"), dropped);
        std::filesystem::remove(BackupPath() + ".torn");
        std::filesystem::remove(path + ".torn");
        HalvaneFile reopened;
        reopened.Open(path);
        EXPECT_EQ(reopened.Sessions.size(), c.DiskFull ? 4u : 5u);
    }
}

// Once the open has said that a backup's cut-short end stays in it, the user hears what becomes
// of that end: set aside by a later write of the backup, kept behind the records by an undo, or
// dropped by an undo that has no room for it.
TEST_F(CrashBackupAtOpen, TheUserHearsWhereAStuckCutShortEndGoes) {
    const std::string file = TwoSystems() + Session(10, 3, 6);
    const std::string whole = Session(11, 3, 6) + Session(12, 3, 6);
    const std::string dropped = Session(13, 3, 6).substr(0, 20);
    const std::string header = journal::Word(4) + journal::Word(static_cast<uint32_t>(file.size()));
    const std::string path = Space.File("p.ppe");
    const std::string aside =
        "End of backup of " + path + " now kept in " + BackupPath() + ".torn.";
    enum class Then { WriteWithRoom, SaveThenRemoveWithRoom, UndoInPlace, UndoWithoutRoom };
    struct Case {
        const char* Label;
        Then Does;
        std::vector<std::string> Told; // after the open's own message
        bool EndStays;                 // in the backup, after one more write of it
    };
    const Case cases[] = {
        {"room again at the next write of the backup", Then::WriteWithRoom, {aside}, false},
        {"room again once a save left nothing pending",
         Then::SaveThenRemoveWithRoom,
         {aside},
         false},
        {"an undo that writes behind its cut in place", Then::UndoInPlace, {}, true},
        {"an undo on a disk that takes nothing",
         Then::UndoWithoutRoom,
         {"End of backup of " + path + " dropped."},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        std::filesystem::remove(BackupPath() + ".torn");
        WriteProjectWithBackup(file, header + whole + dropped);
        std::vector<std::string> told;
        auto stuck = std::make_unique<FailingFile>("activer0.dat.torn", 0);
        auto document = TellingDocument(told);
        document->Open(path);
        ASSERT_EQ(told.size(), 1u);
        EXPECT_THAT(told[0], StartsWith("Backup of " + path + " cut short, not set aside: "));
        told.clear();
        switch (c.Does) {
        case Then::WriteWithRoom:
            stuck.reset();
            AddSession(*document, Roots(*document), 45002.0, 45002.5);
            document->Pending.Save();
            break;
        case Then::SaveThenRemoveWithRoom:
            document->Save(path);
            EXPECT_EQ(Bytes(BackupPath()), header + whole + dropped) << "kept for its end";
            EXPECT_TRUE(told.empty());
            stuck.reset();
            document->Pending.SaveOrRemove();
            EXPECT_FALSE(std::filesystem::exists(BackupPath()));
            break;
        case Then::UndoInPlace:
        case Then::UndoWithoutRoom: {
            AddSession(*document, Roots(*document), 45002.0, 45002.5);
            FailingFile full("activer0.dat", 0, ENOSPC,
                             c.Does == Then::UndoInPlace ? FailingFile::Writes::Replacements
                                                         : FailingFile::Writes::All);
            document->Pending.Save();
            ASSERT_FALSE(document->Pending.IsSaved());
            document->UndoLast();
            EXPECT_EQ(Bytes(BackupPath()),
                      header + whole + (c.Does == Then::UndoInPlace ? dropped : ""));
            break;
        }
        }
        EXPECT_EQ(told, c.Told);
        // One more write of the backup while the side file still cannot be made.
        stuck.reset(); // one hook at a time
        stuck = std::make_unique<FailingFile>("activer0.dat.torn", 0);
        told.clear();
        AddSession(*document, Roots(*document), 45003.0, 45003.5);
        document->Pending.Save();
        EXPECT_TRUE(told.empty());
        EXPECT_EQ(Bytes(BackupPath()).ends_with(dropped), c.EndStays);
        EXPECT_EQ(std::filesystem::exists(BackupPath() + ".torn"),
                  !c.Told.empty() && c.Told[0] == aside);
        document.reset();
    }
}

// A cut-short backup that offers nothing (no whole record, or only records the file holds
// already) says just that, asks nothing, and goes once its end is set aside; while the end
// cannot be set aside, the backup stays for a later start.
TEST_F(CrashBackupAtOpen, ABackupCutShortThatOffersNothingSaysSo) {
    const std::string file = TwoSystems() + Session(10, 3, 6);
    const std::string first = Session(12, 3, 6);
    const std::string dropped = Session(13, 3, 6).substr(0, 10);
    const std::string header = journal::Word(4) + journal::Word(static_cast<uint32_t>(file.size()));
    const std::string path = Space.File("p.ppe");
    struct Case {
        const char* Label;
        std::string File;
        std::string Whole;
        size_t Sessions;
    };
    const Case cases[] = {
        {"a header and a torn first record", file, "", 1},
        {"whole records that the file holds already", file + first, first, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        const std::string backup = header + c.Whole + dropped;
        WriteProjectWithBackup(c.File, backup);
        std::vector<std::string> told;
        Questions.Asked.clear();
        {
            FailingFile full("activer0.dat.torn", 0);
            auto document = TellingDocument(told);
            document->Open(path);
            EXPECT_EQ(document->Sessions.size(), c.Sessions);
            EXPECT_FALSE(document->IsModified());
            document->Save(path);
            document->Pending.SaveOrRemove();
        }
        ASSERT_EQ(told.size(), 1u);
        EXPECT_THAT(told[0],
                    StartsWith("Backup of " + path + " cut short, nothing new, not set aside: "));
        EXPECT_EQ(Bytes(BackupPath()), backup) << "kept for a later start";

        told.clear();
        {
            auto document = TellingDocument(told);
            document->Open(path);
            EXPECT_EQ(document->Sessions.size(), c.Sessions);
            EXPECT_EQ(document->Active->BackupFileOf(path), "");
        }
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0], "Backup of " + path + " cut short, nothing new, the rest kept in " +
                               BackupPath() + ".torn.");
        EXPECT_TRUE(Questions.Asked.empty());
        EXPECT_FALSE(std::filesystem::exists(BackupPath()));
        EXPECT_EQ(Bytes(BackupPath() + ".torn"), dropped);
        std::filesystem::remove(BackupPath() + ".torn");
    }
}

// The settings folder refuses a new crash backup while the project's folder can be written (a
// full disk, a folder that became read-only, a failing disk): the backup keeps our records as
// they were before a save merged another copy's records. That save may drop some of them (deletes
// win) and give our objects new ids. Should the backup outlive the save (a crash after the append,
// a removal that fails, a cut-short end that cannot be set aside), the next start must not merge
// its records again.
TEST_F(CrashBackupAtOpen, ASaveKilledAfterItsAppendDoublesNothingOfABackupOfAnEarlierSize) {
    enum class Other { AddsATask, AddsATaskUnderOurId, RenamesACategory, DeletesTaskX };
    enum class First { NewTask, EditsTaskX, DeletesTaskX }; // our first unsaved change
    struct Case {
        const char* Label;
        Other Does;
        First Ours;
        bool Restart;         // the program starts again, merging the backup, before the save
        bool UndoOnAFullDisk; // the merge came with a save that failed, then an undo
        bool StuckEnd;        // the backup ends in bytes cut short that cannot be set aside
        FailingFile::Writes Refused;
        int Failure;
    };
    constexpr auto Replacements = FailingFile::Writes::Replacements;
    constexpr auto All = FailingFile::Writes::All;
    const Case cases[] = {
        {"another copy added a task", Other::AddsATask, First::NewTask, false, false, false,
         Replacements, ENOSPC},
        {"another copy added a task under the id of one of ours", Other::AddsATaskUnderOurId,
         First::NewTask, false, false, false, Replacements, ENOSPC},
        {"another copy renamed a category", Other::RenamesACategory, First::NewTask, false, false,
         false, Replacements, ENOSPC},
        {"the same, and an undo kept the old backup", Other::AddsATaskUnderOurId, First::NewTask,
         false, true, false, Replacements, ENOSPC},
        {"another copy renamed a category, the backup out of reach", Other::RenamesACategory,
         First::NewTask, false, false, false, All, ENOSPC},
        {"another copy deleted the task our first change edits", Other::DeletesTaskX,
         First::EditsTaskX, false, false, false, All, EACCES},
        {"the same after a restart", Other::DeletesTaskX, First::EditsTaskX, true, false, false,
         All, EACCES},
        {"another copy deleted the task our first change deletes", Other::DeletesTaskX,
         First::DeletesTaskX, false, false, false, All, EACCES},
        {"the same after a restart", Other::DeletesTaskX, First::DeletesTaskX, true, false, false,
         All, EACCES},
        {"another copy took the id of one of ours, the backup out of reach",
         Other::AddsATaskUnderOurId, First::NewTask, false, false, false, All, EACCES},
        {"the same after a restart", Other::AddsATaskUnderOurId, First::NewTask, true, false, false,
         All, EACCES},
        {"ids taken, a stuck end and a failing disk", Other::AddsATaskUnderOurId, First::NewTask,
         true, false, true, All, EIO},
        {"an edit dropped, a stuck end and a failing disk", Other::DeletesTaskX, First::EditsTaskX,
         true, false, true, All, EIO},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        Workspace space;
        const std::string path = space.File("p.ppe");
        auto document = space.Document();
        MakeProject(*document);
        document->SaveAs(path);
        Plan* x = AddTask(*document, Roots(*document), "X");
        document->Save(path);
        if (c.Ours == First::EditsTaskX)
            document->SetTaskPriority(x, 3);
        else if (c.Ours == First::DeletesTaskX)
            document->DeleteTask(x);
        AddTask(*document, Roots(*document), "A");
        AddTask(*document, Roots(*document), "B");
        {
            FailingFile full("p.ppe", 0);
            EXPECT_THROW(document->Save(path), Exception);
        }
        ASSERT_TRUE(document->Pending.IsSaved()) << "our changes wait in the crash backup";
        std::set<std::string> wanted = {"A", "B"};
        if (c.Does != Other::DeletesTaskX && c.Ours != First::DeletesTaskX)
            wanted.insert("X");
        if (c.StuckEnd) {
            const std::string backup = space.Settings() + "activer0.dat";
            space.Folder.Write("settings/activer0.dat",
                               Bytes(backup) +
                                   journal::PendingActions(*document).back().substr(0, 10));
        }
        if (c.Does == Other::AddsATaskUnderOurId) {
            // The merge gives our task a new id, so the records appended are not the backup's.
            std::string theirs = journal::PendingActions(*document).at(0);
            const std::string text = journal::Text(PLAN_TEXT, "A");
            ASSERT_NE(theirs.find(text), std::string::npos);
            theirs.replace(theirs.find(text), text.size(), journal::Text(PLAN_TEXT, "C"));
            space.Folder.Write("p.ppe", Bytes(path) + theirs);
            wanted.insert("C");
        } else {
            HalvaneFile other; // another copy, without the settings folder
            other.Open(path);
            if (c.Does == Other::AddsATask) {
                AddTask(other, Roots(other), "other");
                wanted.insert("other");
            } else if (c.Does == Other::DeletesTaskX) {
                ASSERT_EQ(other.Tasks.size(), 1u);
                other.DeleteTask(other.Tasks[0]);
            } else {
                Find(other, "Acme")->Rename("Umbrella");
            }
            other.Save(path);
        }
        if (c.UndoOnAFullDisk) {
            FailingFile full("", 0);
            EXPECT_THROW(document->Save(path), Exception);
            AddTask(*document, Roots(*document), "D");
            document->UndoLast();
        }
        CrashImage image(space.Folder, "flushed");
        {
            // The side file of a stuck end cannot be made from here on.
            std::unique_ptr<FailingFile> stuck;
            if (c.StuckEnd)
                stuck = std::make_unique<FailingFile>("activer0.dat.torn", 0, c.Failure);
            if (c.Restart) {
                document.reset();
                document = space.Document();
                document->ShowMessageBox = [](const AnsiString&, const AnsiString&) {};
                document->Open(path);
                ASSERT_FALSE(document->Pending.IsEmpty()) << "the backup was merged";
            }
            const std::string backupBefore = Bytes(space.Settings() + "activer0.dat");
            FailingFile refused("activer0.dat", 0, c.Failure, c.Refused);
            document->Save(path);
            ASSERT_TRUE(image.Files.count("settings/activer0.dat")) << "the backup was still there";
            // Never rewritten in place, where a crash part way would leave neither the old
            // records nor the new ones.
            EXPECT_EQ(image.Files["settings/activer0.dat"], backupBefore);
        }
        document.reset();
        image.Restore();

        Questions.Asked.clear();
        auto next = space.Document();
        next->ShowMessageBox = [](const AnsiString&, const AnsiString&) {};
        next->Open(path);
        EXPECT_TRUE(Questions.Asked.empty()) << "nothing left to merge";
        std::multiset<std::string> texts;
        for (const Plan* task : next->Tasks)
            texts.insert(task->ExtraText);
        EXPECT_EQ(texts, std::multiset<std::string>(wanted.begin(), wanted.end()));
        EXPECT_EQ(Find(*next, "Umbrella") != nullptr, c.Does == Other::RenamesACategory);
    }
}

class SaveAppend : public ProjectFile {};

TEST_F(SaveAppend, MergesWhatAnotherCopyAppendedAndDeletesWin) {
    auto first = SavedProject();
    auto second = std::make_unique<HalvaneFile>(); // another copy, without the settings folder
    second->Open(Space.File("p.ppe"));

    AddSession(*first, Roots(*first), 45010.0, 45010.5);
    Category* design = Find(*first, "Acme/Design");
    first->DeleteCategory(design);
    first->Save(Space.File("p.ppe"));

    // The second copy still has the category and files a session there.
    AddSession(*second, {Find(*second, "Acme/Design"), Find(*second, "Ann", 1)}, 45011.0, 45011.5);
    Find(*second, "Globex")->Rename("Initech");
    second->Save(Space.File("p.ppe"));
    EXPECT_EQ(Find(*second, "Acme/Design"), nullptr);
    EXPECT_EQ(second->Sessions.size(), 4u);

    const std::string merged = dump::Document(*second);
    first.reset();
    EXPECT_EQ(Opened("p.ppe"), Content(merged));
    // The session filed under the deleted category went to its parent.
    HalvaneFile reopened;
    reopened.Open(Space.File("p.ppe"));
    int onAcme = 0;
    for (const Period* session : reopened.Sessions)
        onAcme += session->Categories[0] == Find(reopened, "Acme");
    EXPECT_EQ(onAcme, 2);
}

// What another copy appended is cut only where a crash stopped its append.
TEST_F(SaveAppend, ForeignRecordsWithABreakAreLeftAlone) {
    auto document = SavedProject();
    AddSession(*document, Roots(*document), 45060.0, 45060.5);
    const AnsiString pending(document->Pending.Payload(), document->Pending.PayloadSize());
    const std::string file = Bytes(Space.File("p.ppe"));
    const int32_t root = document->CatSystems[0]->GetRoot()->Gid;
    const std::string first =
        Action(ADD_CAT, {Int(NEWGID, 777), Int(REFGID, root), Text(NAME, "Foreign")});
    const std::string second = Action(RENAME, {Int(REFGID, 777), Text(NAME, "Renamed")});
    const std::string broken = journal::Word(0) + first.substr(4) + second;
    Space.Folder.Write("p.ppe", file + broken);
    try {
        document->Save(Space.File("p.ppe"));
        ADD_FAILURE() << "the save went through";
    } catch (const Exception& failure) {
        EXPECT_EQ(failure.Message, "Cannot save " + Space.File("p.ppe") + ": break at " +
                                       std::to_string(file.size()) + ".");
    }
    EXPECT_EQ(Bytes(Space.File("p.ppe")), file + broken);
    EXPECT_FALSE(std::filesystem::exists(Space.File("p.ppe.torn")));
    EXPECT_EQ(AnsiString(document->Pending.Payload(), document->Pending.PayloadSize()), pending);
    EXPECT_TRUE(document->Pending.IsSaved()) << "our records wait in the crash backup";
}

int32_t CountingDraw() {
    static int32_t next = 1000;
    return (next += 2) * 2;
}

TEST_F(SaveAppend, IdsTakenMeanwhileAreRenamedAndFollowed) {
    auto first = SavedProject();
    auto second = std::make_unique<HalvaneFile>();
    second->Open(Space.File("p.ppe"));
    // Both copies draw the same ids.
    HalvaneFile::SetGidDraw([] { return int32_t(123456 * 2); });
    Category* mine = Find(*first, "Globex")->AddSubcategory("Mine");
    first->Save(Space.File("p.ppe"));
    Category* theirs = Find(*second, "Globex")->AddSubcategory("Theirs");
    ASSERT_EQ(mine->Gid, theirs->Gid);
    HalvaneFile::SetGidDraw(CountingDraw);
    AddSession(*second, {theirs, Find(*second, "Ann", 1)}, 45020.0, 45020.5);
    second->CatSystems[0]->StartCategory = theirs;
    second->Save(Space.File("p.ppe"));
    HalvaneFile::SetGidDraw(nullptr);

    Category* renamed = Find(*second, "Globex/Theirs");
    ASSERT_NE(renamed, nullptr);
    EXPECT_NE(renamed->Gid, Find(*second, "Globex/Mine")->Gid);
    EXPECT_EQ(second->CatSystems[0]->StartCategory, renamed) << "the start category follows";
    first.reset();
    HalvaneFile reopened;
    reopened.Open(Space.File("p.ppe"));
    EXPECT_EQ(dump::Document(reopened), dump::Document(*second));
    EXPECT_EQ(reopened.Sessions.back()->Categories[0]->GetName(), "Theirs");
}

TEST_F(SaveAppend, FailedAppendLeavesFileAndPendingAsTheyWere) {
    auto document = SavedProject();
    const std::string before = Bytes(Space.File("p.ppe"));
    AddSession(*document, Roots(*document), 45030.0, 45030.5);
    const std::string pending =
        journal::Hex(AnsiString(document->Pending.Payload(), document->Pending.PayloadSize()));
    for (size_t allowed : {size_t(0), size_t(5), size_t(40)}) {
        SCOPED_TRACE(allowed);
        FailingFile full("p.ppe", allowed);
        try {
            document->Save(Space.File("p.ppe"));
            ADD_FAILURE() << "the save went through";
        } catch (const Exception& failure) {
            EXPECT_THAT(failure.Message, StartsWith("Append to " + Space.File("p.ppe")));
        }
        EXPECT_EQ(Bytes(Space.File("p.ppe")), before);
        EXPECT_EQ(
            journal::Hex(AnsiString(document->Pending.Payload(), document->Pending.PayloadSize())),
            pending);
        EXPECT_TRUE(document->IsModified());
    }
    document->Save(Space.File("p.ppe"));
    EXPECT_EQ(Opened("p.ppe"), Content(dump::Document(*document)));
}

// Another copy appended a record that cannot be applied after one that can.
TEST_F(SaveAppend, FailedMergeLeavesTheDocumentAsItWasAndCanBeRetried) {
    auto document = SavedProject();
    Find(*document, "Globex")->Rename("Initech");
    AddSession(*document, Roots(*document), 45040.0, 0);
    const std::string before = dump::Document(*document);
    const AnsiString pending(document->Pending.Payload(), document->Pending.PayloadSize());
    const std::string file = Bytes(Space.File("p.ppe"));
    const int32_t root = document->CatSystems[0]->GetRoot()->Gid;
    const std::string good =
        Action(ADD_CAT, {Int(NEWGID, 777), Int(REFGID, root), Text(NAME, "Foreign")});
    const std::string bad = Action(RENAME, {Int(REFGID, 888), Text(NAME, "Nobody")});
    Space.Folder.Write("p.ppe", file + good + bad);

    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt);
        try {
            document->Save(Space.File("p.ppe"));
            ADD_FAILURE() << "the save went through";
        } catch (const Exception& failure) {
            EXPECT_EQ(failure.Message, "Cannot merge.");
        }
        EXPECT_EQ(dump::Document(*document), before);
        EXPECT_EQ(AnsiString(document->Pending.Payload(), document->Pending.PayloadSize()),
                  pending);
        EXPECT_EQ(document->FileSize, static_cast<int32_t>(file.size()));
    }
    // Once the bad record is gone, the same save merges the good one and appends ours.
    Space.Folder.Write("p.ppe", file + good);
    document->Save(Space.File("p.ppe"));
    EXPECT_NE(Find(*document, "Foreign"), nullptr);
    EXPECT_EQ(Opened("p.ppe"), Content(dump::Document(*document)));
}

TEST_F(SaveAppend, FileThatShrankOrWasReplacedIsRefused) {
    struct Case {
        const char* Label;
        void (*Change)(const std::string& path);
        const char* Message;
    };
    const Case cases[] = {
        {"shrunk", [](const std::string& path) { std::filesystem::resize_file(path, 10); },
         "Shrunk."},
        {"replaced",
         [](const std::string& path) {
             const std::string bytes = TempFolder::Read(path) + Session(99, 1, 1);
             std::ofstream(path + ".new", std::ios::binary) << bytes;
             std::filesystem::rename(path + ".new", path);
         },
         "Replaced."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        auto document = SavedProject();
        AddSession(*document, Roots(*document), 45050.0, 45050.5);
        c.Change(Space.File("p.ppe"));
        const std::string changed = Bytes(Space.File("p.ppe"));
        try {
            document->Save(Space.File("p.ppe"));
            ADD_FAILURE() << "the save went through";
        } catch (const Exception& failure) {
            EXPECT_EQ(failure.Message, c.Message);
        }
        EXPECT_EQ(Bytes(Space.File("p.ppe")), changed);
        EXPECT_TRUE(document->IsModified());
    }
}

TEST_F(SaveAppend, SelectionFollowsObjectsTheMergeMadeAgain) {
    auto first = SavedProject();
    auto second = std::make_unique<HalvaneFile>();
    second->Open(Space.File("p.ppe"));
    Category* fresh = Find(*first, "Globex")->AddSubcategory("Fresh");
    first->CatSystems[0]->SelectCategory(fresh);
    first->CatSystems[0]->StartCategory = fresh;
    first->EditSession(first->RunningSession);
    Period* running = AddSession(*first, {fresh, Find(*first, "Ann", 1)}, 45060.0, 0);
    first->SetRunningSession(running);
    AddSession(*second, Roots(*second), 45061.0, 45061.5);
    second->Save(Space.File("p.ppe"));

    const int32_t freshId = fresh->Gid;
    const int32_t runningId = running->Gid;
    first->Save(Space.File("p.ppe"));
    CatSys* clients = first->CatSystems[0];
    ASSERT_NE(clients->CurrentCategory, nullptr);
    EXPECT_EQ(clients->CurrentCategory->Gid, freshId);
    EXPECT_EQ(clients->CurrentCategory, first->FindGid(freshId));
    EXPECT_TRUE(clients->CurrentCategory->Selected);
    EXPECT_EQ(clients->StartCategory, first->FindGid(freshId));
    ASSERT_NE(first->RunningSession, nullptr);
    EXPECT_EQ(first->RunningSession, first->FindGid(runningId));
    EXPECT_EQ(first->Sessions.size(), 4u);
}

class SaveAs : public ProjectFile {};

TEST_F(SaveAs, WritesCreatingRecordsAndContinuesInTheNewFile) {
    auto document = SavedProject();
    Find(*document, "Globex")->Rename("Initech");
    document->DeleteSession(document->Sessions.back());
    const std::string before = dump::Document(*document);
    document->SaveAs(Space.File("copy.ppe"));
    const std::string content = dump::Document(*document);
    EXPECT_EQ(Content(content),
              Content(before.substr(0, before.find("kept for undo"))) + "kept for undo\n");
    EXPECT_EQ(document->FileName, Space.File("copy.ppe"));
    EXPECT_FALSE(document->IsModified());
    EXPECT_EQ(Opened("copy.ppe"), Content(content));
    // Only creating records.
    VorMem store(VORROOT);
    const std::string bytes = Bytes(Space.File("copy.ppe"));
    store.ResizePayload(static_cast<uint32_t>(bytes.size()));
    std::memcpy(store.Payload(), bytes.data(), bytes.size());
    for (VorMemWalker action = VorMemWalker(store).Children(); action.Valid(); action.Next())
        EXPECT_THAT((std::vector<uint32_t>{ADD_CATSYS, ADD_CAT, ADD_PERIOD, ADD_PLAN}),
                    testing::Contains(action.Type()));
    EXPECT_EQ(document->FileSize, static_cast<int32_t>(bytes.size()));
    // Appends go to the new file.
    AddSession(*document, Roots(*document), 45070.0, 45070.5);
    document->Save(Space.File("copy.ppe"));
    EXPECT_EQ(Opened("copy.ppe"), Content(dump::Document(*document)));
}

TEST_F(SaveAs, RefusesTheOpenFileUnderAnotherNameAndAFileAnotherCopyHolds) {
    auto document = SavedProject();
    std::filesystem::create_symlink(Space.File("p.ppe"), Space.File("link.ppe"));
    Space.Folder.Write("held.ppe", "held");
    File holder(Space.File("held.ppe"), FileAccess::Read, FileShare::Read,
                FileCreation::OpenExisting);
    const std::string before = Bytes(Space.File("p.ppe"));
    struct Case {
        std::string Target;
        std::string Message;
    };
    const Case cases[] = {
        {Space.File("link.ppe"), Space.File("link.ppe") + " is open."},
        {Space.Folder.Path().string() + "/./p.ppe",
         Space.Folder.Path().string() + "/./p.ppe is open."},
        {Space.File("held.ppe"), Space.File("held.ppe") + " is in use."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Target);
        try {
            document->SaveAs(c.Target);
            ADD_FAILURE() << "Save As went through";
        } catch (const Exception& failure) {
            EXPECT_EQ(failure.Message, c.Message);
        }
        EXPECT_EQ(document->FileName, Space.File("p.ppe"));
    }
    EXPECT_EQ(Bytes(Space.File("p.ppe")), before);
    EXPECT_EQ(Bytes(Space.File("held.ppe")), "held");
}

TEST_F(SaveAs, FilteredCopyHoldsTheCurrentBranchAndWhatPassesTheFilter) {
    auto document = SavedProject();
    document->FilterOnlyCategory(Find(*document, "Acme"));
    document->fullCalc();
    const int32_t size = document->SaveNew(Space.File("part.ppe"), true);
    EXPECT_EQ(document->FileName, Space.File("p.ppe"));
    HalvaneFile part;
    part.Open(Space.File("part.ppe"));
    EXPECT_EQ(part.FileSize, size);
    EXPECT_EQ(part.CatSystems.size(), 2u);
    EXPECT_NE(Find(part, "Acme/Design"), nullptr);
    EXPECT_EQ(Find(part, "Globex"), nullptr);
    ASSERT_EQ(part.Sessions.size(), 1u);
    EXPECT_EQ(part.Sessions[0]->Categories[0]->GetName(), "Design");
    EXPECT_EQ(part.Tasks.size(), 1u);
}

} // namespace
