// The settings-folder lock and the two bookkeeping files its owner keeps: the crash-backup index
// and the busy file.
#include "document/ActiveVMem.h"
#include "document/HalvaneFile.h"
#include "platform/core/Exception.h"
#include "tests/document/ProjectFiles.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/FailingFile.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

using Pairs = std::vector<std::pair<AnsiString, AnsiString>>;

// Both headers are the first line of their file and have no partner line, so the pairs begin on
// the second line. The expected file contents below are built from them byte for byte.
const AnsiString IndexHeader = "Zorvik active index file - backups\r\n";
const AnsiString BusyHeader = "Zorvik busy file - active sessions\r\n";

// Open is given the folder with its closing slash.
AnsiString FolderOf(const TempFolder& folder) {
    return folder.Path().string() + "/";
}

} // namespace

TEST(FolderLockName, TurnsSeparatorsIntoDotsAndKeepsTheFirst250Bytes) {
    const AnsiString longFolder = "/home/" + AnsiString(300, 'x') + "/";
    struct Case {
        const char* Label;
        AnsiString Path;
        int Reserved;
        AnsiString Expected;
    };
    // Each separator becomes one dot, so /.config turns into two dots, while the colon stays. The
    // long folder is cut after 250 bytes: 6 for .home. and 244 of the 300 x.
    const Case cases[] = {
        {"backslashes", "C:\\Users\\ann\\Zorvik\\", 10, "C:.Users.ann.Zorvik."},
        {"slashes", "/home/ann/.config/Zorvik/", 10, ".home.ann..config.Zorvik."},
        {"long folder", longFolder, 10, ".home." + AnsiString(244, 'x')},
        {"empty", "", 10, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        EXPECT_EQ(FolderLockName(c.Path, c.Reserved), c.Expected);
    }
}

TEST(BookkeepingLines, ReadsPairsAfterTheFirstLineWhateverTheLineEnds) {
    struct Case {
        const char* Label;
        AnsiString Content;
        Pairs Expected;
    };
    // CR LF, a lone CR and a lone LF each end a line; empty lines are lines too. The first line is
    // dropped without looking at it, and a last line without partner is dropped as well: A, 1, B,
    // 2 without a header gives the single pair 1 and B.
    const std::vector<Case> cases = {
        {"empty file", "", {}},
        {"header only", "Header\r\n", {}},
        {"CR LF", "H\r\nA\r\n1\r\nB\r\n2\r\n", {{"A", "1"}, {"B", "2"}}},
        {"LF and CR mixed", "H\nA\r1\r\nB\n2", {{"A", "1"}, {"B", "2"}}},
        {"no final line end", "H\r\nA\r\n1", {{"A", "1"}}},
        {"odd line without partner", "H\r\nA\r\n1\r\nB\r\n", {{"A", "1"}}},
        {"header and three lines", "H\r\nA\r\n1\r\nB", {{"A", "1"}}},
        {"empty lines count", "H\r\n\r\n\r\n", {{"", ""}}},
        {"missing header: the first line is skipped unseen", "A\r\n1\r\nB\r\n2\r\n", {{"1", "B"}}},
        {"CR CR is two line ends", "H\r\rA\r\n1\r\n", {{"", "A"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        EXPECT_EQ(ReadLinePairs(c.Content), c.Expected);
    }
}

TEST(BookkeepingLines, WrittenTextReadsBackToTheSamePairs) {
    const Pairs pairs = {{"/a b/x.ppe", "activer3.dat"}, {"C:\\y.ppe", "-1"}};
    const AnsiString text = WriteLinePairs("Head", pairs);
    EXPECT_EQ(text, "Head\r\n/a b/x.ppe\r\nactiver3.dat\r\nC:\\y.ppe\r\n-1\r\n");
    EXPECT_EQ(ReadLinePairs(text), pairs);
}

TEST(FolderLock, OwnerReadsBothFilesAndKeepsValidEntries) {
    TempFolder settings;
    // The entry for b names a file outside the settings folder, and activer100.dat lies beyond the
    // names 0 to 99 that are handed out, so both are dropped. The last line has no partner.
    settings.Write("activeir.dat", IndexHeader + "/p/a.ppe\r\nactiver0.dat\r\n"
                                                 "/p/b.ppe\r\n../../etc/passwd\r\n"
                                                 "/p/c.ppe\r\nactiver100.dat\r\n"
                                                 "/p/a.ppe\r\nactiver7.dat\r\n"
                                                 "/p/odd.ppe");
    // Session ids are read as strict decimal numbers: -5 is kept, while 0x10 and a leading blank
    // make the entry count as not recorded, which reads as -1.
    settings.Write("busy.dat", BusyHeader + "/p/a.ppe\r\n42\r\n"
                                            "/p/b.ppe\r\n0x10\r\n"
                                            "/p/c.ppe\r\n-5\r\n"
                                            "/p/d.ppe\r\n 7\r\n"
                                            "/p/e.ppe\r\n");
    ActiveVMem lock;
    lock.Open(FolderOf(settings));
    // The entries are read by the owner alone, so without the lock the checks below would mean
    // nothing.
    ASSERT_TRUE(lock.IsOwner());
    // A later pair for the same path wins; names that are not backup names are refused.
    EXPECT_EQ(lock.BackupTable(), (std::map<AnsiString, AnsiString>{{"/p/a.ppe", "activer7.dat"}}));
    // The table holds the bare file name; BackupFileOf puts the settings folder in front and gives
    // an empty string when nothing is recorded.
    EXPECT_EQ(lock.BackupFileOf("/p/a.ppe"), (settings / "activer7.dat").string());
    EXPECT_EQ(lock.BackupFileOf("/p/b.ppe"), "");
    const std::vector<std::pair<AnsiString, int32_t>> sessions = {
        {"/p/a.ppe", 42}, {"/p/b.ppe", -1}, {"/p/c.ppe", -5}, {"/p/d.ppe", -1}, {"/p/x.ppe", -1}};
    for (const auto& [project, gid] : sessions)
        EXPECT_EQ(lock.RunningSessionOf(project), gid) << project;
}

TEST(FolderLock, BackupNamesSkipRecordedAndExistingFiles) {
    TempFolder settings;
    settings.Write("activer0.dat", "left behind");
    ActiveVMem lock;
    lock.Open(FolderOf(settings));
    // A name is free when no project has it recorded and no such file exists. activer0.dat is on
    // disk without an entry, so the first project gets 1.
    EXPECT_EQ(lock.BackupFileFor("/p/a.ppe"), (settings / "activer1.dat").string());
    EXPECT_EQ(lock.BackupFileForSaving("/p/a.ppe"), (settings / "activer1.dat").string());
    // activer1.dat is not on disk yet but is recorded, so the next project gets 2.
    EXPECT_EQ(lock.BackupFileForSaving("/p/b.ppe"), (settings / "activer2.dat").string());
    // Each new name reaches the index at once, without a call to WriteBackupIndex.
    EXPECT_EQ(TempFolder::Read(settings / "activeir.dat"),
              IndexHeader + "/p/a.ppe\r\nactiver1.dat\r\n/p/b.ppe\r\nactiver2.dat\r\n");
    EXPECT_TRUE(lock.IndexWritten());
}

TEST(FolderLock, WhenAllHundredNamesAreTakenNoBackupIsRecorded) {
    TempFolder settings;
    // Takes the names 0 to 99; beyond them no number is tried, so the caller gets an empty path
    // and must do without a backup.
    for (int n = 0; n < 100; ++n)
        settings.Write("activer" + std::to_string(n) + ".dat", "");
    ActiveVMem lock;
    lock.Open(FolderOf(settings));
    EXPECT_EQ(lock.BackupFileFor("/p/a.ppe"), "");
    EXPECT_TRUE(lock.BackupTable().empty());
    EXPECT_EQ(TempFolder::Read(settings / "activeir.dat"), IndexHeader);
}

TEST(FolderLock, RemovingABackupDeletesItsFileAndLinePair) {
    TempFolder settings;
    ActiveVMem lock;
    lock.Open(FolderOf(settings));
    const AnsiString first = lock.BackupFileFor("/p/a.ppe");
    lock.BackupFileFor("/p/b.ppe");
    // BackupFileFor has merely reserved the name, so the file to be deleted is written here.
    settings.Write("activer0.dat", "records");
    lock.RemoveBackup("/p/a.ppe");
    EXPECT_FALSE(std::filesystem::exists(first));
    EXPECT_EQ(TempFolder::Read(settings / "activeir.dat"),
              IndexHeader + "/p/b.ppe\r\nactiver1.dat\r\n");
    lock.RemoveBackup("/p/unknown.ppe"); // nothing recorded: the index is written all the same
    EXPECT_EQ(TempFolder::Read(settings / "activeir.dat"),
              IndexHeader + "/p/b.ppe\r\nactiver1.dat\r\n");
}

TEST(FolderLock, RunningSessionsReachTheBusyFileWhenItIsWritten) {
    TempFolder settings;
    ActiveVMem lock;
    lock.Open(FolderOf(settings));
    // Recorded out of order: the file lists the projects sorted by path.
    lock.SetRunningSession("/p/b.ppe", 7);
    lock.SetRunningSession("/p/a.ppe", 3);
    lock.SetRunningSession("", 9); // a project without file is not recorded
    // SetRunningSession changes the table in memory; the file follows with WriteBusyFile.
    EXPECT_FALSE(std::filesystem::exists(settings / "busy.dat"));
    lock.WriteBusyFile();
    EXPECT_EQ(TempFolder::Read(settings / "busy.dat"),
              BusyHeader + "/p/a.ppe\r\n3\r\n/p/b.ppe\r\n7\r\n");
    // -1 stands for no running session and takes the entry out.
    lock.SetRunningSession("/p/a.ppe", -1);
    lock.WriteBusyFile();
    EXPECT_EQ(TempFolder::Read(settings / "busy.dat"), BusyHeader + "/p/b.ppe\r\n7\r\n");
}

TEST(FolderLock, RenamingMovesBothEntriesAndWritesBothFiles) {
    TempFolder settings;
    ActiveVMem lock;
    lock.Open(FolderOf(settings));
    lock.RenameDocument("/p/none.ppe", "/p/other.ppe"); // no entries: both files, unchanged
    EXPECT_EQ(TempFolder::Read(settings / "busy.dat"), BusyHeader);
    EXPECT_EQ(TempFolder::Read(settings / "activeir.dat"), IndexHeader);

    lock.BackupFileFor("/p/old.ppe");
    lock.SetRunningSession("/p/old.ppe", 12);
    // The backup name activer0.dat and the session 12 move to the new path, and both files are
    // written without a further call.
    lock.RenameDocument("/p/old.ppe", "/p/new.ppe");
    EXPECT_EQ(lock.RunningSessionOf("/p/old.ppe"), -1);
    EXPECT_EQ(lock.RunningSessionOf("/p/new.ppe"), 12);
    EXPECT_EQ(TempFolder::Read(settings / "busy.dat"), BusyHeader + "/p/new.ppe\r\n12\r\n");
    EXPECT_EQ(TempFolder::Read(settings / "activeir.dat"),
              IndexHeader + "/p/new.ppe\r\nactiver0.dat\r\n");
}

TEST(FolderLock, PathsWithALineBreakAreNotRecordedSoOtherProjectsKeepTheirEntries) {
    TempFolder settings;
    {
        // The inner block ends the first lock, so that the one after it can own the folder and
        // read the files.
        ActiveVMem lock;
        lock.Open(FolderOf(settings));
        // A path is stored as one line, so a CR or LF inside it would split it and shift the pairs
        // after it.
        for (const AnsiString odd : {"/p/a\nb.ppe", "/p/a\rb.ppe", "/p/a\r\nb.ppe"}) {
            EXPECT_EQ(lock.BackupFileForSaving(odd), "") << odd;
            lock.SetRunningSession(odd, 5);
        }
        lock.BackupFileFor("/p/z.ppe");
        lock.SetRunningSession("/p/z.ppe", 9);
        lock.BackupFileFor("/p/moved.ppe");
        lock.SetRunningSession("/p/moved.ppe", 4);
        // Renamed to a path that cannot be kept: its entries go rather than shift the others.
        lock.RenameDocument("/p/moved.ppe", "/p/moved\n.ppe");
        lock.WriteBusyFile();
    }
    // The next start reads both files back with every other project's entries whole.
    ActiveVMem next;
    next.Open(FolderOf(settings));
    EXPECT_EQ(next.BackupTable(), (std::map<AnsiString, AnsiString>{{"/p/z.ppe", "activer0.dat"}}));
    EXPECT_EQ(next.RunningSessionTable(), (std::map<AnsiString, int32_t>{{"/p/z.ppe", 9}}));
}

TEST(ProjectPath, ALineBreakIsRefusedBeforeAnythingIsReadOrWritten) {
    projectfiles::UseFileTexts();
    projectfiles::Workspace space;
    auto document = space.Document();
    projectfiles::MakeProject(*document);
    document->SaveAs(space.File("good.ppe"));
    const std::string content = projectfiles::Bytes(space.File("good.ppe"));
    const AnsiString odd = space.File("new\nline.ppe");
    // Caught by hand rather than with EXPECT_THROW, because the message is checked too.
    try {
        document->SaveAs(odd);
        ADD_FAILURE() << "saved under a name with a line break";
    } catch (const Exception& refusal) {
        EXPECT_EQ(refusal.Message, "Line break in " + odd + ".");
    }
    EXPECT_FALSE(std::filesystem::exists(odd));
    EXPECT_EQ(document->FileName, space.File("good.ppe")) << "the project stays where it was";

    // The file holds the bytes of a valid project, so the refusal of Open can come from its path
    // alone.
    space.Folder.Write("new\nline.ppe", content);
    EXPECT_THROW(document->Open(odd), Exception);
    EXPECT_EQ(document->FileName, space.File("good.ppe")) << "the open project is kept";
    EXPECT_EQ(document->CatSystems.size(), 2u);
    EXPECT_EQ(projectfiles::Bytes(odd), content);
}

TEST(FolderLock, ACopyWithoutTheLockTouchesNoFile) {
    TempFolder settings;
    settings.Write("busy.dat", BusyHeader + "/p/a.ppe\r\n42\r\n");
    settings.Write("activeir.dat", IndexHeader + "/p/a.ppe\r\nactiver0.dat\r\n");
    // Read before any lock opens, so the final comparison also covers what the owner does on
    // opening.
    const AnsiString busyBefore = TempFolder::Read(settings / "busy.dat");
    const AnsiString indexBefore = TempFolder::Read(settings / "activeir.dat");
    ActiveVMem owner;
    owner.Open(FolderOf(settings));
    ASSERT_TRUE(owner.IsOwner());

    ActiveVMem second;
    second.Open(FolderOf(settings));
    EXPECT_FALSE(second.IsOwner());
    EXPECT_FALSE(second.IndexWritten());
    // Without the lock the recorded entries stay unseen: the session 42 reads as -1 and the backup
    // as an empty path.
    EXPECT_EQ(second.RunningSessionOf("/p/a.ppe"), -1);
    EXPECT_EQ(second.BackupFileOf("/p/a.ppe"), "");
    EXPECT_EQ(second.BackupFileFor("/p/b.ppe"), "");
    EXPECT_EQ(second.BackupFileForSaving("/p/a.ppe"), "");
    // Each of these calls would change a table or a file for an owner; here it is accepted and
    // does nothing.
    second.SetRunningSession("/p/a.ppe", 5);
    second.WriteBusyFile();
    second.RemoveBackup("/p/a.ppe");
    second.WriteBackupIndex();
    second.RenameDocument("/p/a.ppe", "/p/z.ppe");
    EXPECT_EQ(TempFolder::Read(settings / "busy.dat"), busyBefore);
    EXPECT_EQ(TempFolder::Read(settings / "activeir.dat"), indexBefore);
}

TEST(FolderLock, FoldersThatAgreeInTheirFirst250BytesShareOneLock) {
    TempFolder root;
    // The lock's name comes from FolderLockName, which cuts at 250 bytes. The A and B that tell
    // the folders apart stand after more than 260 bytes, so both give the same name.
    const AnsiString prefix = root.Path().string() + "/" + AnsiString(260, 'f');
    ActiveVMem first;
    first.Open(prefix + "A/");
    EXPECT_TRUE(first.IsOwner());
    ActiveVMem second;
    second.Open(prefix + "B/");
    EXPECT_FALSE(second.IsOwner());
}

TEST(FolderLock, AReleasedLockGoesToTheNextCopy) {
    TempFolder settings;
    {
        ActiveVMem first;
        first.Open(FolderOf(settings));
        EXPECT_TRUE(first.IsOwner());
    }
    ActiveVMem next;
    next.Open(FolderOf(settings));
    EXPECT_TRUE(next.IsOwner());
}

TEST(FolderLock, IndexWriteFailureIsRememberedUntilAWriteSucceeds) {
    TempFolder root;
    const std::filesystem::path folder = root / "settings";
    std::filesystem::create_directories(folder);
    ActiveVMem lock;
    lock.Open(folder.string() + "/");
    EXPECT_TRUE(lock.IndexWritten());
    // With the folder gone no file can be created in it, so the next writes fail.
    std::filesystem::remove_all(folder);
    lock.WriteBackupIndex();
    EXPECT_FALSE(lock.IndexWritten());
    lock.WriteBusyFile(); // fails quietly
    std::filesystem::create_directories(folder);
    lock.WriteBackupIndex();
    EXPECT_TRUE(lock.IndexWritten());
}

TEST(FolderLock, AFailedRewriteLeavesBothFilesAsTheyWere) {
    TempFolder settings;
    ActiveVMem lock;
    lock.Open(FolderOf(settings));
    lock.BackupFileFor("/p/a.ppe");
    lock.SetRunningSession("/p/a.ppe", 5);
    lock.WriteBusyFile();
    const AnsiString index = TempFolder::Read(settings / "activeir.dat");
    const AnsiString busy = TempFolder::Read(settings / "busy.dat");

    // Changes the table in memory, so the busy file written next would differ from the one on
    // disk.
    lock.SetRunningSession("/p/b.ppe", 6);
    {
        FailingFile fullDisk("", 20); // the disk fills up in the middle of the new files
        // The name is handed out even though the index could not be written; a caller learns of
        // the failure from IndexWritten.
        EXPECT_NE(lock.BackupFileFor("/p/b.ppe"), "");
        lock.WriteBusyFile();
    }
    EXPECT_FALSE(lock.IndexWritten());
    EXPECT_EQ(TempFolder::Read(settings / "activeir.dat"), index);
    EXPECT_EQ(TempFolder::Read(settings / "busy.dat"), busy);
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(settings.Path()))
        left.push_back(entry.path().filename().string());
    // The directory is listed in no fixed order. activer0.dat is missing from the expected names
    // because reserving a backup name creates no file.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"activeir.dat", "busy.dat"}))
        << "no temporary file may stay behind";
}

// A copy of the program: opens the settings folder (argument 0) through a document, says whether
// it owns the lock and which session it finds recorded as running in project (argument 1), then
// records its own running session (argument 2) and a backup for that project, writes both files
// and waits to be killed.
ZORVIK_CHILD_HELPER(ProgramCopy) {
    HalvaneFile document;
    document.OpenActiveFolder(arguments.at(0));
    const AnsiString project = arguments.at(1);
    // Both lines are said before this copy records its own session, so the second shows what an
    // earlier copy left in the busy file.
    ChildProcess::Say(document.Active->IsOwner() ? "owner" : "not owner");
    ChildProcess::Say("found " + std::to_string(document.Active->RunningSessionOf(project)));
    document.Active->SetRunningSession(project, std::stoi(arguments.at(2)));
    document.Active->WriteBusyFile();
    document.Active->BackupFileFor(project);
    // Said after both files are written; the parent waits for it before it reads them.
    ChildProcess::Say("written");
    // Keeps the lock held while the parent looks on, and ends the process after 30 seconds if
    // nobody kills it.
    std::this_thread::sleep_for(std::chrono::seconds(30));
    return 0;
}

TEST(FolderLockBetweenCopies, FirstCopyOwnsAndAfterItsCrashTheNextCopyTakesOver) {
    TempFolder settings;
    const std::string folder = FolderOf(settings);

    ChildProcess first("ProgramCopy", {folder, "/p/a.ppe", "11"});
    ASSERT_TRUE(first.WaitForLine("owner")) << first.Output();
    ASSERT_TRUE(first.WaitForLine("written")) << first.Output();
    const AnsiString busy = TempFolder::Read(settings / "busy.dat");
    const AnsiString index = TempFolder::Read(settings / "activeir.dat");
    EXPECT_EQ(busy, BusyHeader + "/p/a.ppe\r\n11\r\n");
    EXPECT_EQ(index, IndexHeader + "/p/a.ppe\r\nactiver0.dat\r\n");

    // A second copy works without the lock: it sees no running session and writes nothing.
    ChildProcess second("ProgramCopy", {folder, "/p/a.ppe", "22"});
    ASSERT_TRUE(second.WaitForLine("not owner")) << second.Output();
    // busy.dat records 11 at this moment, but a copy without the lock does not read it.
    EXPECT_TRUE(second.WaitForLine("found -1")) << second.Output();
    ASSERT_TRUE(second.WaitForLine("written")) << second.Output();
    EXPECT_EQ(TempFolder::Read(settings / "busy.dat"), busy);
    EXPECT_EQ(TempFolder::Read(settings / "activeir.dat"), index);

    // The owner dies without releasing anything; the next copy owns the folder and finds the
    // session the crashed copy left running.
    first.Kill(SIGKILL);
    // The lock is freed when the process ends, so the next copy starts after the exit has been
    // seen; started earlier, it could still find the lock held.
    ASSERT_TRUE(first.WaitForExit().has_value());
    ChildProcess third("ProgramCopy", {folder, "/p/a.ppe", "33"});
    ASSERT_TRUE(third.WaitForLine("owner")) << third.Output();
    // 11 comes from busy.dat; the second copy's 22 did not get there, as that copy made its calls
    // without the lock.
    EXPECT_TRUE(third.WaitForLine("found 11")) << third.Output();
    ASSERT_TRUE(third.WaitForLine("written")) << third.Output();
    EXPECT_EQ(TempFolder::Read(settings / "busy.dat"), BusyHeader + "/p/a.ppe\r\n33\r\n");

    // The copy that never owned the lock does not get it while the new owner lives.
    ActiveVMem here;
    here.Open(folder);
    EXPECT_FALSE(here.IsOwner());
}
