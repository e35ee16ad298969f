/*
 * Exercises file opening with share modes, reading, writing, appending and atomic replacement on
 * real files in a temporary folder. Failed opens are turned into their message text, so a test can
 * compare against an empty string for success. Disk trouble is simulated by FailingFile, which
 * lets a set number of bytes through while it is in scope. One test starts a child process to show
 * that locks also hold between processes.
 */
#include "platform/core/File.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/Exception.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/FailingFile.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/stat.h>
#include <thread>

using namespace std::chrono_literals;

namespace {

File OpenShared(const std::filesystem::path& path) {
    return File(path, FileAccess::Read, FileShare::Read, FileCreation::OpenExisting);
}

// Sharing nothing makes this open conflict with a reader as well as with another writer.
File OpenExclusive(const std::filesystem::path& path) {
    return File(path, FileAccess::ReadWrite, FileShare::None, FileCreation::OpenExisting);
}

// The message of the EFileError `open` throws, or "" when it opens.
template <class Open> std::string OpenError(Open open) {
    // Only EFileError becomes text; other exceptions leave the helper and fail the test.
    try {
        open();
    } catch (const EFileError& error) {
        return error.Message;
    }
    return "";
}

} // namespace

TEST(FileShareModes, ConflictingOpensFailAtOnceWithAClearMessage) {
    struct Case {
        const char* label;
        FileShare first;
        FileShare second;
        bool secondOpens;
    } cases[] = {
        {"two readers", FileShare::Read, FileShare::Read, true},
        {"writer after reader", FileShare::Read, FileShare::None, false},
        {"reader after writer", FileShare::None, FileShare::Read, false},
        {"two writers", FileShare::None, FileShare::None, false},
    };
    TempFolder folder;
    auto path = folder.Write("project.ppe", "data");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Both opens ask for read access, so the share modes alone decide the conflict. They also
        // come from the same process, so the lock has to belong to the open file and not to the
        // process.
        File first(path, FileAccess::Read, c.first, FileCreation::OpenExisting);
        auto started = std::chrono::steady_clock::now();
        std::string error = OpenError(
            [&] { File second(path, FileAccess::Read, c.second, FileCreation::OpenExisting); });
        EXPECT_LT(std::chrono::steady_clock::now() - started, 1s) << "a conflict must not wait";
        if (c.secondOpens) {
            EXPECT_EQ(error, "");
        } else {
            EXPECT_NE(error.find("in use by another program"), std::string::npos) << error;
            EXPECT_NE(error.find("project.ppe"), std::string::npos) << error;
        }
    }
}

TEST(FileShareModes, ClosingReleasesTheLock) {
    TempFolder folder;
    auto path = folder.Write("a.dat", "x");
    {
        File held = OpenExclusive(path);
        // The File that OpenShared returns is a temporary, closed at once, so even a successful
        // open would leave no lock behind.
        EXPECT_NE(OpenError([&] { OpenShared(path); }), "");
    }
    EXPECT_EQ(OpenError([&] { OpenShared(path); }), "");
}

// CreateAlways may empty the file only once it has the lock. Truncating as part of the open would
// destroy the content before the conflict was noticed.
TEST(FileShareModes, CreateAlwaysLeavesAFileHeldByOthersUntouched) {
    TempFolder folder;
    auto path = folder.Write("busy.dat", "precious");
    File held = OpenShared(path);
    EXPECT_NE(OpenError([&] {
                  File(path, FileAccess::Write, FileShare::None, FileCreation::CreateAlways);
              }),
              "");
    held.Close();
    EXPECT_EQ(TempFolder::Read(path), "precious");

    // The temporary File lives until the end of this statement, so it is closed before the next
    // line reads the content.
    File(path, FileAccess::Write, FileShare::None, FileCreation::CreateAlways).WriteAll("new");
    EXPECT_EQ(TempFolder::Read(path), "new");
}

TEST(FileOpen, MissingFileAndCreationModes) {
    TempFolder folder;
    std::string error = OpenError([&] { OpenShared(folder / "none.ppe"); });
    EXPECT_NE(error.find("none.ppe"), std::string::npos) << error;
    // A failed OpenExisting must not leave an empty file behind.
    EXPECT_FALSE(std::filesystem::exists(folder / "none.ppe"));

    File created(folder / "new.dat", FileAccess::ReadWrite, FileShare::None,
                 FileCreation::OpenAlways);
    EXPECT_EQ(created.Size(), 0);
    created.WriteAll("abc");
    // Without this Close the second open would fail, since the first handle shares nothing.
    created.Close();
    File again(folder / "new.dat", FileAccess::ReadWrite, FileShare::None,
               FileCreation::OpenAlways);
    EXPECT_EQ(again.ReadToEnd(), "abc") << "OpenAlways keeps an existing file";
}

TEST(FileRead, ReadsExactlyOrReportsAShortFile) {
    TempFolder folder;
    // The length is given because the text holds zero bytes; without it the string would end after
    // the first byte.
    auto path = folder.Write("r.dat", std::string("\x04\0\0\0abcd", 8));
    File file = OpenShared(path);
    EXPECT_EQ(file.ReadExactly(4), std::string("\x04\0\0\0", 4));
    EXPECT_EQ(file.Position(), 4);
    // Four bytes are left at position 4, so asking for five must throw rather than return a short
    // result. The Seek that follows sets the position afresh.
    EXPECT_THROW(file.ReadExactly(5), EReadError);
    file.Seek(6);
    EXPECT_EQ(file.ReadToEnd(), "cd");
    EXPECT_EQ(ReadWholeFile(path), std::string("\x04\0\0\0abcd", 8));
}

TEST(FileWrite, FailingWriteReportsHowMuchReachedTheFile) {
    TempFolder folder;
    auto path = folder.Write("w.dat", "");
    File file = OpenExclusive(path);
    // The disk takes five bytes: three from the first write, then two of the next four. After that
    // nothing more fits, and the file ends as "abcde".
    FailingFile disk("w.dat", 5);
    EXPECT_EQ(file.Write("abc", 3), 3u);
    EXPECT_EQ(file.Write("defg", 4), 2u);
    EXPECT_NE(file.LastError(), "");
    EXPECT_THROW(file.WriteAll("h"), EFileError);
    file.Close();
    EXPECT_EQ(TempFolder::Read(path), "abcde");
}

TEST(AppendToFile, AppendsOrLeavesTheFileAsItWas) {
    TempFolder folder;
    auto path = folder.Write("journal.ppe", "0123");
    AppendToFile(path, "45");
    EXPECT_EQ(TempFolder::Read(path), "012345");
    {
        // Up to three bytes of "6789" can reach the file before the error, so AppendToFile must
        // cut back to the old length itself, while the disk is still failing.
        FailingFile disk("journal.ppe", 3);
        EXPECT_THROW(AppendToFile(path, "6789"), EFileError);
    }
    EXPECT_EQ(TempFolder::Read(path), "012345") << "a torn tail is cut off";
    EXPECT_THROW(AppendToFile(folder / "missing.ppe", "x"), EFileError);
    EXPECT_FALSE(std::filesystem::exists(folder / "missing.ppe"));
}

TEST(AtomicFile, ReplacesTheWholeContentAndKeepsTheMode) {
    TempFolder folder;
    auto path = folder.Write("settings.dat", "old content that is longer");
    ::chmod(path.c_str(), 0640);
    ReplaceFileContent(path, "new");
    EXPECT_EQ(TempFolder::Read(path), "new");
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);

    // Replacing also works when there is no old file. The folder then holds just the two target
    // files.
    ReplaceFileContent(folder / "fresh.dat", "x");
    EXPECT_EQ(TempFolder::Read(folder / "fresh.dat"), "x");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 2)
        << "no temporary file is left behind";
}

TEST(AtomicFile, FailureOrAbandonKeepsTheOldFile) {
    TempFolder folder;
    auto path = folder.Write("settings.dat", "old");
    {
        FailingFile disk("settings.dat", 2);
        EXPECT_THROW(ReplaceFileContent(path, "brand new"), EFileError);
    }
    {
        // Leaving the scope without a commit must drop the new content and its temporary file.
        AtomicFile abandoned(path);
        abandoned.Write("never committed");
    }
    EXPECT_EQ(TempFolder::Read(path), "old");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1);
    EXPECT_THROW(ReplaceFileContent(folder / "no-such-folder" / "a.dat", "x"), EFileError);
}

// Replacement puts a new file under the name instead of writing into the old one. An open handle
// stays on the old content, and its share lock does not block the swap.
TEST(AtomicFile, AnOpenReaderKeepsSeeingTheOldContent) {
    TempFolder folder;
    auto path = folder.Write("index.dat", "old");
    File reader = OpenShared(path);
    ReplaceFileContent(path, "new");
    EXPECT_EQ(reader.ReadToEnd(), "old");
    EXPECT_EQ(ReadWholeFile(path), "new");
}

ZORVIK_CHILD_HELPER(HoldFileExclusively) {
    File held(arguments.at(0), FileAccess::ReadWrite, FileShare::None, FileCreation::OpenExisting);
    // Printed only after the lock is held. The parent waits for this word, since otherwise it
    // could try the file too early.
    ChildProcess::Say("held");
    std::this_thread::sleep_for(10s); // until the parent kills it
    return 0;
}

TEST(FileShareModes, AnotherProcessHoldsTheLockUntilItDies) {
    TempFolder folder;
    auto path = folder.Write("project.ppe", "data");
    ChildProcess child("HoldFileExclusively", {path.string()});
    ASSERT_TRUE(child.WaitForLine("held")) << child.Output();

    EXPECT_NE(OpenError([&] { OpenShared(path); }), "");
    // SIGKILL runs no destructors, so the release has to come from the system. Waiting for the
    // exit matters because the signal may take effect later than this call.
    child.Kill(SIGKILL);
    ASSERT_TRUE(child.WaitForExit().has_value());
    EXPECT_EQ(OpenError([&] { OpenExclusive(path); }), "");
}
