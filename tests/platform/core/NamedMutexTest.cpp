/*
 * Checks a lock that is identified by a name and excludes other holders both within a process and
 * between processes. Tests in one process use several NamedMutex objects with the same name; the
 * others start a child that takes the lock, reports a line and is then told to release it or is
 * killed. The result tells a normal release (Acquired) from a holder that died (Abandoned), and in
 * both cases the caller now holds the lock. The parent waits for the child's line before it tries
 * the lock, as it could otherwise get there first.
 */
#include "platform/core/NamedMutex.h"
#include "platform/core/Exception.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <thread>

using namespace std::chrono_literals;

namespace {

// Every test gets its own runtime folder, so no test meets a lock of another run.
class NamedMutexTest : public testing::Test {
protected:
    TempFolder Runtime;
    // Parent and child have to see the same folder, or they would lock different files and never
    // meet.
    ScopedEnv RuntimeVariable{"XDG_RUNTIME_DIR", Runtime.Path().string()};
};

const AnsiString FolderLock = "Zorvik.C:.Users.A.AppData.Roaming.Zorvik.";

} // namespace

TEST_F(NamedMutexTest, OneHolderAtATimeUntilUnlocked) {
    NamedMutex first(FolderLock);
    // Both objects live in one process and still exclude each other, so the lock belongs to the
    // object and not to the process.
    NamedMutex second(FolderLock);
    NamedMutex other("Zorvik.D:.elsewhere.");
    EXPECT_EQ(first.TryLock(), NamedMutex::Result::Acquired);
    EXPECT_EQ(first.TryLock(), NamedMutex::Result::Acquired) << "a holder may ask again";
    EXPECT_EQ(second.TryLock(), NamedMutex::Result::TimedOut);
    EXPECT_FALSE(second.IsHeld());
    EXPECT_EQ(other.TryLock(), NamedMutex::Result::Acquired) << "another name is independent";

    first.Unlock();
    EXPECT_EQ(second.TryLock(), NamedMutex::Result::Acquired) << "a clean unlock is no abandon";
}

TEST_F(NamedMutexTest, DestroyingTheHolderReleasesIt) {
    {
        NamedMutex held(FolderLock);
        ASSERT_EQ(held.TryLock(), NamedMutex::Result::Acquired);
    }
    // The holder went away without calling Unlock, yet this must be Acquired: destruction counts
    // as a normal release, not as an abandoned lock.
    NamedMutex next(FolderLock);
    EXPECT_EQ(next.TryLock(), NamedMutex::Result::Acquired);
}

TEST_F(NamedMutexTest, LockWaitsForAReleaseWithinItsTimeout) {
    NamedMutex holder(FolderLock);
    ASSERT_EQ(holder.TryLock(), NamedMutex::Result::Acquired);
    NamedMutex waiter(FolderLock);

    auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(waiter.Lock(100ms), NamedMutex::Result::TimedOut);
    // Giving up early would be wrong too, so the full 100 ms must have passed.
    EXPECT_GE(std::chrono::steady_clock::now() - started, 100ms);

    // The release comes from a thread other than the one that locked, so ownership must not be
    // tied to a thread. The 3 s are only an upper bound; the wait should end after about 50 ms.
    std::thread releaser([&] {
        std::this_thread::sleep_for(50ms);
        holder.Unlock();
    });
    EXPECT_EQ(waiter.Lock(3s), NamedMutex::Result::Acquired);
    releaser.join();
}

TEST_F(NamedMutexTest, LongNamesAreStoredUnderAShortHash) {
    // These are 257 characters, more than the 255 bytes that common Linux file systems allow for a
    // file name, so the name could not serve as the file name itself.
    AnsiString longName = "Zorvik." + std::string(250, 'x');
    NamedMutex mutex(longName);
    EXPECT_EQ(mutex.LockPath().parent_path(), Runtime.Path() / "zorvik");
    EXPECT_LT(mutex.LockPath().filename().string().size(), 40u);
    EXPECT_EQ(mutex.TryLock(), NamedMutex::Result::Acquired);
}

// Takes the lock named by the first argument and keeps it until told or killed. The exit codes
// tell the outcomes apart: 1 if the lock was taken, 3 if the release file never came, 0 otherwise.
ZORVIK_CHILD_HELPER(HoldNamedMutex) {
    NamedMutex mutex(arguments.at(0));
    if (mutex.TryLock() == NamedMutex::Result::TimedOut)
        return 1;
    ChildProcess::Say("holding");
    if (arguments.size() > 1) { // release once the parent creates the file named, then end
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (!std::filesystem::exists(arguments[1])) {
            if (std::chrono::steady_clock::now() > deadline)
                return 3;
            std::this_thread::sleep_for(5ms);
        }
        mutex.Unlock();
        return 0;
    }
    std::this_thread::sleep_for(10s); // until the parent kills it
    return 0;
}

TEST_F(NamedMutexTest, AnotherProcessExcludesUsUntilItReleases) {
    // The child releases only when told, so a slow machine cannot let it go before we look.
    const std::filesystem::path release = Runtime.Path() / "release";
    ChildProcess child("HoldNamedMutex", {FolderLock, release.string()});
    ASSERT_TRUE(child.WaitForLine("holding")) << child.Output();
    NamedMutex mutex(FolderLock);
    EXPECT_EQ(mutex.TryLock(), NamedMutex::Result::TimedOut);
    // The temporary stream creates an empty file and closes it at once; the child only checks that
    // it exists.
    std::ofstream{release};
    EXPECT_EQ(mutex.Lock(15s), NamedMutex::Result::Acquired);
    EXPECT_EQ(child.WaitForExit(15s), 0);
}

TEST_F(NamedMutexTest, AHolderKilledMidwayLeavesAnAbandonedMutex) {
    ChildProcess child("HoldNamedMutex", {FolderLock});
    ASSERT_TRUE(child.WaitForLine("holding")) << child.Output();
    NamedMutex mutex(FolderLock);
    EXPECT_EQ(mutex.TryLock(), NamedMutex::Result::TimedOut);

    child.Kill(SIGKILL);
    // Waiting for the end first makes sure that the process is gone, so the next attempt cannot
    // still find the lock held.
    EXPECT_EQ(child.WaitForExit(), 128 + SIGKILL);
    EXPECT_EQ(mutex.TryLock(), NamedMutex::Result::Abandoned);
    EXPECT_TRUE(mutex.IsHeld());
}

ZORVIK_CHILD_HELPER(HoldNamedMutexAndStartAProgram) {
    NamedMutex mutex(arguments.at(0));
    if (mutex.TryLock() == NamedMutex::Result::TimedOut)
        return 1;
    pid_t started = 0;
    char program[] = "/bin/sleep";
    char seconds[] = "10";
    char* argv[] = {program, seconds, nullptr};
    // No file actions are passed, so the program inherits every descriptor not marked
    // close-on-exec. A lock tied to such a descriptor would live on in it.
    if (::posix_spawn(&started, program, nullptr, nullptr, argv, environ) != 0)
        return 2;
    ChildProcess::Say("started " + std::to_string(started));
    std::this_thread::sleep_for(10s); // until the parent kills it
    return 0;
}

TEST_F(NamedMutexTest, AProgramStartedByTheHolderDoesNotKeepTheMutex) {
    ChildProcess child("HoldNamedMutexAndStartAProgram", {FolderLock});
    auto started = child.WaitForLineStarting("started ");
    ASSERT_TRUE(started.has_value()) << child.Output();
    // The helper prints the process id after "started ", and the test needs it to end that program
    // itself.
    const pid_t program = std::stoi(*started);
    child.Kill(SIGKILL);
    child.WaitForExit();

    NamedMutex mutex(FolderLock);
    // The started program normally sleeps for 10 s and is thus still running here. TimedOut would
    // mean that it had kept the lock.
    EXPECT_EQ(mutex.TryLock(), NamedMutex::Result::Abandoned);
    ::kill(program, SIGKILL); // the started program outlived its parent; end it
}
