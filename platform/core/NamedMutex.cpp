#include "platform/core/NamedMutex.h"

#include "platform/core/Exception.h"
#include "platform/core/RuntimeFolder.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

// The lock file holds the holder's process id while the mutex is held and is emptied on unlock;
// a new holder that finds an id there knows the last holder never unlocked.

NamedMutex::NamedMutex(const AnsiString& name)
    : MutexName(name), Path(RuntimeObjectPath(name, ".lock")) {
    Handle = ::open(Path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (Handle < 0) {
        int error = errno;
        throw EFileError("Cannot open the lock file \"" + Path.string() +
                         "\": " + std::strerror(error) + ".");
    }
}

NamedMutex::~NamedMutex() {
    Unlock();
    ::close(Handle);
}

NamedMutex::Result NamedMutex::TryLock() {
    if (Held)
        return Result::Acquired;
    if (::flock(Handle, LOCK_EX | LOCK_NB) != 0)
        return Result::TimedOut;
    Held = true;
    char previous = 0;
    const bool abandoned = ::pread(Handle, &previous, 1, 0) == 1;
    const std::string pid = std::to_string(::getpid());
    // The marker only tells the next holder about a crash; failing to write it costs nothing
    // more than that report.
    if (::ftruncate(Handle, 0) == 0) [[maybe_unused]]
        auto written = ::pwrite(Handle, pid.data(), pid.size(), 0);
    return abandoned ? Result::Abandoned : Result::Acquired;
}

NamedMutex::Result NamedMutex::Lock(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        Result result = TryLock();
        if (result != Result::TimedOut || std::chrono::steady_clock::now() >= deadline)
            return result;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

void NamedMutex::Unlock() {
    if (!Held)
        return;
    // Should emptying fail, the next holder reports an abandoned mutex; it gets it all the same.
    [[maybe_unused]] int emptied = ::ftruncate(Handle, 0);
    ::flock(Handle, LOCK_UN);
    Held = false;
}
