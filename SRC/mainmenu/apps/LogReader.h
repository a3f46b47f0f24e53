#pragma once

#include "model/record/Telemetry.h"
#include "platform/FileLayer.h"
#include "platform/String.h"
#include "platform/Vector.h"

#include <cstdint>

// One point of a series read from a telemetry log: the value in the item's
// own unit (decimals applied) and its time in ms after the series origin
// (the time of the item's first sample in the log).
struct SeriesPoint
{
    float value;
    uint32_t time;
};
static_assert(sizeof(SeriesPoint) == 8);

// A text mark of a log, time in ms after the series origin.
struct LogMark
{
    static constexpr int TextCapacity = 60;
    int32_t time = 0;
    String text;
};

// The values a log offers, ordered by sensor id, then parameter.
struct LogItemOrder
{
    static int compare(const TelemetrySample& a, const TelemetrySample& b)
    {
        return VectorOrder<Telemetry>::compare(a.item, b.item);
    }
    static int compareKey(const TelemetryKey& key, const TelemetrySample& e)
    {
        return VectorOrder<Telemetry>::compareKey(key, e.item);
    }
};
using LogItems = Vector<TelemetrySample, LogItemOrder>;
using LogMarks = Vector<LogMark>;

// Reads the telemetry logs the logger writes (./Log/<date>/<time>.log):
// '#' header lines, description lines (time 0: device id, parameter, label,
// unit; parameter 0 names the device) and data lines (time, device id, then
// groups of parameter, data type, decimals and value). Device ids are ten
// digits, the low and then the high 16 bits, or any other decimal number.
// Mark lines are data lines of device 0 or of the transmitter's own
// pseudo-device whose first group reads 15;16: the sixth field is the text.
//
// Only whole lines are read: a last line without its line end (a log cut
// short) is left out, and no field is read past its line's end; a field that
// is not a number reads as the digits it starts with.
//
// The file stays open between reads so a series read rewinds it; firmware
// thread only.
class LogReader
{
public:
    static constexpr int LabelChars = Telemetry::LabelSize - 1;
    static constexpr int UnitChars = Telemetry::UnitSize - 1;
    static constexpr uint32_t MarkDevice = 0;
    // The transmitter's pseudo-device as the logger writes its key.
    static const uint32_t TransmitterDevice;
    static constexpr uint32_t MarkParameter = 15;
    static constexpr uint32_t MarkType = 16;
    // A series whose first sample lies further into the file has none.
    static constexpr uint32_t OriginSearchLimit = 50000;
    // Other devices' lines this long after the window end the read.
    static constexpr uint32_t ReadAheadMs = 10000;
    // A sample with more decimals than a telemetry item keeps is not taken.
    static constexpr uint32_t MaxDecimals = 10;
    static constexpr uint32_t MinSkipBytes = 512;

    LogReader();
    ~LogReader();
    LogReader(const LogReader&) = delete;
    LogReader& operator=(const LogReader&) = delete;

    // Reads the header text and the description lines into `items` (which
    // the caller emptied): one item per (id, parameter), the first one kept,
    // sorted. 0, or the open failure.
    int load(const char* path, LogItems& items);
    // One non-header line of the head: 1 for a data line (the head ended),
    // else 0.
    int parseLine(const String& line, LogItems& items);

    // Reads the samples of `item` between `startMs` and `endMs` (after the
    // series origin) into `points`, reduced to the minimum and maximum of
    // each of *count / 2 time buckets; *count is the capacity on entry and
    // the number written on return. The item's values record every sample
    // read. Marks in the window go to `marks`. The caller resets `buffer`.
    // 0 (window done, file ended or read stopped), 7 without item or
    // buffer, the open failure, 6 for a data line without a device field.
    int readSeries(const char* path, SeriesPoint* points, int* count, uint32_t startMs,
                   uint32_t endMs, TelemetrySample* item, LineBuffer* buffer, LogMarks* marks);

    const String& header() const { return header_; }
    int32_t descriptionCount() const { return descriptionCount_; }
    // Largest forward skip of the last series read (0: every line was read).
    uint32_t skipDistance() const { return skipDistance_; }

private:
    class SeriesRead;

    int openFile(const char* path);

    int32_t descriptionCount_ = 0;
    String header_;
    uint32_t skipDistance_ = 0;
    FileHandle file_ = nullptr;
    bool open_ = false;
};
