// Laying out a help page whose one long run of text holds many search hits, at 25 KiB and at
// 400 KiB, side by side in the same run: marking the hits must cost the same per byte however
// long the run is.
//
// Counters: small_ms and large_ms (one layout, in processor time) and per_byte_ratio (the large
// run's cost per byte over the small one's; a small constant, about 2, when the marking is
// linear, and 16 when it grows with the square of the run).
#include "platform/gui/TextMeasure.h"
#include "services/core/Sentence.h"
#include "services/core/xml_parser.h"
#include "services/gui/disphtml.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>

#include <ctime>
#include <string>

namespace {

// Fonts need an application object; the offscreen platform needs no display.
void NeedApplication() {
    static int argc = 1;
    static char name[] = "MarkupBench";
    static char* argv[] = {name, nullptr};
    if (QGuiApplication::instance() == nullptr) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static QGuiApplication application(argc, argv);
    }
}

// A run of `bytes` bytes with a hit for "go" every 204 bytes.
std::string PageWithHits(size_t bytes) {
    std::string run;
    while (run.size() < bytes)
        run += "Go " + std::string(200, 'x') + " ";
    return "<body>" + run + "</body>";
}

double LayoutMs(const std::string& page) {
    disphtml layout;
    layout.Width = 600;
    layout.LineStep = 18;
    Split(layout.HighlightWords, "go", " ");
    xml_parser parser;
    parser.LoadBytes(page);
    const std::clock_t started = std::clock();
    layout.ResetLayout();
    parser.Parse(layout);
    benchmark::DoNotOptimize(layout.HitCounter);
    return 1000.0 * static_cast<double>(std::clock() - started) / CLOCKS_PER_SEC;
}

void BM_MarkSearchHits(benchmark::State& state) {
    NeedApplication();
    FixedTextMeasure fixed(8, 16);
    TextMeasure* old = SetTextMeasure(&fixed);
    const std::string small = PageWithHits(25 * 1024);
    const std::string large = PageWithHits(400 * 1024);
    double smallMs = 0, largeMs = 0;
    for (auto _ : state) {
        smallMs += LayoutMs(small);
        largeMs += LayoutMs(large);
    }
    SetTextMeasure(old);
    const auto turns = static_cast<double>(state.iterations());
    state.counters["small_ms"] = smallMs / turns;
    state.counters["large_ms"] = largeMs / turns;
    state.counters["per_byte_ratio"] = (largeMs / static_cast<double>(large.size())) /
                                       (smallMs / static_cast<double>(small.size()));
}
BENCHMARK(BM_MarkSearchHits)->Iterations(10)->Unit(benchmark::kMillisecond);

} // namespace
