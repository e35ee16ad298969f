// Opening a large project as the program does it: each turn starts fresh processes (the file is
// in the page cache) of open_project, once for the floor (read the file and walk every record
// and field, building nothing) and once for the open with totals and the program's exit. Both are
// measured in the same run, so their ratio holds on a busy machine where absolute times do not.
//
// Counters: floor_ms and open_ms (whole processes: the processor time they took, user and
// system, which a crowded machine disturbs far less than the time on the clock), open_wall_ms
// (the same open on the clock), ratio (open / floor), and bytes_per_session (the open's peak
// memory above that of a process that opens nothing, per session). touch_ms is a process that
// only touches as much fresh memory as the open holds at its peak: on a virtual machine the system
// clears such memory slowly, and this is the part of the open that goes to it.
#include "bench/ProjectGenerator.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

struct ProcessRun {
    double WallMs = 0;
    double CpuMs = 0;
    long PeakKiB = 0;
};

double Ms(const timeval& time) {
    return static_cast<double>(time.tv_sec) * 1000.0 + static_cast<double>(time.tv_usec) / 1000.0;
}

std::string HelperPath() {
    char self[PATH_MAX] = {};
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0)
        return "open_project";
    return (std::filesystem::path(std::string(self, static_cast<size_t>(n))).parent_path() /
            "open_project")
        .string();
}

ProcessRun Run(const std::vector<std::string>& arguments) {
    static const std::string helper = HelperPath();
    std::vector<std::string> words{helper};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    int output[2];
    if (::pipe(output) != 0)
        throw std::runtime_error("no pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, output[0]);

    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    if (posix_spawn(&child, helper.c_str(), &actions, nullptr, argv.data(), environ) != 0)
        throw std::runtime_error("cannot start " + helper);
    posix_spawn_file_actions_destroy(&actions);
    ::close(output[1]);
    std::string text;
    char buffer[256];
    for (ssize_t n; (n = ::read(output[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<size_t>(n));
    ::close(output[0]);
    int status = 0;
    struct rusage usage {};
    ::wait4(child, &status, 0, &usage);
    ProcessRun run;
    run.WallMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error(helper + " failed");
    run.CpuMs = Ms(usage.ru_utime) + Ms(usage.ru_stime);
    run.PeakKiB = usage.ru_maxrss;
    return run;
}

void BM_ColdOpenVersusFloor(benchmark::State& state) {
    const int sessions = static_cast<int>(state.range(0));
    const std::string path = projectgen::ProjectFile(sessions);
    // Once untimed: the file goes into the page cache, the program's pages too.
    Run({"floor", path});
    Run({"open", path});
    const long emptyKiB = Run({"none"}).PeakKiB;
    const long heldKiB = Run({"open", path}).PeakKiB - emptyKiB;
    double floorMs = 0, openMs = 0, openWallMs = 0, touchMs = 0;
    long peakKiB = 0;
    for (auto _ : state) {
        floorMs += Run({"floor", path}).CpuMs;
        const ProcessRun open = Run({"open", path});
        openMs += open.CpuMs;
        openWallMs += open.WallMs;
        peakKiB = std::max(peakKiB, open.PeakKiB);
        touchMs += Run({"touch", std::to_string(heldKiB)}).CpuMs;
    }
    const double turns = static_cast<double>(state.iterations());
    state.counters["floor_ms"] = floorMs / turns;
    state.counters["open_ms"] = openMs / turns;
    state.counters["open_wall_ms"] = openWallMs / turns;
    state.counters["ratio"] = openMs / floorMs;
    state.counters["touch_ms"] = touchMs / turns;
    state.counters["bytes_per_session"] =
        static_cast<double>(peakKiB - emptyKiB) * 1024.0 / sessions;
}
BENCHMARK(BM_ColdOpenVersusFloor)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

} // namespace
