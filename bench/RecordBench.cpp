// Building and walking a journal of one million session records, the size of a large project.
#include "document/VorMem.h"
#include "document/VorMemWalker.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int RecordCount = 1000000;

// A stopped session on three category systems, as the document records it.
void AddSession(VorMem& store, int32_t id) {
    // The record is put together with its fields first and added to the store as a whole.
    VorMem action(ADD_PERIOD);
    action.AddInt(id, NEWGID);
    // Dates count in days, so starts lie a tenth of a day apart: id 10 runs from 45001.0 to
    // 45001.05, which is 72 minutes.
    action.AddDateTime(45000.0 + id / 10.0, PERIOD_START);
    action.AddDateTime(45000.05 + id / 10.0, PERIOD_STOP);
    action.AddInt(1, REFGID);
    action.AddInt(2, REFGID);
    action.AddInt(3, REFGID);
    store.AddRecord(action);
}

VorMem BuildStore() {
    VorMem store(VORROOT);
    for (int32_t id = 0; id < RecordCount; ++id)
        AddSession(store, id);
    return store;
}

void BM_BuildSessionRecords(benchmark::State& state) {
    uint64_t bytes = 0;
    for (auto _ : state) {
        VorMem store = BuildStore();
        // Each turn builds the same store, so the size kept from the last one stands for all of
        // them when the bytes processed are worked out below.
        bytes = store.Data().Length();
        benchmark::DoNotOptimize(store.Data().Data());
    }
    state.SetItemsProcessed(state.iterations() * RecordCount);
    state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(BM_BuildSessionRecords)->Unit(benchmark::kMillisecond);

void BM_WalkSessionRecords(benchmark::State& state) {
    // Built once, ahead of the timed loop, so that only the walk is measured.
    VorMem store = BuildStore();
    for (auto _ : state) {
        double sum = 0;
        int64_t ids = 0;
        // The outer walker steps from session to session, the inner one over the fields of that
        // session. For a record from AddSession that makes four ids and two dates, and both sums
        // go to DoNotOptimize so that the reads cannot be dropped.
        for (VorMemWalker action = VorMemWalker(store).Children(); action.Valid(); action.Next()) {
            for (VorMemWalker field = action.Children(); field.Valid(); field.Next()) {
                uint32_t type = field.Type();
                if (type == NEWGID)
                    ids += field.GetNewGid();
                else if (type == REFGID)
                    ids += field.GetRefGid();
                else if (type == PERIOD_START || type == PERIOD_STOP)
                    sum += field.GetDateTime();
            }
        }
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(ids);
    }
    state.SetItemsProcessed(state.iterations() * RecordCount);
    state.SetBytesProcessed(state.iterations() * int64_t(store.Data().Length()));
}
BENCHMARK(BM_WalkSessionRecords)->Unit(benchmark::kMillisecond);

} // namespace
