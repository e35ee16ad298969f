// One edit of a session or a category in a small and in a large project, measured side by side
// in the same run: the cost must not grow with the project. The projects are the generated ones
// of 10,000 and 1,000,000 sessions, opened from their files, with the time-spending rows kept as
// while the time-recording view shows them.
//
// Counters: small_us and large_us (one edit, the document's own work with its journal action,
// in processor time; no view is attached) and ratio (large / small).
#include "bench/ProjectGenerator.h"
#include "document/CatSys.h"
#include "document/Category.h"
#include "document/HalvaneFile.h"
#include "document/Period.h"

#include <benchmark/benchmark.h>

#include <ctime>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

struct OpenProject {
    explicit OpenProject(int sessions) {
        Document.Open(projectgen::ProjectFile(sessions));
        Document.TimeSpendingsWanted = true;
        Document.fullCalc();
        for (CatSys* system : Document.CatSystems) {
            std::vector<Category*> leaves;
            CollectLeaves(system->GetRoot(), leaves);
            Leaves.push_back(leaves);
        }
        Sessions.assign(Document.Sessions.begin(), Document.Sessions.end());
    }
    static void CollectLeaves(Category* category, std::vector<Category*>& leaves) {
        if (category->Children().empty())
            leaves.push_back(category);
        for (Category* child : category->Children())
            CollectLeaves(child, leaves);
    }
    std::vector<Category*> AnyLeaves(std::mt19937& random) const {
        std::vector<Category*> chosen;
        for (const auto& leaves : Leaves)
            chosen.push_back(leaves[random() % leaves.size()]);
        return chosen;
    }
    // The journal, the undo snapshots and the deleted sessions grow with every edit; a save
    // empties them. Not part of the edits measured.
    void Saved() {
        Document.ResetJournal();
        Document.PeriodStates.clear();
        Document.CatStates.clear();
        Sessions.assign(Document.Sessions.begin(), Document.Sessions.end());
    }

    HalvaneFile Document;
    std::vector<std::vector<Category*>> Leaves;
    // The sessions to pick from, taken at the last save: reading the document's own list after a
    // delete would close its gap, which is the work of the next reader and not of the edit.
    std::vector<Period*> Sessions;
};

OpenProject& Project(int sessions) {
    static std::unique_ptr<OpenProject> small, large;
    auto& project = sessions <= 10000 ? small : large;
    if (!project)
        project = std::make_unique<OpenProject>(sessions);
    return *project;
}

using Edit = std::function<double(OpenProject&, std::mt19937&)>;

// Processor time of this thread: a crowded machine disturbs it far less than the clock.
double ThreadMicroseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

double Timed(const std::function<void()>& work) {
    const double start = ThreadMicroseconds();
    work();
    return ThreadMicroseconds() - start;
}

Period* AnySession(OpenProject& project, std::mt19937& random) {
    const auto& sessions = project.Sessions;
    for (;;) {
        Period* session = sessions[random() % sessions.size()];
        if (session->Stopped && !session->IsDeleted())
            return session;
    }
}

double MoveSession(OpenProject& project, std::mt19937& random) {
    Period* session = AnySession(project, random);
    Category* target = project.Leaves[1][random() % project.Leaves[1].size()];
    return Timed([&] {
        project.Document.MoveSessionCategory(session, project.Document.CatSystems[1], target);
    });
}

double StopSession(OpenProject& project, std::mt19937& random) {
    auto* session = new Period(&project.Document);
    session->Categories = project.AnyLeaves(random);
    session->Start = Now() - 0.01;
    project.Document.AddSession(session);
    return Timed([&] { project.Document.EditSession(session); });
}

double DeleteSession(OpenProject& project, std::mt19937& random) {
    Period* session = AnySession(project, random);
    return Timed([&] { project.Document.DeleteSession(session); });
}

double RenameCategory(OpenProject& project, std::mt19937& random) {
    const auto& leaves = project.Leaves[random() % project.Leaves.size()];
    Category* category = leaves[random() % leaves.size()];
    const std::string name = "Renamed " + std::to_string(random() % 1000);
    return Timed([&] { category->Rename(name); });
}

void RunEdits(benchmark::State& state, const Edit& edit) {
    OpenProject& small = Project(10000);
    OpenProject& large = Project(1000000);
    std::mt19937 random(5);
    double smallUs = 0, largeUs = 0;
    int64_t turns = 0;
    for (auto _ : state) {
        smallUs += edit(small, random);
        largeUs += edit(large, random);
        if (++turns % 2048 == 0) {
            small.Saved();
            large.Saved();
        }
    }
    small.Saved();
    large.Saved();
    state.counters["small_us"] = smallUs / static_cast<double>(turns);
    state.counters["large_us"] = largeUs / static_cast<double>(turns);
    state.counters["ratio"] = largeUs / smallUs;
}

void BM_MoveSession(benchmark::State& state) {
    RunEdits(state, MoveSession);
}
void BM_StopSession(benchmark::State& state) {
    RunEdits(state, StopSession);
}
void BM_DeleteSession(benchmark::State& state) {
    RunEdits(state, DeleteSession);
}
void BM_RenameCategory(benchmark::State& state) {
    RunEdits(state, RenameCategory);
}
BENCHMARK(BM_MoveSession)->Iterations(20000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StopSession)->Iterations(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DeleteSession)->Iterations(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RenameCategory)->Iterations(20000)->Unit(benchmark::kMicrosecond);

} // namespace
