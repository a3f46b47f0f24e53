// Feeds arbitrary bytes to the data analyzer's telemetry log reader as a log
// in the working folder: the head of the log, then the series of its first
// values over two windows. No series may hand out more points or marks than
// asked for, nor points outside the window's reach.
#include "FuzzFiles.h"

#include "mainmenu/apps/LogReader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

constexpr const char* LogName = "fuzz.log";
constexpr int Capacity = 128;
constexpr int MarkCapacity = 20;
constexpr int SeriesRead = 3;

void readWindow(LogReader& reader, TelemetrySample& item, uint32_t startMs, uint32_t endMs)
{
    SeriesPoint points[Capacity];
    LineBuffer lines{};
    LogMarks marks{MarkCapacity, true};
    int count = Capacity;
    reader.readSeries(LogName, points, &count, startMs, endMs, &item, &lines, &marks);
    if (count < 0 || count > Capacity || marks.count() > MarkCapacity)
        std::abort();
    for (int i = 0; i < count; ++i) {
        if (points[i].time < startMs)
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzWriteFile(LogName, data, size);
    LogReader reader;
    LogItems items{100, true};
    if (reader.load(LogName, items) != 0)
        return 0;
    for (uint16_t i = 0; i < items.count() && i < SeriesRead; ++i) {
        readWindow(reader, items[i], 0, 60000);
        readWindow(reader, items[i], 5000, 10000);
    }
    // A value the head does not describe is read the same way.
    TelemetrySample undescribed;
    undescribed.item.resetFor(0, 1);
    readWindow(reader, undescribed, 0, 600000);
    return 0;
}
