/*
 * Runs the test binary again as a helper process and follows it through a pipe. The constructor
 * passes the helper's name and arguments in two environment variables; in the copy, SetUp of the
 * global test environment finds the name, runs the registered function and exits with its result.
 * In the parent, ReadMore moves bytes from the pipe into Received, the line waits scan that buffer
 * from Scanned on, and WaitForExit drains the pipe while it polls for the end. A set ExitCode
 * means the child has been reaped, so its pid must no longer be signalled or waited for.
 */
#include "tests/support/ChildProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <poll.h>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

const char* const HelperVariable = "ZORVIK_CHILD_HELPER";
const char* const ArgumentsVariable = "ZORVIK_CHILD_ARGS";
const char ArgumentSeparator = '\x1f';

// The map lives inside the function because helpers register during static initialisation, whose
// order between source files is not fixed. The first call builds it, whichever file that comes
// from; a map at namespace scope might not exist yet.
std::map<std::string, ChildProcess::Helper>& Helpers() {
    static std::map<std::string, ChildProcess::Helper> helpers;
    return helpers;
}

// Undoes the joining in the ChildProcess constructor, so an argument must not contain the
// separator itself. A null or empty text gives no arguments; a list of one empty string joins to
// the same empty text and also comes back as none.
std::vector<std::string> SplitArguments(const char* joined) {
    std::vector<std::string> arguments;
    if (!joined || !*joined)
        return arguments;
    std::string current;
    for (const char* c = joined; *c; ++c) {
        if (*c == ArgumentSeparator) {
            arguments.push_back(current);
            current.clear();
        } else {
            current += *c;
        }
    }
    // No separator follows the last argument, so it is added here. "a", separator, "b" gives two
    // entries, and a text that ends in a separator gives an empty last one.
    arguments.push_back(current);
    return arguments;
}

// In a child copy the helper runs in place of the tests: the environment is set up after the
// test program's main made whatever it makes (the QApplication of GUI tests), before any test.
class HelperRunner : public testing::Environment {
public:
    void SetUp() override {
        const char* name = std::getenv(HelperVariable);
        if (!name)
            return;
        auto found = Helpers().find(name);
        // Stays the exit code when the name is not registered, which a waiting test can tell from
        // the 127 of a failed exec.
        int code = 100;
        if (found == Helpers().end())
            std::fprintf(stderr, "No child helper named %s\n", name);
        else
            code = found->second(SplitArguments(std::getenv(ArgumentsVariable)));
        // _Exit does not flush the stdio buffers. Standard output is a pipe here and therefore
        // buffered in blocks, so text a helper printed without flushing would be lost.
        std::fflush(stdout);
        std::fflush(stderr);
        // Straight out: the rest of the test program must not run in the child.
        std::_Exit(code);
    }
};

// Registered during static initialisation, so it is in place before main runs the tests.
// GoogleTest owns the object and deletes it; nothing here may.
[[maybe_unused]] testing::Environment* const Runner =
    testing::AddGlobalTestEnvironment(new HelperRunner);

} // namespace

// The result exists so that the macro can make the call as the initialiser of a static constant. A
// second registration under the same name replaces the first.
bool ChildProcess::Register(const char* name, Helper helper) {
    Helpers()[name] = helper;
    return true;
}

void ChildProcess::Say(const std::string& line) {
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

ChildProcess::ChildProcess(const std::string& name, std::vector<std::string> arguments) {
    char self[4096];
    // readlink writes no terminating zero, so one byte of the buffer is held back for it.
    ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0)
        throw std::runtime_error("cannot find the test program");
    self[length] = '\0';

    std::string joined;
    for (size_t i = 0; i < arguments.size(); ++i)
        joined += (i ? std::string(1, ArgumentSeparator) : std::string()) + arguments[i];
    // Everything the child needs is made before fork: after it only exec-safe calls are allowed.
    const std::string helperPrefix = std::string(HelperVariable).append(1, '=');
    const std::string argumentsPrefix = std::string(ArgumentsVariable).append(1, '=');
    std::vector<std::string> variables;
    for (char** entry = environ; *entry; ++entry) {
        // Values inherited for the two variables are dropped, or the child would have each twice
        // and getenv could find the old one. The '=' in the prefixes keeps a longer variable name
        // that merely starts the same.
        std::string variable = *entry;
        if (variable.rfind(helperPrefix, 0) != 0 && variable.rfind(argumentsPrefix, 0) != 0)
            variables.push_back(variable);
    }
    variables.push_back(helperPrefix + name);
    variables.push_back(argumentsPrefix + joined);
    // These pointers lead into the strings of `variables`, so that vector must be complete by now
    // and stay unchanged until the exec.
    std::vector<char*> envp;
    for (auto& variable : variables)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    std::string program = self;
    char* argv[] = {program.data(), nullptr};

    int pipeEnds[2];
    // With O_CLOEXEC both ends close at the exec, while the copy dup2 makes on standard output
    // stays open. Other programs the parent starts do not keep the write end either, which would
    // hold back the end of file.
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0)
        throw std::runtime_error("cannot make a pipe");
    ChildPid = ::fork();
    if (ChildPid < 0) {
        ::close(pipeEnds[0]);
        ::close(pipeEnds[1]);
        throw std::runtime_error("cannot start a child process");
    }
    // execve comes back only when it failed. _exit then leaves without running the exit handlers
    // or flushing the buffers copied from the parent.
    if (ChildPid == 0) {
        ::dup2(pipeEnds[1], STDOUT_FILENO);
        ::execve(program.c_str(), argv, envp.data());
        ::_exit(127);
    }
    ::close(pipeEnds[1]);
    // The parent's own write end had to be closed first: as long as it were open, read would never
    // report the end of the child's output.
    OutputPipe = pipeEnds[0];
    ::fcntl(OutputPipe, F_SETFL, O_NONBLOCK);
}

ChildProcess::~ChildProcess() {
    // Once ExitCode is set the pid is free for the system to reuse, and a signal could hit a
    // stranger.
    if (!ExitCode && ChildPid > 0) {
        ::kill(ChildPid, SIGKILL);
        int status = 0;
        ::waitpid(ChildPid, &status, 0);
    }
    if (OutputPipe >= 0)
        ::close(OutputPipe);
}

// Does one poll and at most one read. True means only that trying again makes sense, not that
// bytes arrived, so callers loop and check Received themselves.
bool ChildProcess::ReadMore(std::chrono::steady_clock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    // The cast cuts off fractions, so less than a whole millisecond left counts as no time.
    if (left.count() <= 0)
        return false;
    pollfd waitFor{OutputPipe, POLLIN, 0};
    if (::poll(&waitFor, 1, static_cast<int>(left.count())) <= 0)
        return false;
    char chunk[4096];
    ssize_t got = ::read(OutputPipe, chunk, sizeof chunk);
    if (got < 0 && (errno == EAGAIN || errno == EINTR))
        return true;
    if (got <= 0)
        return false; // the child closed its output: it has ended
    Received.append(chunk, static_cast<size_t>(got));
    return true;
}

// An exact match is a prefix match with nothing left over: waiting for "ready" passes over "ready
// now", whose rest is " now". The deadline is fixed once, so such lines do not prolong the wait.
bool ChildProcess::WaitForLine(const std::string& line, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        auto rest = WaitForLineStarting(line, std::chrono::duration_cast<std::chrono::milliseconds>(
                                                  deadline - std::chrono::steady_clock::now()));
        if (!rest)
            return false;
        if (rest->empty())
            return true;
    }
}

std::optional<std::string> ChildProcess::WaitForLineStarting(const std::string& prefix,
                                                             std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        size_t end;
        // Lines already received are looked at before any reading, so even a timeout of zero finds
        // them. An unfinished line stays in the buffer until its newline comes.
        while ((end = Received.find('\n', Scanned)) != std::string::npos) {
            std::string found = Received.substr(Scanned, end - Scanned);
            // Moves past the line whether it matches or not. A later wait does not see skipped
            // lines again, so a test must wait for lines in the order the child writes them.
            Scanned = end + 1;
            if (found.rfind(prefix, 0) == 0)
                return found.substr(prefix.size());
        }
        if (!ReadMore(deadline))
            return std::nullopt;
    }
}

std::optional<int> ChildProcess::WaitForExit(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // The code is kept after the first success, so further calls return it at once without another
    // waitpid.
    while (!ExitCode) {
        int status = 0;
        pid_t done = ::waitpid(ChildPid, &status, WNOHANG);
        if (done == ChildPid) {
            // A child killed by SIGKILL, signal 9, gives 128 + 9 = 137.
            ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            // What the child wrote last is still in the pipe: Output() holds it all.
            while (ReadMore(std::chrono::steady_clock::now() + std::chrono::milliseconds(200))) {
            }
            break;
        }
        // Past this point the loop reads in slices of at most 10 ms so that it soon asks waitpid
        // again. The short sleep keeps it from spinning when the child has closed its output but
        // still runs, as ReadMore then returns false at once.
        if (done < 0 || std::chrono::steady_clock::now() >= deadline)
            break;
        // Keep draining the output so a talkative child never blocks on a full pipe.
        if (!ReadMore(std::min(deadline,
                               std::chrono::steady_clock::now() + std::chrono::milliseconds(10))))
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return ExitCode;
}

void ChildProcess::Kill(int signal) {
    if (!ExitCode && ChildPid > 0)
        ::kill(ChildPid, signal);
}
