/*
 * Reads telemetry logs in two passes that share one file handle. load reopens the file and turns
 * its head into a sorted item list, stopping at the first data line. readSeries hands the work to
 * a SeriesRead, which lives for one call and scans data lines: the item's first sample fixes the
 * time origin, the scan then jumps to the window, and samples are folded into buckets that give up
 * to two points. Where buckets span many bytes it also skips forward in the file. The LineBuffer
 * reads ahead, so offsets go through position() before they are used.
 */
#include "mainmenu/apps/LogReader.h"

#include "mainmenu/apps/LogLineFields.h"
#include "model/record/TelemetryFields.h"
#include "model/telemetry/TelemetryLogger.h"
#include "platform/ResultCode.h"

#include <cstring>

const uint32_t LogReader::TransmitterDevice =
    (TelemetryLogger::TransmitterHigh << 16) | TelemetryLogger::TransmitterLow;

static_assert(LogReader::MaxDecimals == telemetry_fields::MaxDecimals);

namespace {

constexpr int HeaderCapacity = 70;
constexpr int LineCapacity = 128;

bool isLineEnd(uint8_t byte)
{
    return byte == '\n' || byte == '\r';
}

// The line just read through `buffer` ran into the end of the file without a
// line end: the log was cut short there.
bool lineWasCut(const LineBuffer& buffer)
{
    // Bytes still waiting in the buffer mean that the line ended before them, so only a used-up
    // buffer with the end flag set can hold a cut line.
    if (!buffer.end || buffer.position < buffer.fill)
        return false;
    return buffer.position == 0 || !isLineEnd(buffer.data[buffer.position - 1]);
}

void copyField(char* out, const LogLineFields::Field& field, int maximum)
{
    const int n = field.length() < maximum ? field.length() : maximum;
    std::memcpy(out, field.begin, static_cast<size_t>(n));
    out[n] = 0;
}

bool isMarkDevice(uint32_t device)
{
    return device == LogReader::MarkDevice || device == LogReader::TransmitterDevice;
}

uint32_t distance(uint32_t a, uint32_t b)
{
    return a > b ? a - b : b - a;
}

float scaled(int32_t raw, uint32_t decimals)
{
    float value = static_cast<float>(raw);
    // A raw 1234 with 2 decimals is divided twice and gives 12.34.
    for (uint32_t i = 0; i < decimals; ++i)
        value /= 10.0f;
    return value;
}

} // namespace

LogReader::LogReader() = default;

LogReader::~LogReader()
{
    if (open_)
        fileClose(&file_);
}

int LogReader::openFile(const char* path)
{
    // An open file is rewound and path is ignored, so a switch to another log has to go through
    // load, which closes the old one first.
    if (open_)
        return fileSeek(0, &file_);
    const int result = fileOpenRead(path, &file_);
    if (result == ResultOk)
        open_ = true;
    return result;
}

int LogReader::load(const char* path, LogItems& items)
{
    descriptionCount_ = 0;
    header_.clear();
    String line(LineCapacity);
    if (open_) {
        fileClose(&file_);
        open_ = false;
    }
    const int result = openFile(path);
    if (result != ResultOk)
        return result;
    for (;;) {
        bool endOfFile = false;
        fileReadLine(&line, &file_, &endOfFile, LineTrimBoth);
        if (endOfFile)
            break; // the end, or a last line cut short
        if (line.isEmpty())
            continue;
        if (line.byteAt(0) == '#') {
            // Each '#' line ahead of the first description replaces the header text, so the last
            // of them is kept; later ones are skipped.
            if (descriptionCount_ == 0) {
                const char* text = line.c_str() + 1;
                while (*text == ' ')
                    ++text;
                header_.assign(text);
                if (header_.utf8Length() >= HeaderCapacity)
                    header_.eraseChars(HeaderCapacity - 1, 0);
            }
            continue;
        }
        if (parseLine(line, items) != 0)
            break;
        ++descriptionCount_;
    }
    if (!items.isSorted())
        items.sort();
    return ResultOk;
}

int LogReader::parseLine(const String& line, LogItems& items)
{
    LogLineFields fields(line);
    uint32_t time = 0, device = 0, parameter = 0;
    if (!fields.nextNumber(time))
        return 0;
    LogLineFields::Field field;
    if (!fields.next(field))
        return 0;
    device = LogLineFields::deviceId(field);
    if (!fields.nextNumber(parameter))
        return 0;
    // Tested only after three fields were found, so a shorter line is passed over instead of
    // ending the head.
    if (time != 0)
        return 1;
    LogLineFields::Field label;
    if (!fields.next(label))
        return 0;
    TelemetrySample entry;
    entry.item.resetFor(device, static_cast<uint8_t>(parameter));
    copyField(entry.item.label, label, LabelChars);
    LogLineFields::Field unit;
    if (parameter != 0 && fields.next(unit))
        copyField(entry.item.unit, unit, UnitChars);
    for (const TelemetrySample& known : items) {
        if (known.item.sensorId == entry.item.sensorId && known.item.param == entry.item.param)
            return 0;
    }
    items.append(entry); // a full list drops it
    return 0;
}

// One LogReader::readSeries: the origin, the open bucket, the points written,
// the marks and the forward skips.
class LogReader::SeriesRead
{
public:
    // capacity must be above 0 and endMs not before startMs, which readSeries checks. Each bucket
    // can give two points, so a window of 60000 ms with room for 100 points gets buckets of 60000
    // * 2 / 100 = 1200 ms.
    SeriesRead(LogReader& reader, SeriesPoint* points, int capacity, uint32_t startMs,
               uint32_t endMs, TelemetrySample& item, LineBuffer& buffer, LogMarks& marks)
        : reader_(reader), points_(points), capacity_(capacity), start_(startMs), end_(endMs),
          item_(item), buffer_(buffer), marks_(marks),
          bucketWidth_((endMs - startMs) * 2u / static_cast<uint32_t>(capacity)),
          bucketStart_(startMs)
    {
    }

    // Reads to the end of the window; the result of readSeries.
    int run(int* count);

private:
    enum Step
    {
        Continue,
        Done,
        Corrupt,
    };

    struct Extreme
    {
        float value;
        uint32_t time;
    };

    Step takeLine(const String& line);
    Step takeItemLine(LogLineFields& fields, uint32_t time, uint32_t relative);
    Step takeSample(float value, int32_t raw, uint8_t type, uint8_t decimals, uint32_t relative);
    void readMark(LogLineFields& fields, uint32_t relative);
    void emit(const Extreme& point);
    void emitBucket();
    void measurePosition();
    bool skipAhead();
    // Moves to the window's first sample; true when `line` is the whole line
    // at the reader's old position, still to be taken.
    bool positionAtWindow(String& line);
    void restartAt(uint32_t offset);
    // fileTell stands after the bytes read ahead, so the unread ones are taken off: at 4096 with
    // 512 filled and 100 consumed, the next line starts at 3684.
    uint32_t position() const
    {
        return fileTell(&reader_.file_) - static_cast<uint32_t>(buffer_.fill - buffer_.position);
    }

    LogReader& reader_;
    SeriesPoint* points_;
    int capacity_;
    int written_ = 0;
    uint32_t start_;
    uint32_t end_;
    TelemetrySample& item_;
    LineBuffer& buffer_;
    LogMarks& marks_;
    bool hasOrigin_ = false;
    bool positioned_ = false;
    bool windowStretched_ = false;
    uint32_t origin_ = 0;
    uint32_t bucketWidth_;
    uint32_t bucketStart_;
    bool bucketOpen_ = false;
    bool oneSample_ = false;
    Extreme minimum_{};
    Extreme maximum_{};
    int measurements_ = 0;
    uint32_t lastPosition_ = 0;
    uint32_t measuredBytes_ = 0;
    uint32_t skip_ = 0;
};

int LogReader::SeriesRead::run(int* count)
{
    String line;
    int result = ResultOk;
    for (;;) {
        // The jump to the window happens once, right after the line that set the origin. A false
        // answer means the search ended elsewhere, so the next turn of the loop reads on from
        // there.
        if (hasOrigin_ && !positioned_) {
            positioned_ = true;
            if (!positionAtWindow(line))
                continue;
        } else if (fileReadLineBuffered(&line, &reader_.file_, &buffer_, LineTrimBoth) !=
                   ResultOk) {
            break;
        }
        if (lineWasCut(buffer_))
            break;
        // The limit is compared with the file's own position, which includes bytes buffered ahead
        // of this line.
        if (!hasOrigin_ && fileTell(&reader_.file_) > OriginSearchLimit)
            break;
        const Step step = takeLine(line);
        if (step == Corrupt)
            result = ResultFileCorrupted;
        if (step != Continue)
            break;
    }
    // The samples read last are shown too, however the read ended.
    if (bucketOpen_)
        emitBucket();
    *count = written_;
    return result;
}

bool LogReader::SeriesRead::positionAtWindow(String& line)
{
    // The time search starts where the reader stands, not where the file's
    // read-ahead stands, and keeps the line there when it finds nothing later.
    FileHandle* file = &reader_.file_;
    const uint32_t from = position();
    restartAt(from);
    fileReadLineBuffered(&line, file, &buffer_, LineTrimBoth);
    // Reading one line first gives the offset at which a search without progress would end; equal
    // offsets at the return therefore mean that this line is still untaken.
    const uint32_t afterFirst = position();
    restartAt(from);
    logFileSeekTime(start_, origin_, file, &buffer_, &line);
    return position() == afterFirst;
}

void LogReader::SeriesRead::restartAt(uint32_t offset)
{
    fileSeek(offset, &reader_.file_);
    lineBufferReset(&buffer_);
    buffer_.end = 0;
}

LogReader::SeriesRead::Step LogReader::SeriesRead::takeLine(const String& line)
{
    // A line as long as a String holds may have lost its end.
    if (line.isEmpty() || line.byteAt(0) == '#' || line.length() >= String::MaxLength)
        return Continue;
    LogLineFields fields(line);
    uint32_t time = 0;
    // A failed read leaves time at 0, so lines without a leading number are dropped together with
    // the description lines.
    fields.nextNumber(time);
    if (time == 0)
        return Continue;
    LogLineFields::Field deviceField;
    if (!fields.next(deviceField))
        return Corrupt;
    const uint32_t device = LogLineFields::deviceId(deviceField);
    const uint32_t relative = hasOrigin_ ? time - origin_ : time;
    if (device == item_.item.sensorId)
        return takeItemLine(fields, time, relative);
    if (!hasOrigin_)
        return Continue;
    if (isMarkDevice(device) && relative > start_)
        readMark(fields, relative);
    // The first test keeps the unsigned subtraction from wrapping. With end_ at 60000, another
    // device's line at 70000 still continues and one at 70001 ends the read.
    return relative > end_ && relative - end_ > ReadAheadMs ? Done : Continue;
}

LogReader::SeriesRead::Step LogReader::SeriesRead::takeItemLine(LogLineFields& fields,
                                                                uint32_t time, uint32_t relative)
{
    uint32_t parameter = 0, type = 0, decimals = 0, raw = 0;
    // Walks the line's groups of four fields until the parameter matches; a line that lacks it
    // adds nothing and does not set the origin.
    for (;;) {
        if (!fields.nextNumber(parameter))
            return Continue;
        if (!fields.nextNumber(type) || !fields.nextNumber(decimals) || !fields.nextNumber(raw))
            return Continue; // a group cut short
        if (parameter == item_.item.param)
            break;
    }
    if (decimals > MaxDecimals)
        return Continue; // not a sample: no item keeps that many
    if (!hasOrigin_) {
        // Set before the window test, so the first sample counts as time 0 even when the window
        // starts later and the sample is not taken.
        hasOrigin_ = true;
        origin_ = time;
        relative = 0;
    }
    if (relative < start_)
        return Continue;
    if (type == Telemetry::TypeDateTime || type == Telemetry::TypeGps)
        return Done;
    // Negative values come in unsigned form: 4294967291 becomes -5, which scaled turns into -0.5
    // with one decimal.
    const int32_t value = static_cast<int32_t>(raw);
    return takeSample(scaled(value, decimals), value, static_cast<uint8_t>(type),
                      static_cast<uint8_t>(decimals), relative);
}

LogReader::SeriesRead::Step LogReader::SeriesRead::takeSample(float value, int32_t raw,
                                                              uint8_t type, uint8_t decimals,
                                                              uint32_t relative)
{
    const bool newBucket = uint64_t(relative) >= uint64_t(bucketStart_) + bucketWidth_;
    if (newBucket) {
        if (bucketOpen_)
            emitBucket();
        measurePosition();
        // Moves by one width however late the sample is: with width 1200 and start 0, a sample at
        // 5000 sets the start to 1200, so the following samples open new buckets until it catches
        // up.
        bucketStart_ += bucketWidth_;
    }
    const bool opened = !bucketOpen_ || newBucket;
    const Extreme sample{value, relative};
    if (opened) {
        bucketOpen_ = true;
        oneSample_ = true;
        // Later samples equal to both extremes replace nothing, so a bucket of equal values stays
        // at one point.
        minimum_ = maximum_ = sample;
    } else if (value < minimum_.value) {
        minimum_ = sample;
        oneSample_ = false;
    } else if (value > maximum_.value) {
        maximum_ = sample;
        oneSample_ = false;
    }
    item_.values.setValue(item_.item, type, raw, decimals);
    // The first sample past the window is still shown, alone or with the bucket it falls in, and
    // clearing bucketOpen_ keeps run from writing it again.
    if (relative > end_) {
        if (opened) {
            bucketOpen_ = false;
            emit(sample);
        } else {
            emitBucket();
        }
        return Done;
    }
    if (written_ > 0 && !windowStretched_) {
        windowStretched_ = true;
        // The window keeps its length when data starts late: with start 10000, end 70000 and a
        // first point at 12000, the end moves to 72000.
        end_ += points_[0].time - start_;
    }
    if (written_ >= capacity_ || relative > end_)
        return Done;
    if (skip_ >= MinSkipBytes && !skipAhead())
        return Done;
    return Continue;
}

void LogReader::SeriesRead::emit(const Extreme& point)
{
    if (written_ < capacity_)
        points_[written_++] = {point.value, point.time};
}

void LogReader::SeriesRead::emitBucket()
{
    bucketOpen_ = false;
    if (oneSample_) {
        emit(minimum_);
    } else if (minimum_.time <= maximum_.time) {
        // The earlier extreme goes first to keep the points in time order; when only one slot is
        // left, emit drops the later one.
        emit(minimum_);
        emit(maximum_);
    } else {
        emit(maximum_);
        emit(minimum_);
    }
}

// Runs at each bucket change. The first call only notes the position, the next ten add up the
// bytes between, and the last of them sets the skip to two thirds of a mean bucket: 90000 bytes
// over ten buckets give 90000 * 2 / 30 = 6000.
void LogReader::SeriesRead::measurePosition()
{
    constexpr int Measured = 10;
    const uint32_t here = position();
    if (measurements_ > Measured)
        return;
    if (measurements_ > 0)
        measuredBytes_ += here - lastPosition_;
    lastPosition_ = here;
    if (++measurements_ <= Measured)
        return;
    skip_ = measuredBytes_ * 2u / 30u;
    if (skip_ >= MinSkipBytes && skip_ > reader_.skipDistance_)
        reader_.skipDistance_ = skip_;
}

bool LogReader::SeriesRead::skipAhead()
{
    if (fileSeek(position() + skip_, &reader_.file_) != ResultOk)
        return false;
    lineBufferReset(&buffer_);
    buffer_.end = 0;
    // The seek can land in the middle of a line, so the rest of that line is thrown away and the
    // next read starts on a whole one.
    String partial;
    return fileReadLineBuffered(&partial, &reader_.file_, &buffer_, LineTrimBoth) == ResultOk;
}

void LogReader::SeriesRead::readMark(LogLineFields& fields, uint32_t relative)
{
    constexpr uint32_t MarkSpacingDivisor = 30;
    if (marks_.maximum() != 0 && marks_.count() >= marks_.maximum())
        return;
    // Marks nearer than a thirtieth of the window to the last kept one are dropped: 2000 ms for a
    // window of 60000 ms.
    const uint32_t spacing = (end_ - start_) / MarkSpacingDivisor;
    if (!marks_.isEmpty() &&
        distance(relative, static_cast<uint32_t>(marks_[marks_.count() - 1].time)) < spacing)
        return;
    uint32_t parameter = 0, type = 0;
    if (!fields.nextNumber(parameter) || parameter != MarkParameter)
        return;
    if (!fields.nextNumber(type) || type != MarkType)
        return;
    LogLineFields::Field text;
    if (!fields.skip(1) || !fields.next(text))
        return;
    LogMark mark;
    mark.time = static_cast<int32_t>(relative);
    for (const char* p = text.begin; p < text.end && mark.text.length() < LogMark::TextCapacity - 1;
         ++p)
        mark.text.append(*p);
    marks_.append(static_cast<LogMark&&>(mark));
}

int LogReader::readSeries(const char* path, SeriesPoint* points, int* count, uint32_t startMs,
                          uint32_t endMs, TelemetrySample* item, LineBuffer* buffer,
                          LogMarks* marks)
{
    const int capacity = count ? *count : 0;
    if (count)
        *count = 0;
    if (marks)
        marks->clear();
    skipDistance_ = 0;
    if (!item || !buffer || !count || !marks)
        return ResultUnsupported;
    const int result = openFile(path);
    if (result != ResultOk)
        return result;
    if (capacity <= 0 || endMs < startMs)
        return ResultOk;
    SeriesRead read(*this, points, capacity, startMs, endMs, *item, *buffer, *marks);
    return read.run(count);
}
