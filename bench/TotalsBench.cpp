// The document's derived totals on a large project: a full recalculation, one session edit with
// its incremental update, and the running-session update of the main window's timer. Three
// category systems, each three levels deep below its root; no filter, so every session counts.
#include "document/CatSys.h"
#include "document/Category.h"
#include "document/HalvaneFile.h"
#include "document/Period.h"
#include "document/Plan.h"
#include "platform/core/DateTime.h"

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

const TDateTime Today = EncodeDate(2024, 3, 6) + 0.5;

struct LargeProject {
    explicit LargeProject(int sessions) {
        FreezeClock(Today);
        std::mt19937 random(7);
        for (const char* name : {"Clients", "Work", "Users"}) {
            CatSys* system = Document.NewCatSys(name, false);
            std::vector<Category*> leaves;
            for (int a = 0; a < 4; ++a) {
                Category* first = system->GetRoot()->CreateChild("A" + std::to_string(a));
                for (int b = 0; b < 4; ++b) {
                    Category* second = first->CreateChild("B" + std::to_string(b));
                    for (int c = 0; c < 4; ++c)
                        leaves.push_back(second->CreateChild("C" + std::to_string(c)));
                }
            }
            Leaves.push_back(leaves);
        }
        std::uniform_int_distribution<int> leaf(0, 63);
        std::uniform_real_distribution<double> day(-730, 0);
        for (int i = 0; i < sessions; ++i) {
            auto* session = new Period(&Document);
            session->Start = Today + day(random);
            session->Stop(session->Start + (1 + i % 3) / 24.0);
            for (const auto& leaves : Leaves)
                session->Categories.push_back(leaves[leaf(random)]);
            Document.Sessions.push_back(session);
        }
        // A few sessions running, and tasks whose running counts the timer keeps.
        for (int i = 0; i < 8; ++i) {
            auto* session = new Period(&Document);
            session->Start = Today - i / 24.0;
            for (const auto& leaves : Leaves)
                session->Categories.push_back(leaves[leaf(random)]);
            Document.Sessions.push_back(session);
            Document.AddRunningSession(session);
        }
        for (int i = 0; i < 200; ++i) {
            auto* task = new Plan(&Document);
            for (const auto& leaves : Leaves)
                task->Categories.push_back(leaves[leaf(random)]->GetParent());
            Document.Tasks.push_back(task);
        }
        Document.ResetJournal();
        Document.fullCalc();
    }
    ~LargeProject() { UnfreezeClock(); }

    HalvaneFile Document;
    std::vector<std::vector<Category*>> Leaves;
};

// One project per size, built once: building a million sessions takes longer than measuring.
LargeProject& Project(int sessions) {
    static std::map<int, std::unique_ptr<LargeProject>> projects;
    auto& project = projects[sessions];
    if (!project)
        project = std::make_unique<LargeProject>(sessions);
    return *project;
}

void BM_FullCalc(benchmark::State& state) {
    LargeProject& project = Project(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        project.Document.fullCalc();
        benchmark::DoNotOptimize(project.Document.CatSystems[0]->GetRoot()->FinishedTime);
    }
}
BENCHMARK(BM_FullCalc)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// Moving one session to another category: snapshot, uncount, change, count, journal action.
void BM_MoveOneSession(benchmark::State& state) {
    LargeProject& project = Project(static_cast<int>(state.range(0)));
    HalvaneFile& document = project.Document;
    std::mt19937 random(11);
    std::uniform_int_distribution<size_t> pick(0, document.Sessions.size() - 1);
    std::uniform_int_distribution<int> leaf(0, 63);
    int edits = 0;
    for (auto _ : state) {
        Period* session = document.Sessions[pick(random)];
        document.MoveSessionCategory(session, document.CatSystems[1],
                                     project.Leaves[1][leaf(random)]);
        if (++edits % 4096 == 0) {
            // The journal and the undo snapshots grow with every edit; a save empties them.
            state.PauseTiming();
            document.ResetJournal();
            document.PeriodStates.clear();
            state.ResumeTiming();
        }
    }
    // After the timed loop: the next size starts from an empty journal.
    document.ResetJournal();
    document.PeriodStates.clear();
}
BENCHMARK(BM_MoveOneSession)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

void BM_UpdateRunningSession(benchmark::State& state) {
    LargeProject& project = Project(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        project.Document.UpdateRunningSession();
        benchmark::DoNotOptimize(project.Document.CatSystems[0]->GetRoot()->RunningTime);
    }
}
BENCHMARK(BM_UpdateRunningSession)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

} // namespace
