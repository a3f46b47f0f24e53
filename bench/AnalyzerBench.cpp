#include "BenchLimits.h"

#include "gui/Formatting.h"
#include "mainmenu/apps/DataGraphForm.h"
#include "mainmenu/apps/LogReader.h"
#include "model/telemetry/TelemetryLogger.h"
#include "platform/FileLayer.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

// Opening one graph of an hour-long telemetry log: reading the log's head
// and reducing one value to the graph's points, for a window at the start,
// a widest window at the end and the whole hour.
namespace {

constexpr const char* LogPath = "./Log/20120301/12-00-00.log";
constexpr uint32_t SensorId = 0xA4120011;
constexpr uint32_t StepMs = TelemetryLogger::SampleStepMs;
constexpr uint32_t HourMs = 3600 * 1000;
constexpr uint32_t FirstTime = 5000000;

void appendGroups(String& line, int firstParameter, uint32_t value)
{
    for (int g = 0; g < TelemetryLogger::GroupsPerLine; ++g) {
        line.append(';');
        line.appendFixed(firstParameter + g, 0);
        line.append(";1;1;");
        line.appendUFixed(value + static_cast<uint32_t>(g), 0);
    }
    line.append('\n');
}

// Every 200 ms a line of the transmitter's five log variables and one of a
// sensor's five values, as the logger writes them.
void writeHourLog()
{
    makePath(LogPath, true);
    std::FILE* file = std::fopen(LogPath, "wb");
    std::fputs("# Bench\n", file);
    String line;
    line.clear();
    appendLogKeyPacked(line, 0, SensorId);
    line.append("0;GPS; \n");
    std::fputs(line.c_str(), file);
    for (int p = 1; p <= TelemetryLogger::GroupsPerLine; ++p) {
        line.clear();
        appendLogKeyPacked(line, 0, SensorId);
        line.appendFixed(p, 0);
        line.append(";Value;m\n");
        std::fputs(line.c_str(), file);
    }
    for (uint32_t t = 0; t <= HourMs; t += StepMs) {
        line.clear();
        appendLogKey(line, FirstTime + t, TelemetryLogger::TransmitterLow,
                     TelemetryLogger::TransmitterHigh);
        line.eraseChars(line.utf8Length() - 1, 1); // the groups bring their ';'
        appendGroups(line, TelemetryLogger::LogVariableIndexBase + 1, t / 1000);
        std::fputs(line.c_str(), file);
        line.clear();
        appendLogKeyPacked(line, FirstTime + t, SensorId);
        line.eraseChars(line.utf8Length() - 1, 1);
        appendGroups(line, 1, (t / 100) % 5000);
        std::fputs(line.c_str(), file);
    }
    std::fclose(file);
}

// A temporary working folder holding the hour log.
class HourLogFolder
{
public:
    HourLogFolder()
    {
        char pattern[] = "/tmp/analyzer-bench-XXXXXX";
        folder_ = mkdtemp(pattern);
        if (chdir(folder_.c_str()) != 0)
            std::abort();
        writeHourLog();
    }
    ~HourLogFolder()
    {
        dirRemove("./Log");
        if (chdir("/") == 0)
            rmdir(folder_.c_str());
    }

private:
    std::string folder_;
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

} // namespace
