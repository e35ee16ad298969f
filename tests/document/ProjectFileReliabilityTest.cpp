// What project files survive: a saving process killed at every step of its save, a disk that
// fills up, several copies saving into one file at once, every prefix of a file and of a crash
// backup, and long runs of random edits, undos, saves and reopenings.
#include "document/ActiveVMem.h"
#include "document/VorMem.h"
#include "platform/core/Exception.h"
#include "platform/core/File.h"
#include "tests/document/DocumentDump.h"
#include "tests/document/ProjectFiles.h"
#include "tests/document/QuestionQueue.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/FailingFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace projectfiles;

namespace {

std::map<std::string, int> TaskTexts(const HalvaneFile& document) {
    std::map<std::string, int> texts;
    for (const Plan* task : document.Tasks)
        ++texts[task->ExtraText];
    return texts;
}

// A project of a few tasks named "saved-N".
void WriteStartProject(const std::string& path) {
    HalvaneFile document;
    MakeProject(document);
    for (int i = 0; i < 3; ++i)
        AddTask(document, Roots(document), "saved-" + std::to_string(i));
    document.SaveAs(path);
}

// --- Killed while saving -------------------------------------------------------------------

std::string KillAt;

void KillAtPoint(const char* point) {
    if (KillAt == point)
        std::raise(SIGKILL);
}

// Kills the process as soon as the crash backup is being written.
class KillInBackup : public FileWriteHook {
public:
    size_t Allow(const std::filesystem::path& path, size_t size) override {
        if (path.filename().string().rfind(".activer", 0) == 0)
            std::raise(SIGKILL);
        return size;
    }
};

// Arguments: settings folder, project, point, bytes the append may write before it stops.
ZORVIK_CHILD_HELPER(SaveUntilKilled) {
    UseFileTexts();
    HalvaneFile document;
    document.OpenActiveFolder(arguments[0]);
    document.Open(arguments[1]);
    AddTask(document, Roots(document), "first");
    {
        // The first save meets a full disk: "first" waits in the crash backup.
        FailingFile full(std::filesystem::path(arguments[1]).filename().string(), 0);
        try {
            document.Save(arguments[1]);
            return 2;
        } catch (const Exception&) {
        }
    }
    AddTask(document, Roots(document), "second");
    KillAt = arguments[2];
    HalvaneFile::SetSavePointHook(KillAtPoint);
    KillInBackup killInBackup;
    std::unique_ptr<FailingFile> cut;
    if (KillAt == "backup")
        SetFileWriteHook(&killInBackup);
    if (KillAt == "append-cut")
        cut = std::make_unique<FailingFile>(std::filesystem::path(arguments[1]).filename().string(),
                                            std::stoul(arguments[3]));
    document.Save(arguments[1]);
    ChildProcess::Say("saved");
    return 0;
}

TEST(KilledSave, EverySavedEditOnceAndEveryUnsavedOneInFileOrBackup) {
    UseFileTexts();
    struct Case {
        std::string Point;
        size_t Bytes;
        bool SecondMayBeLost; // killed before "second" reached the file or the backup
        bool OtherCopySaves;  // between the crash and the next start
    };
    const Case cases[] = {
        {"append-cut", 0, false, false},     {"append-cut", 5, false, false},
        {"append-cut", 60, false, false},    {"append-cut", 140, false, false},
        {"appended", 0, false, false},       {"flushed", 0, false, false},
        {"backup-removed", 0, false, false}, {"backup", 0, true, false},
        {"append-cut", 5, false, true},      {"append-cut", 60, false, true},
        {"append-cut", 140, false, true},    {"flushed", 0, false, true},
        {"backup-removed", 0, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Point + " " + std::to_string(c.Bytes) +
                     (c.OtherCopySaves ? ", then another copy saved" : ""));
        Workspace space;
        const std::string project = space.File("p.ppe");
        WriteStartProject(project);
        {
            ChildProcess child("SaveUntilKilled",
                               {space.Settings(), project, c.Point, std::to_string(c.Bytes)});
            const auto code = child.WaitForExit(std::chrono::seconds(20));
            ASSERT_TRUE(code.has_value());
            EXPECT_EQ(*code, 128 + SIGKILL) << child.Output();
        }
        if (c.OtherCopySaves) {
            // Sets a cut-short end aside at its open, and saves behind what we got in.
            HalvaneFile other;
            other.ShowMessageBox = [](const AnsiString&, const AnsiString&) {};
            other.Open(project);
            AddTask(other, Roots(other), "other");
            other.Save(project);
        }
        QuestionQueue questions; // answers Yes: merge what the backup offers
        std::string merged;
        {
            auto document = space.Document();
            document->ShowMessageBox = [](const AnsiString&, const AnsiString&) {};
            document->Open(project);
            auto texts = TaskTexts(*document);
            EXPECT_EQ(texts["other"], c.OtherCopySaves ? 1 : 0);
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(texts["saved-" + std::to_string(i)], 1);
            EXPECT_EQ(texts["first"], 1);
            if (c.SecondMayBeLost)
                EXPECT_LE(texts["second"], 1);
            else
                EXPECT_EQ(texts["second"], 1);
            document->Save(project);
            merged = dump::Document(*document);
        }
        // What the reopening merged is in the file now, once.
        auto again = space.Document();
        again->Open(project);
        EXPECT_EQ(dump::Document(*again), merged);
        EXPECT_FALSE(again->IsModified());
    }
}

// --- Killed while editing and undoing on a full disk -------------------------------------

std::string Joined(const std::map<std::string, int>& texts) {
    std::string line;
    for (const auto& [text, count] : texts)
        for (int i = 0; i < count; ++i)
            line += " " + text;
    return line;
}

// Arguments: settings folder, project, "full" (a disk that fills up after a few bytes) or "fsize"
// (a limit on the size of every file), seed. The open merges the crash backup the last run left;
// then, in some runs, another copy saves a task "<seed>-other" before the disk fills, so that the
// next save here merges it and fails. Adds tasks "<seed>-N", takes the last ones back, saves and
// writes the crash backup in a random order until it is killed. Says "other" with the other
// copy's task once it is in the file, where each step starts, "safe" with every task whenever
// they are all in the file or the crash backup, and "undoing"/"undone" around every undo.
ZORVIK_CHILD_HELPER(EditUndoSaveUntilKilled) {
    UseFileTexts();
    QuestionQueue questions; // Yes: merge the backup, take back the action
    const std::string project = arguments[1];
    const std::string tag = arguments[3];
    std::mt19937 random(static_cast<unsigned>(std::stoul(tag)));
    HalvaneFile document;
    document.ShowMessageBox = [](const AnsiString&, const AnsiString&) {};
    document.OpenActiveFolder(arguments[0]);
    if (!document.Active->IsOwner())
        return 2;
    document.Open(project);
    if (random() % 2 == 0) {
        HalvaneFile other; // without the settings folder, as a second copy runs
        other.ShowMessageBox = [](const AnsiString&, const AnsiString&) {};
        other.Open(project);
        AddTask(other, Roots(other), tag + "-other");
        other.Save(project);
        ChildProcess::Say("other " + tag + "-other");
    }
    std::unique_ptr<FailingFile> full;
    if (arguments[2] == "full") {
        full = std::make_unique<FailingFile>("", random() % 1500);
    } else {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        const auto size = static_cast<rlim_t>(std::filesystem::file_size(project));
        limit.rlim_cur = std::max<rlim_t>(200, size + random() % 800) - random() % 200;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ChildProcess::Say("ready");
    std::vector<std::string> undoable; // added since the last save that went through
    for (int step = 0, made = 0; step < 300; ++step) {
        ChildProcess::Say("step " + std::to_string(step));
        const auto what = random() % 5;
        if (what <= 1) {
            undoable.push_back(tag + "-" + std::to_string(made++));
            AddTask(document, Roots(document), undoable.back());
        } else if (what == 2 && !undoable.empty() && document.CanUndo()) {
            ChildProcess::Say("undoing " + undoable.back());
            document.UndoLast();
            ChildProcess::Say("undone " + undoable.back());
            undoable.pop_back();
        } else if (what == 3) {
            try {
                document.Save(project);
                undoable.clear();
            } catch (const Exception&) {
            }
        } else {
            // What the program's backup timer does.
            try {
                document.Pending.SaveOrRemove();
            } catch (const Exception&) {
            }
        }
        if (!document.IsModified() || document.Pending.IsSaved())
            ChildProcess::Say("safe" + Joined(TaskTexts(document)));
    }
    return 0;
}

// The program killed at any moment while it edits, undoes and saves on a full disk or under a
// file-size limit, after merging its crash backup and another copy's save: the next start has
// every task that was in the file or the crash backup, once, and none that was undone. A few
// rounds run here; ZORVIK_KILL_ROUNDS asks for more.
TEST(KilledWhileEditing, NothingSafeIsLostAndNothingUndoneReturns) {
    UseFileTexts();
    std::mt19937 random(4417);
    const char* asked = std::getenv("ZORVIK_KILL_ROUNDS");
    const int rounds = asked ? std::max(1, std::atoi(asked)) : 8;
    for (const std::string mode : {"full", "fsize"}) {
        SCOPED_TRACE(mode);
        Workspace space;
        const std::string project = space.File("p.ppe");
        WriteStartProject(project);
        std::set<std::string> required = {"saved-0", "saved-1", "saved-2"};
        std::set<std::string> undone;
        for (int round = 0; round < rounds; ++round) {
            SCOPED_TRACE(round);
            const std::string seed = std::to_string(1000 + round);
            std::string output;
            {
                ChildProcess child("EditUndoSaveUntilKilled",
                                   {space.Settings(), project, mode, seed});
                ASSERT_TRUE(child.WaitForLine("ready")) << child.Output();
                // Somewhere in a random step, or between two.
                child.WaitForLine("step " + std::to_string(random() % 60));
                std::this_thread::sleep_for(std::chrono::microseconds(random() % 3000));
                child.Kill(SIGKILL);
                const auto code = child.WaitForExit();
                ASSERT_TRUE(code == 128 + SIGKILL || code == 0) << child.Output();
                output = child.Output();
            }
            // Whole lines only: the kill may cut the last one.
            output.erase(output.rfind('\n') + 1);
            std::istringstream lines(output);
            std::set<std::string> mustStay = required;
            std::set<std::string> inFile; // saved by the other copy
            for (std::string line; std::getline(lines, line);) {
                std::istringstream words(line);
                std::string word;
                words >> word;
                if (word == "other") {
                    words >> word;
                    inFile.insert(word);
                } else if (word == "safe") {
                    mustStay.clear();
                    for (std::string text; words >> text;)
                        mustStay.insert(text);
                } else if (word == "undoing") {
                    words >> word;
                    mustStay.erase(word); // taken back, or not yet, when the kill came
                } else if (word == "undone") {
                    words >> word;
                    undone.insert(word);
                }
            }
            mustStay.insert(inFile.begin(), inFile.end());
            QuestionQueue questions; // Yes: merge what the backup offers
            auto document = space.Document();
            document->ShowMessageBox = [](const AnsiString&, const AnsiString&) {};
            document->Open(project);
            const std::map<std::string, int> texts = TaskTexts(*document);
            for (const std::string& text : mustStay)
                EXPECT_EQ(texts.count(text), 1u) << text << " was lost";
            for (const auto& [text, count] : texts) {
                EXPECT_EQ(count, 1) << text << " twice";
                EXPECT_EQ(undone.count(text), 0u) << text << " came back after its undo";
            }
            if (testing::Test::HasFailure())
                return;
            // Whatever opened stays: in the file, or in the backup the next start merges.
            if (round % 2 == 1)
                document->Save(project);
            required.clear();
            for (const auto& [text, count] : texts)
                required.insert(text);
        }
    }
}

// Arguments: settings folder, project. Adds tasks "kept-N" and writes them to the crash
// backup, then, on a disk that fills up, adds two more and takes the last back: the backup is
// cut in place to the records still pending, and the write of the one behind the cut stops
// short. The process is killed before it can cut that short write back.
std::unique_ptr<FailingFile> FullDisk;

void FillDiskAtTheCut(const char* point) {
    if (std::string(point) == "backup-cut") {
        FullDisk.reset();
        FullDisk = std::make_unique<FailingFile>("", 7); // room for part of the next record
    } else if (std::string(point) == "backup-cut-short") {
        std::raise(SIGKILL);
    }
}

ZORVIK_CHILD_HELPER(UndoCutUntilKilled) {
    UseFileTexts();
    QuestionQueue questions; // Yes: take back the action
    HalvaneFile document;
    document.ShowMessageBox = [](const AnsiString&, const AnsiString&) {};
    document.OpenActiveFolder(arguments[0]);
    document.Open(arguments[1]);
    for (int i = 0; i < 5; ++i)
        AddTask(document, Roots(document), "kept-" + std::to_string(i));
    document.Pending.SaveOrRemove();
    if (!document.Pending.IsSaved())
        return 2;
    FullDisk = std::make_unique<FailingFile>("", 0);
    AddTask(document, Roots(document), "late-0");
    AddTask(document, Roots(document), "late-1");
    HalvaneFile::SetSavePointHook(FillDiskAtTheCut);
    document.UndoLast();
    return 3; // the kill did not come
}

// Killed between the write behind an undo's cut of the crash backup, which a full disk stopped
// short, and the cut of that short write: the backup ends in a torn record. Every start after,
// on a disk still full or with room again, offers every whole record it holds.
TEST(KilledWhileEditing, ATornBackupLeftByAnUndoOnAFullDiskOffersEveryWholeRecord) {
    UseFileTexts();
    struct Case {
        const char* Label;
        bool FirstStartOnAFullDisk;
    };
    const Case cases[] = {
        {"the next start on a full disk, then one with room", true},
        {"the next start with room", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        Workspace space;
        const std::string project = space.File("p.ppe");
        WriteStartProject(project);
        {
            ChildProcess child("UndoCutUntilKilled", {space.Settings(), project});
            const auto code = child.WaitForExit(std::chrono::seconds(20));
            ASSERT_TRUE(code.has_value());
            ASSERT_EQ(*code, 128 + SIGKILL) << child.Output();
        }
        const std::set<std::string> wanted = {"saved-0", "saved-1", "saved-2", "kept-0",
                                              "kept-1",  "kept-2",  "kept-3",  "kept-4"};
        auto tasksAfterAStart = [&](bool fullDisk) {
            std::unique_ptr<FailingFile> full;
            if (fullDisk)
                full = std::make_unique<FailingFile>("", 0);
            QuestionQueue questions; // Yes: merge what the backup offers
            auto document = space.Document();
            document->ShowMessageBox = [](const AnsiString&, const AnsiString&) {};
            document->Open(project);
            std::set<std::string> texts;
            for (const auto& [text, count] : TaskTexts(*document)) {
                EXPECT_EQ(count, 1) << text << " twice";
                texts.insert(text);
            }
            // What the program's backup timer does before the next crash.
            try {
                document->Pending.SaveOrRemove();
            } catch (const Exception&) {
            }
            return texts;
        };
        if (c.FirstStartOnAFullDisk) {
            const std::string backup = TempFolder::Read(space.Settings() + "activer0.dat");
            EXPECT_EQ(tasksAfterAStart(true), wanted);
            EXPECT_EQ(TempFolder::Read(space.Settings() + "activer0.dat"), backup)
                << "left as it is while its end cannot be set aside";
        }
        EXPECT_EQ(tasksAfterAStart(false), wanted);
        EXPECT_EQ(TempFolder::Read(space.Settings() + "activer0.dat.torn").size(), 7u);
        EXPECT_EQ(tasksAfterAStart(false), wanted) << "and again at the start after";
    }
}

// --- A full disk --------------------------------------------------------------------------

// Arguments: project. The process may not make any file longer than the project is now.
ZORVIK_CHILD_HELPER(SaveOnFullDisk) {
    UseFileTexts();
    HalvaneFile document;
    document.Open(arguments[0]);
    const std::string before = TempFolder::Read(arguments[0]);
    for (int i = 0; i < 5; ++i)
        AddTask(document, Roots(document), "later-" + std::to_string(i));
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    rlimit small = limit;
    small.rlim_cur = before.size() + 20;
    setrlimit(RLIMIT_FSIZE, &small);
    try {
        document.Save(arguments[0]);
        ChildProcess::Say("saved on a full disk");
        return 1;
    } catch (const Exception& failure) {
        ChildProcess::Say("failed: " + failure.Message);
    }
    if (TempFolder::Read(arguments[0]) != before || !document.IsModified())
        return 3;
    setrlimit(RLIMIT_FSIZE, &limit);
    document.Save(arguments[0]);
    HalvaneFile reopened;
    reopened.Open(arguments[0]);
    return TaskTexts(reopened)["later-4"] == 1 ? 0 : 4;
}

TEST(FullDisk, SaveFailsClearlyAndKeepsFileAndPendingRecords) {
    Workspace space;
    WriteStartProject(space.File("p.ppe"));
    ChildProcess child("SaveOnFullDisk", {space.File("p.ppe")});
    const auto failed = child.WaitForLineStarting("failed: ", std::chrono::seconds(20));
    ASSERT_TRUE(failed.has_value()) << child.Output();
    EXPECT_NE(failed->find("Append to " + space.File("p.ppe") + " failed."), std::string::npos);
    EXPECT_EQ(child.WaitForExit(std::chrono::seconds(20)), 0);
}

// --- Copies saving at once ----------------------------------------------------------------

// Arguments: project, writer number, rounds. Adds tasks named "w<writer>-<n>", deletes some
// tasks of any writer, edits others, and saves after each round. Says which of its deletes were
// saved.
ZORVIK_CHILD_HELPER(ConcurrentWriter) {
    UseFileTexts();
    const std::string project = arguments[0];
    const std::string writer = arguments[1];
    const int rounds = std::stoi(arguments[2]);
    std::mt19937 random(static_cast<unsigned>(std::stoi(writer) * 7919));
    HalvaneFile document;
    for (int attempt = 0;; ++attempt) {
        try {
            document.Open(project);
            break;
        } catch (const Exception&) {
            if (attempt > 2000)
                return 2;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    std::vector<std::string> deleted;
    int made = 0;
    for (int round = 0; round < rounds; ++round) {
        std::vector<std::string> deletedNow;
        for (int edit = 0; edit < 3; ++edit) {
            const int what = static_cast<int>(random() % 4);
            if (what == 0 && !document.Tasks.empty()) {
                Plan* task = document.Tasks[random() % document.Tasks.size()];
                if (task->ExtraText.rfind("saved-", 0) != 0) {
                    deletedNow.push_back(task->ExtraText);
                    document.DeleteTask(task);
                }
            } else if (what == 1 && !document.Tasks.empty()) {
                document.SetTaskPriority(document.Tasks[random() % document.Tasks.size()],
                                         static_cast<int32_t>(random() % 9));
            } else {
                AddTask(document, Roots(document), "w" + writer + "-" + std::to_string(made++));
            }
        }
        for (int attempt = 0;; ++attempt) {
            try {
                document.Save(project);
                break;
            } catch (const Exception&) {
                if (attempt > 2000)
                    return 3;
                std::this_thread::sleep_for(std::chrono::milliseconds(1 + random() % 3));
            }
        }
        deleted.insert(deleted.end(), deletedNow.begin(), deletedNow.end());
    }
    std::string line = "made " + std::to_string(made) + " deleted";
    for (const std::string& text : deleted)
        line += " " + text;
    ChildProcess::Say(line);
    return 0;
}

TEST(ConcurrentSaves, EveryMarkerOnceAndDeletesWin) {
    UseFileTexts();
    Workspace space;
    const std::string project = space.File("p.ppe");
    WriteStartProject(project);
    const int writers = 3;
    std::vector<std::unique_ptr<ChildProcess>> children;
    for (int i = 0; i < writers; ++i)
        children.push_back(std::make_unique<ChildProcess>(
            "ConcurrentWriter", std::vector<std::string>{project, std::to_string(i), "12"}));
    std::set<std::string> deleted;
    std::set<std::string> made;
    for (int i = 0; i < writers; ++i) {
        const auto report = children[i]->WaitForLineStarting("made ", std::chrono::seconds(60));
        ASSERT_TRUE(report.has_value()) << children[i]->Output();
        std::istringstream words(*report);
        int count = 0;
        std::string word;
        words >> count >> word;
        for (int n = 0; n < count; ++n)
            made.insert("w" + std::to_string(i) + "-" + std::to_string(n));
        while (words >> word)
            deleted.insert(word);
        EXPECT_EQ(children[i]->WaitForExit(std::chrono::seconds(10)), 0);
    }
    HalvaneFile document;
    document.Open(project);
    auto texts = TaskTexts(document);
    for (const std::string& marker : made) {
        SCOPED_TRACE(marker);
        EXPECT_EQ(texts[marker], deleted.count(marker) ? 0 : 1);
    }
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(texts["saved-" + std::to_string(i)], 1);
}

// --- Prefixes -----------------------------------------------------------------------------

// Opens the bytes as a project (and, with a backup, with that backup offered and accepted):
// either it opens or it reports a damaged file; nothing else may happen.
void OpenOrReport(const Workspace& space, const std::string& file, const std::string* backup,
                  const std::string* index) {
    space.Folder.Write("p.ppe", file);
    if (backup) {
        space.Folder.Write("settings/activer0.dat", *backup);
        space.Folder.Write("settings/activeir.dat", *index);
    }
    // Only a backup needs the settings folder; without it the open writes no bookkeeping.
    auto document = backup ? space.Document() : std::make_unique<HalvaneFile>();
    document->ShowMessageBox = [](const AnsiString&, const AnsiString&) {};
    try {
        document->Open(space.File("p.ppe"));
        document->fullCalc();
    } catch (const Exception& failure) {
        EXPECT_TRUE(failure.Message.rfind("Damaged ", 0) == 0 ||
                    failure.Message.rfind("Not a project ", 0) == 0)
            << failure.Message;
    }
    // No byte is lost: what the open cut from the file is in the side file.
    std::string kept = TempFolder::Read(space.File("p.ppe"));
    const std::string side = space.File("p.ppe.torn");
    if (std::filesystem::exists(side)) {
        kept += TempFolder::Read(side);
        std::filesystem::remove(side);
    }
    EXPECT_EQ(kept, file);
    EXPECT_FALSE(std::filesystem::exists(side + "1"));
}

// Each torn prefix is moved aside and flushed: on a memory file system where there is one, so
// that the thousand flushes cost nothing.
struct MemoryTemp {
    MemoryTemp() {
        const char* old = std::getenv("TMPDIR");
        Previous = old ? old : "";
        HadPrevious = old != nullptr;
        if (::access("/dev/shm", W_OK) == 0)
            ::setenv("TMPDIR", "/dev/shm", 1);
    }
    ~MemoryTemp() {
        if (HadPrevious)
            ::setenv("TMPDIR", Previous.c_str(), 1);
        else
            ::unsetenv("TMPDIR");
    }
    std::string Previous;
    bool HadPrevious;
};

TEST(Prefixes, EveryPrefixOfAFileAndOfABackupOpensOrIsReported) {
    UseFileTexts();
    MemoryTemp memory;
    Workspace space;
    QuestionQueue questions;
    const std::string project = space.File("p.ppe");
    {
        auto document = space.Document();
        MakeProject(*document);
        AddSession(*document, Roots(*document), 45000.0, 45000.5);
        AddTask(*document, Roots(*document), "t");
        document->SaveAs(project);
        Find(*document, "Acme")->Rename("Acme Ltd");
        document->DeleteCategory(Find(*document, "Globex"));
        AddSession(*document, {Find(*document, "Acme Ltd/Design"), Find(*document, "Ann", 1)},
                   45001.0, 0);
        FailingFile full("p.ppe", 0);
        EXPECT_THROW(document->Save(project), Exception);
    }
    const std::string file = TempFolder::Read(project);
    const std::string backup = TempFolder::Read(space.Settings() + "activer0.dat");
    const std::string index = TempFolder::Read(space.Settings() + "activeir.dat");
    ASSERT_GT(backup.size(), 8u);
    for (size_t length = 0; length <= file.size(); ++length) {
        SCOPED_TRACE("file prefix " + std::to_string(length));
        OpenOrReport(space, file.substr(0, length), nullptr, nullptr);
    }
    for (size_t length = 0; length <= backup.size(); ++length) {
        SCOPED_TRACE("backup prefix " + std::to_string(length));
        const std::string cut = backup.substr(0, length);
        OpenOrReport(space, file, &cut, &index);
    }
}

// --- Random edits against the saved file ---------------------------------------------------

TEST(RandomEdits, ReopenedDocumentEqualsTheOneInMemory) {
    UseFileTexts();
    Workspace space;
    QuestionQueue questions;
    const std::string project = space.File("p.ppe");
    std::mt19937 random(20230314);
    auto document = space.Document();
    MakeProject(*document);
    document->SaveAs(project);
    int names = 0;
    auto anyCategory = [&](size_t system) {
        std::vector<Category*> all;
        std::vector<Category*> open{document->CatSystems[system]->GetRoot()};
        while (!open.empty()) {
            Category* category = open.back();
            open.pop_back();
            all.push_back(category);
            open.insert(open.end(), category->Children().begin(), category->Children().end());
        }
        return all[random() % all.size()];
    };
    for (int step = 0; step < 400; ++step) {
        SCOPED_TRACE(step);
        switch (random() % 11) {
        case 0:
            AddSession(*document, {anyCategory(0), anyCategory(1)}, 45000 + step,
                       random() % 5 ? 45000 + step + 0.25 : 0);
            break;
        case 1:
            AddTask(*document, {anyCategory(0), anyCategory(1)}, "task " + std::to_string(step));
            break;
        case 2:
            anyCategory(random() % 2)->AddSubcategory("c" + std::to_string(names++));
            document->Views.NotifyViews();
            break;
        case 3: {
            Category* category = anyCategory(0);
            if (category->HasParent())
                category->Rename("r" + std::to_string(names++));
            break;
        }
        case 4: {
            Category* category = anyCategory(0);
            Category* target = anyCategory(0);
            int reason = 0;
            if (category->CanMoveTo(target, reason))
                category->MoveTo(target);
            break;
        }
        case 5: {
            Category* category = anyCategory(random() % 2);
            if (category->HasParent())
                document->DeleteCategory(category);
            break;
        }
        case 6:
            if (!document->Sessions.empty())
                document->DeleteSession(document->Sessions[random() % document->Sessions.size()]);
            break;
        case 7:
            if (!document->Tasks.empty())
                document->SetTaskState(document->Tasks[random() % document->Tasks.size()],
                                       static_cast<int32_t>(random() % 2));
            break;
        case 8:
            document->UndoLast();
            break;
        case 9:
            document->Save(project);
            break;
        default: {
            document->Save(project);
            const std::string saved = dump::Document(*document);
            document.reset();
            document = space.Document();
            document->Open(project);
            ASSERT_EQ(dump::Document(*document), saved);
            break;
        }
        }
    }
    document->Save(project);
    const std::string saved = dump::Document(*document);
    document.reset();
    HalvaneFile reopened;
    reopened.Open(project);
    EXPECT_EQ(dump::Document(reopened).substr(0, saved.find("running session")),
              saved.substr(0, saved.find("running session")));
}

} // namespace
