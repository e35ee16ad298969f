#pragma once
// Runs a second copy of the current test program as a helper process, for tests of what two
// copies of the program do to each other (locks, sockets, messages).
//
// A helper is a function registered in the test file with ZORVIK_CHILD_HELPER(Name) { ... }; the
// child copy runs it before any test and exits with its result. The parent talks to the child
// through the helper's arguments and the lines the child writes to its standard output.
#include <chrono>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

class ChildProcess {
public:
    using Helper = int (*)(const std::vector<std::string>& arguments);
    // Long enough for a sanitized copy to start on a loaded machine; a wait that succeeds ends as
    // soon as the line or the exit arrives, so only a failing test pays for it.
    static constexpr std::chrono::milliseconds DefaultWait = std::chrono::seconds(30);

    // Starts the helper `name` in a new copy of this program; throws std::runtime_error when
    // the process cannot be started.
    ChildProcess(const std::string& name, std::vector<std::string> arguments = {});
    // Kills a child still running (SIGKILL) and reaps it, so no test leaves a process behind.
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Waits until the child writes the line `line`; false when it ends or the time runs out.
    bool WaitForLine(const std::string& line, std::chrono::milliseconds timeout = DefaultWait);
    // Waits for a line that starts with `prefix` and returns the rest of it; nothing when the
    // child ends or the time runs out first.
    std::optional<std::string> WaitForLineStarting(const std::string& prefix,
                                                   std::chrono::milliseconds timeout = DefaultWait);
    // Waits for the child to end; its exit code, or nothing when it is still running at the
    // deadline. A child ended by a signal gives 128 + the signal number.
    std::optional<int> WaitForExit(std::chrono::milliseconds timeout = DefaultWait);
    void Kill(int signal);
    pid_t Pid() const { return ChildPid; }
    // Everything the child wrote to its standard output so far.
    const std::string& Output() const { return Received; }

    // Used by ZORVIK_CHILD_HELPER.
    static bool Register(const char* name, Helper helper);
    // In a helper: writes `line` to the standard output at once, for WaitForLine.
    static void Say(const std::string& line);

private:
    // Reads what the child wrote, waiting up to the deadline; false at the child's end or at the
    // deadline.
    bool ReadMore(std::chrono::steady_clock::time_point deadline);

    pid_t ChildPid = -1;
    int OutputPipe = -1;
    std::string Received;
    size_t Scanned = 0;
    std::optional<int> ExitCode;
};

#define ZORVIK_CHILD_HELPER(Name)                                                                  \
    static int ChildHelper_##Name(const std::vector<std::string>& arguments);                      \
    [[maybe_unused]] static const bool ChildHelperRegistered_##Name =                              \
        ChildProcess::Register(#Name, &ChildHelper_##Name);                                        \
    static int ChildHelper_##Name([[maybe_unused]] const std::vector<std::string>& arguments)
