#include "BenchLimits.h"
#include "FormRedraw.h"
#include "HourLog.h"
#include "WorkingFolder.h"

#include "gui/Keys.h"
#include "mainmenu/apps/DataGraphForm.h"
#include "mainmenu/apps/LogReader.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

// Opening one graph of an hour-long telemetry log: reading the log's head
// and reducing one value to the graph's points, for a window at the start,
// a widest window at the end and the whole hour; and the graph redrawn
// unchanged.
namespace {

constexpr const char* LogPath = hour_log::Path;

// A temporary working folder holding the hour log.
class HourLogFolder : public bench::WorkingFolder
{
public:
    HourLogFolder() : WorkingFolder("analyzer-bench")
    {
        if (!hour_log::write())
            std::abort();
    }
};

void BM_OpenGraphOfHourLog(benchmark::State& state)
{
    static HourLogFolder folder;
    const uint32_t startMs = static_cast<uint32_t>(state.range(0)) * 1000;
    const uint32_t endMs = static_cast<uint32_t>(state.range(1)) * 1000;
    int points = 0;
    const double total = bench::timeAgainst(
        state, "frame_copy", bench::frameCopySeconds(), [] {},
        [&] {
            LogReader reader;
            LogItems items{100, true};
            reader.load(LogPath, items);
            LineBuffer lines{};
            LogMarks marks{DataGraphForm::MarkCapacity, true};
            SeriesPoint series[DataGraphForm::PointsPerSeries];
            points = DataGraphForm::PointsPerSeries;
            reader.readSeries(LogPath, series, &points, startMs, endMs, &items[2], &lines, &marks);
            benchmark::DoNotOptimize(series);
        });
    state.counters["points"] = points;
    state.counters["ms"] = total * 1e3 / static_cast<double>(state.iterations());
}
BENCHMARK(BM_OpenGraphOfHourLog)
    ->Args({0, 60})
    ->Args({3000, 3600})
    ->Args({0, 3600})
    ->Unit(benchmark::kMillisecond);

// The graph of the hour log at its widest window (600 s) redrawn as an idle
// screen: the same frame again.
void BM_RedrawDataGraphUnchanged(benchmark::State& state)
{
    static HourLogFolder folder;
    const String path(LogPath);
    LogReader reader;
    LogItems items{100, true};
    reader.load(LogPath, items);
    bench::redrawBenchmark(state, false, [&](Model&) {
        auto graph = std::make_unique<DataGraphForm>(DataGraphRequest{&path, &reader, {&items[2]}});
        constexpr int WidestWindowSteps = 4;
        for (int step = 0; step < WidestWindowSteps; ++step)
            graph->handleEvent(KEY_3, 0);
        return graph;
    });
}
BENCHMARK(BM_RedrawDataGraphUnchanged)->Unit(benchmark::kMicrosecond);

} // namespace
