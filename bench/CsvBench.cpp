// CSV rows of an export of 100,000 lines: a date, three category names, a note with quotes and
// two durations per line.
#include "services/core/CsvRow.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

constexpr int LineCount = 100000;

void BM_WriteCsvRows(benchmark::State& state) {
    uint64_t bytes = 0;
    for (auto _ : state) {
        std::vector<AnsiString> output;
        output.reserve(LineCount);
        std::vector<AnsiString> fields;
        for (int i = 0; i < LineCount; ++i) {
            fields = {"2024-03-" + std::to_string(1 + i % 28),
                      "Client A",
                      "Design \\ Drawings",
                      "Anna",
                      "Said \"fine\", call back",
                      std::to_string(i % 24) + ":30",
                      "8:00"};
            WriteCsvRow(output, fields);
        }
        bytes = 0;
        for (const AnsiString& line : output)
            bytes += line.size() + 2; // saved with CR LF
        benchmark::DoNotOptimize(output.data());
    }
    state.SetItemsProcessed(state.iterations() * LineCount);
    state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(BM_WriteCsvRows)->Unit(benchmark::kMillisecond);

} // namespace
