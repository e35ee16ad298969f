#pragma once
// A mutex shared by every process of this user under a name: an exclusive `flock` on a lock file
// in the runtime folder. The kernel drops the lock when its holder ends, so a copy that crashed
// never blocks the next one; that copy is told the mutex was abandoned.
#include "platform/core/AnsiString.h"

#include <chrono>
#include <filesystem>

class NamedMutex {
public:
    enum class Result {
        Acquired,  // this object holds the mutex now
        Abandoned, // held now; the previous holder ended without unlocking
        TimedOut,  // another holder kept it
    };

    // Opens (creating when needed) the lock file of `name`; holds nothing yet. Throws
    // EFileError when the runtime folder or the lock file cannot be used.
    explicit NamedMutex(const AnsiString& name);
    // Unlocks when held.
    ~NamedMutex();
    NamedMutex(const NamedMutex&) = delete;
    NamedMutex& operator=(const NamedMutex&) = delete;

    // Takes the mutex without waiting. Each object is its own holder: two objects of one name
    // exclude each other also inside one process, and locking a held object again returns
    // Acquired at once.
    Result TryLock();
    // Waits up to `timeout` for the mutex, trying every few milliseconds.
    Result Lock(std::chrono::milliseconds timeout);
    void Unlock();
    bool IsHeld() const { return Held; }

    const AnsiString& Name() const { return MutexName; }
    const std::filesystem::path& LockPath() const { return Path; }

private:
    AnsiString MutexName;
    std::filesystem::path Path;
    int Handle = -1;
    bool Held = false;
};
