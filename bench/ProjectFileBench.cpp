// Opening large projects (with the full recalculation), a small save into a large file, and
// Save As of a large project. The projects are written once per size by the generator into the
// temporary folder and kept there for later runs.
#include "bench/ProjectGenerator.h"
#include "document/CatSys.h"
#include "document/HalvaneFile.h"
#include "document/Period.h"
#include "platform/core/Exception.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

std::string ProjectOf(int sessions) {
    return projectgen::ProjectFile(sessions);
}

void BM_OpenAndRecalculate(benchmark::State& state) {
    const std::string path = ProjectOf(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        HalvaneFile document;
        document.Open(path);
        benchmark::DoNotOptimize(document.Sessions.size());
        state.PauseTiming(); // the document's destruction is not part of opening
        document.Clear();
        state.ResumeTiming();
    }
    state.counters["sessions"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_OpenAndRecalculate)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// Ten new records appended to a file of a million sessions: the cost must not grow with it.
void BM_SmallSave(benchmark::State& state) {
    const std::string source = ProjectOf(1000000);
    const std::string path = source + ".save.ppe";
    std::filesystem::copy_file(source, path, std::filesystem::copy_options::overwrite_existing);
    HalvaneFile document;
    document.Open(path);
    const std::vector<Category*> categories = [&] {
        std::vector<Category*> first;
        for (CatSys* system : document.CatSystems)
            first.push_back(system->GetRoot());
        return first;
    }();
    double start = 46000;
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < 10; ++i) {
            auto* session = new Period(&document);
            session->Categories = categories;
            session->Start = start;
            session->Stop(start + 0.01);
            start += 0.02;
            document.AddSession(session);
        }
        state.ResumeTiming();
        document.Save(path);
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_SmallSave)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_SaveAs(benchmark::State& state) {
    HalvaneFile document;
    document.Open(ProjectOf(1000000));
    const std::string target = ProjectOf(1000000) + ".copy";
    int turn = 0;
    for (auto _ : state)
        document.SaveAs(target + std::to_string(turn++ % 2) + ".ppe");
    std::filesystem::remove(target + "0.ppe");
    std::filesystem::remove(target + "1.ppe");
}
BENCHMARK(BM_SaveAs)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
