/*
 * Writes small telemetry logs as text into a temporary working folder and checks what LogReader
 * makes of them. A typical test stores a log with writeLog(), calls load() for its head and then
 * read() for a time window of one value's series. Items, marks and the sample are fixture members,
 * so they carry results from one call to the next. The sample works both ways: its sensor and
 * parameter select the series, and the reader fills in its decimals and extremes. The last test
 * takes its log from TelemetryLogger instead, which checks writer and reader against one another.
 */
#include "mainmenu/apps/LogReader.h"

#include "mainmenu/apps/AnalyzerTestSupport.h"

#include "gui/Formatting.h"
#include "model/record/Model.h"
#include "model/record/ModelEdit.h"
#include "model/system/Config.h"
#include "model/system/LuaServices.h"
#include "model/telemetry/TelemetryLogger.h"
#include "model/tick/TimerRuntime.h"
#include "platform/FileLayer.h"
#include "platform/ResultCode.h"
#include "support/FreshSystemState.h"
#include "support/TempWorkDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

// The telemetry log reader: the head of a log, the series of one value
// reduced to bucket extremes, the marks, and logs cut short or damaged.
namespace {

constexpr uint32_t SensorId = 0xA4120011;
constexpr int PointCapacity = 128;

// Value and time pairs can be compared as a whole with an expected list, and they outlive the
// SeriesPoint buffer that read() fills.
struct Series
{
    std::vector<std::pair<float, uint32_t>> points;
    int result = 0;
};

class LogReaderTest : public TempWorkDir
{
protected:
    void SetUp() override
    {
        TempWorkDir::SetUp();
        // Selects parameter 1 of SensorId, the series read() asks for unless a test picks another.
        sample.item.resetFor(SensorId, 1);
    }

    // A second call within a test replaces the log. The first two characters of LogPath are left
    // off here, while load() and read() pass it whole.
    void writeLog(const std::string& text) { writeFile(LogPath + 2, text); }

    int load() { return reader.load(LogPath, items); }

    // The window is counted in milliseconds from the first sample taken, not in the times written
    // in the log. A bucket yields up to two points, so a smaller capacity means longer buckets.
    Series read(uint32_t startMs, uint32_t endMs, int capacity = PointCapacity)
    {
        std::vector<SeriesPoint> buffer(static_cast<size_t>(capacity));
        LineBuffer lines{};
        // Goes in as the room in the buffer and comes back as the number of points filled, so the
        // copy below runs to count and not to capacity.
        int count = capacity;
        Series series;
        series.result = reader.readSeries(LogPath, buffer.data(), &count, startMs, endMs, &sample,
                                          &lines, &marks);
        for (int i = 0; i < count; ++i)
            series.points.emplace_back(buffer[i].value, buffer[i].time);
        return series;
    }

    LogReader reader;
    LogItems items{100, true};
    LogMarks marks{20, true};
    TelemetrySample sample;
};

TEST_F(LogReaderTest, HeadGivesLastHeaderAndOneSortedItemPerKey)
{
    // Exercises the head's rules in one text: a later "#" line replaces the name until
    // descriptions begin, blanks before the name are dropped, and the first data line ends the
    // head, so the Late description after it is not seen.
    writeLog("# Old name\n#   Glider\n" + description(SensorId, 2, "Speed;m/s") +
             description(SensorId, 0, "GPS") + description(SensorId, 2, "Again;km") +
             description(7, 1, "Volt;V") + "# ignored\n" + description(0x10, 3, "NoUnit") +
             description(0x10, 4, std::string(50, 'L') + ";Celsius") +
             dataLine(1000, SensorId, 2, 1, 0, 5) + description(0x20, 1, "Late;V"));
    ASSERT_EQ(load(), ResultOk);
    EXPECT_STREQ(reader.header().c_str(), "Glider");
    // Six descriptions stand before the data line. Parameter 2 of SensorId is among them twice,
    // which leaves five items; the first of the two, Speed in m/s, is the one kept.
    EXPECT_EQ(reader.descriptionCount(), 6);
    ASSERT_EQ(items.count(), 5);
    EXPECT_TRUE(items.isSorted());
    // Sorted by sensor first and by parameter within a sensor, whatever the order in the file: 7,
    // then 0x10 (16), then SensorId.
    const std::vector<std::pair<uint32_t, int>> keys = {
        {7, 1}, {0x10, 3}, {0x10, 4}, {SensorId, 0}, {SensorId, 2}};
    for (size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(items[i].item.sensorId, keys[i].first);
        EXPECT_EQ(items[i].item.param, keys[i].second);
    }
    EXPECT_STREQ(items[4].item.label, "Speed");
    EXPECT_STREQ(items[4].item.unit, "m/s");
    EXPECT_STREQ(items[1].item.unit, "");
    // Long texts are cut to fit the item: the 50 letters to 44, and Celsius to its first four
    // letters.
    EXPECT_EQ(std::strlen(items[2].item.label), 44u);
    EXPECT_STREQ(items[2].item.unit, "Cels");
    EXPECT_STREQ(items[3].item.label, "GPS");
}

TEST_F(LogReaderTest, DeviceFieldsAndValues)
{
    // The device number is two decimal halves written together, low half first: 1234557890 is low
    // 12345 and high 57890, the id selected below. After it come groups of parameter, type,
    // decimals and value, here one for parameter 1 and one for parameter 2.
    writeLog("1;1234557890;1;1;1;4294967295;2;1;0;7\n"
             "0;4660;1;Short;V\n");
    ASSERT_EQ(load(), ResultOk);
    // The head ended at the data line.
    EXPECT_TRUE(items.isEmpty());
    sample.item.resetFor(57890u * 65536u + 12345u, 1);
    const Series series = read(0, 60000);
    ASSERT_EQ(series.points.size(), 1u);
    // Values are written unsigned, so 4294967295 stands for -1 in 32 bits; with one decimal that
    // gives -0.1. The sample's own values stay whole numbers, hence -1 below.
    EXPECT_FLOAT_EQ(series.points[0].first, -0.1f);
    EXPECT_EQ(series.points[0].second, 0u);
    EXPECT_EQ(sample.values.value, -1);
    EXPECT_EQ(sample.item.decimals, 1);

    // A time of zero marks a description, so this line now belongs to the head. Its device number
    // has too few digits for two halves and is taken as the id itself.
    writeLog("000000000;4660;1;Short;V\n");
    items.clear();
    ASSERT_EQ(load(), ResultOk);
    ASSERT_EQ(items.count(), 1);
    EXPECT_EQ(items[0].item.sensorId, 4660u);
}

// A sample is taken with at most as many decimals as a telemetry item keeps;
// a hostile count (four billion) is not worked through one by one.
TEST_F(LogReaderTest, SamplesWithMoreDecimalsThanAnItemKeepsAreLeftOut)
{
    // Of the four samples only the third passes, with exactly 10 decimals: 1234567890 becomes
    // 0.123456789. The count 4294967295 would be -1 as a signed number, so a signed check against
    // the upper limit alone would let it through.
    writeLog("# M\n" + description(SensorId, 1, "Alt;m") + key(1000, SensorId) +
             "1;1;4000000000;5\n" + key(2000, SensorId) + "1;1;11;7\n" +
             dataLine(3000, SensorId, 1, 1, 10, 1234567890) + key(4000, SensorId) +
             "1;1;4294967295;9\n");
    ASSERT_EQ(load(), ResultOk);
    const Series series = read(0, 60000);
    ASSERT_EQ(series.points.size(), 1u);
    EXPECT_FLOAT_EQ(series.points[0].first, 0.123456789f);
    EXPECT_EQ(series.points[0].second, 0u); // the first sample taken is the origin
    EXPECT_EQ(sample.item.decimals, 10);
}

TEST_F(LogReaderTest, SamplesOfABucketReduceToItsExtremesInTimeOrder)
{
    // Window 0..6400 ms in 128 points: buckets of 100 ms from the origin.
    const uint32_t origin = 5000;
    // Pairs of time after the origin and value. The bucket from 100 to 199 ms holds 5, 1 and 9 and
    // keeps 1 and 9; the one from 300 to 399 ms holds 8 and then 2 and keeps that order, since
    // points follow time and not size.
    const std::vector<std::pair<uint32_t, uint32_t>> samples = {
        {0, 3}, {100, 5}, {150, 1}, {180, 9}, {250, 4}, {330, 8}, {360, 2}, {420, 6}};
    std::string log = "# M\n" + description(SensorId, 1, "Alt;m");
    for (const auto& [time, value] : samples) {
        log += dataLine(origin + time, SensorId, 1, 1, 0, value);
        log += dataLine(origin + time, 99, 1, 1, 0, 1000); // another device
    }
    writeLog(log);
    ASSERT_EQ(load(), ResultOk);
    // 128 points at two for a bucket make 64 buckets, and 6400 ms over 64 gives the 100 ms. A
    // bucket with a single sample gives one point, which is why seven points come back.
    const Series series = read(0, 6400);
    using P = std::pair<float, uint32_t>;
    EXPECT_EQ(series.points,
              (std::vector<P>{{3, 0}, {1, 150}, {9, 180}, {4, 250}, {8, 330}, {2, 360}, {6, 420}}));
    EXPECT_EQ(sample.values.minimum, 1);
    // The 1000 written for device 99 would show up here if its lines were taken into the series.
    EXPECT_EQ(sample.values.maximum, 9);
    EXPECT_EQ(reader.skipDistance(), 0u);
}

TEST_F(LogReaderTest, LongSeriesIsReducedAndSkipsAheadOnceItKnowsTheBucketSize)
{
    std::string log = description(SensorId, 1, "Alt;m");
    // 3501 samples, 20 ms apart, are far more than the 128 points. Two lone spikes, 900 at 3000 ms
    // and -50 at 5020 ms, stand out from a constant 10 and must survive the reduction.
    for (uint32_t t = 0; t <= 70000; t += 20) {
        const uint32_t value = t == 3000 ? 900 : (t == 5020 ? static_cast<uint32_t>(-50) : 10);
        log += dataLine(100 + t, SensorId, 1, 1, 0, value);
    }
    writeLog(log);
    load();
    const Series series = read(0, 60000);
    EXPECT_LE(series.points.size(), static_cast<size_t>(PointCapacity));
    EXPECT_GE(series.points.size(), 50u);
    // A distance of at least MinSkipBytes shows that the reader really jumped ahead, while the
    // short log of the test before leaves it at 0.
    EXPECT_GE(reader.skipDistance(), LogReader::MinSkipBytes);
    // The log runs on to 70 s, but the window ends at 60 s; the last point has to lie near that
    // end even though parts of the log were skipped.
    EXPECT_GE(series.points.back().second, 58000u);
    float low = 0, high = 0;
    for (size_t i = 0; i < series.points.size(); ++i) {
        low = std::min(low, series.points[i].first);
        high = std::max(high, series.points[i].first);
        if (i > 0) {
            // Strictly rising times show that no sample is taken twice after a jump.
            EXPECT_GT(series.points[i].second, series.points[i - 1].second);
        }
    }
    EXPECT_EQ(low, -50.0f);
    EXPECT_EQ(high, 900.0f);
}

TEST_F(LogReaderTest, WindowLaterInTheLogStartsAtItsFirstSample)
{
    std::string log = description(SensorId, 1, "Alt;m");
    // The value counts the samples and has one decimal, so a point's value tells its place in the
    // log: at 300000 ms it is 1500, read as 150.0.
    for (uint32_t t = 0; t <= 600000; t += 200)
        log += dataLine(1000 + t, SensorId, 1, 1, 1, t / 200);
    writeLog(log);
    load();
    const Series series = read(300000, 360000);
    ASSERT_FALSE(series.points.empty());
    EXPECT_EQ(series.points.front().second, 300000u);
    EXPECT_FLOAT_EQ(series.points.front().first, 150.0f);
    // One sample step of 200 ms beyond the window's end is allowed.
    EXPECT_LE(series.points.back().second, 360200u);
    EXPECT_GE(series.points.back().second, 359000u);
}

TEST_F(LogReaderTest, SeriesEndsAtTimeDataAndBeyondTheOriginSearch)
{
    // The third sample has type 9 where the others have type 1. It ends the series without an
    // error, so the 7 after it is not read and the maximum stays 5.
    writeLog(description(SensorId, 1, "T;s") + dataLine(100, SensorId, 1, 1, 0, 4) +
             dataLine(200, SensorId, 1, 1, 0, 5) + dataLine(300, SensorId, 1, 9, 0, 6) +
             dataLine(400, SensorId, 1, 1, 0, 7));
    load();
    const Series series = read(0, 60000);
    EXPECT_EQ(series.result, ResultOk);
    EXPECT_EQ(series.points.size(), 2u);
    EXPECT_EQ(sample.values.maximum, 5);

    // Fills more than OriginSearchLimit bytes with another device's lines. The late time of the
    // sample behind them is not what leaves it out, since a first sample would count as time 0;
    // the search for it has ended before.
    std::string late;
    for (uint32_t t = 1; late.size() < LogReader::OriginSearchLimit + 1000; ++t)
        late += dataLine(t, 99, 1, 1, 0, 1);
    writeLog(late + dataLine(999999, SensorId, 1, 1, 0, 3));
    EXPECT_TRUE(read(0, 60000).points.empty());
}

TEST_F(LogReaderTest, MarksOfTheTwoMarkDevicesAreSpacedAndOthersIgnored)
{
    const uint32_t tx = LogReader::TransmitterDevice;
    // Fixes the form of a line's start: a time padded to nine digits, then the two halves of the
    // device, low half first.
    EXPECT_EQ(key(0, tx), "000000000;" + std::to_string(TelemetryLogger::TransmitterLow) +
                              std::to_string(TelemetryLogger::TransmitterHigh) + ";");
    const auto mark = [](uint32_t time, uint32_t device, const char* text) {
        return key(time, device) + "15;16;0;" + text + ";more\n";
    };
    // The origin is 1000, so the mark at 2000 lies at 1000. TooClose follows it by only 500 ms and
    // is dropped, device 77 is neither of the two mark devices, and NotAMark begins with 14
    // instead of 15. A mark's text ends at the next semicolon, which leaves out "more".
    writeLog(dataLine(1000, SensorId, 1, 1, 0, 1) + mark(2000, tx, "Start") +
             mark(2500, 0, "TooClose") + mark(5000, 0, "Zero") + mark(9000, 77, "Other") +
             key(10000, 0) + "14;16;0;NotAMark\n" + mark(12000, tx, "Cut") +
             dataLine(61000, SensorId, 1, 1, 0, 2));
    load();
    read(0, 60000);
    ASSERT_EQ(marks.count(), 3);
    const std::vector<std::pair<int32_t, std::string>> expected = {
        {1000, "Start"}, {4000, "Zero"}, {11000, "Cut"}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(marks[i].time, expected[i].first);
        EXPECT_EQ(marks[i].text.c_str(), expected[i].second);
    }
}

TEST_F(LogReaderTest, LogCutShortOrDamagedReadsAsFarAsItIsWhole)
{
    const std::string whole = "# M\n" + description(SensorId, 1, "Alt;m") +
                              dataLine(100, SensorId, 1, 1, 0, 4) +
                              dataLine(200, SensorId, 1, 1, 0, 5);
    struct Case
    {
        const char* name;
        std::string tail;
        int result;
        int32_t maximum;
    };
    // A last value without a line end is not taken, because 12 could be the start of a longer
    // number. A line with no device stops the reading with an error, so the 6 after it is not
    // reached, while binary bytes and an overlong line are passed over and the 6 is read.
    const std::vector<Case> cases = {
        {"value cut", key(300, SensorId) + "1;1;0;12", ResultOk, 5},
        {"group cut", key(300, SensorId) + "1;1", ResultOk, 5},
        {"no device", "300\n" + dataLine(400, SensorId, 1, 1, 0, 6), ResultFileCorrupted, 5},
        {"binary", std::string("\x01\xff;;;\n", 6) + dataLine(400, SensorId, 1, 1, 0, 6), ResultOk,
         6},
        {"long line", std::string(300, '7') + "\n" + dataLine(400, SensorId, 1, 1, 0, 6), ResultOk,
         6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeLog(whole + c.tail);
        items.clear();
        ASSERT_EQ(load(), ResultOk);
        EXPECT_EQ(items.count(), 1);
        // The case before left its extremes in the sample; with a fresh one, the maximum can come
        // only from this log.
        sample = TelemetrySample();
        sample.item.resetFor(SensorId, 1);
        // Four points mean two buckets of 30 s, so the samples share the first bucket and reduce
        // to its lowest and highest. That gives two points whether the 6 was read or not.
        const Series series = read(0, 60000, 4);
        EXPECT_EQ(series.result, c.result);
        EXPECT_EQ(series.points.size(), 2u);
        EXPECT_EQ(sample.values.maximum, c.maximum);
    }

    // A description without a unit is kept when its line is complete, as the head test shows; here
    // the line has no end.
    writeLog("# M\n" + key(0, SensorId) + "1;Alt;");
    items.clear();
    load();
    EXPECT_TRUE(items.isEmpty()); // a description cut short
}

TEST_F(LogReaderTest, MissingFileOrArguments)
{
    EXPECT_EQ(load(), ResultOpenFailed);
    EXPECT_EQ(read(0, 1000).result, ResultOpenFailed);
    LineBuffer lines{};
    int count = 4;
    SeriesPoint points[4];
    // No sample means no series is selected. The arguments are checked before the file, which does
    // not exist here either, and count is set to 0 so that a caller's loop finds no points.
    EXPECT_EQ(reader.readSeries(LogPath, points, &count, 0, 100, nullptr, &lines, &marks),
              ResultUnsupported);
    EXPECT_EQ(count, 0);
}

// A log the emulator's own logger wrote reads back: its header, the
// transmitter's pseudo-device with the Lua log variables, and their samples.
class LoggedVariables : public LuaServices
{
public:
    bool isLuaRunning() override { return true; }
    int logVariableSlots() override { return 2; }
    bool logVariableInfo(int slot, String* name, String* unit) override
    {
        *name = slot == 1 ? "Alt" : "Temp";
        *unit = slot == 1 ? "m" : "°C";
        return true;
    }
    // The second number is the count of decimals: at step 49 the first variable is 49 and the
    // second -4.9.
    int sampleLogVariables(LogVariableSample* samples) override
    {
        samples[0] = {step, 0, true};
        samples[1] = {-step, 1, true};
        return LogVariablesSampled;
    }
    int32_t step = 0;
};

TEST_F(LogReaderTest, LogOfTheEmulatorsLoggerReadsBack)
{
    LoggedVariables lua;
    setLuaServices(&lua);
    resetSystemState();
    Config& config = appConfig();
    config.loggingStatus = 2;
    config.loggingStopped = 0;
    config.modelLockCode = Config::NoModelLock;
    setLoggerState(LoggerStarted);
    Model model;
    model.clear(true);
    // OptLogMode packs two things: its upper bits are the index into globalOptions, its low byte
    // the bits to clear there.
    model.globalOptions[Model::OptLogMode >> 8] &= ~(Model::OptLogMode & 0xFF);
    model.name = "Glider";
    TelemetryLogger logger;
    int64_t wallClock = 5000000000LL;
    // 500 ticks of 20 ms make 10 s of log. The step rises every 10 ticks, from 0 to 49, so the
    // last values are known.
    for (int tick = 0; tick < 500; ++tick) {
        lua.step = tick / 10;
        wallClock += 20;
        logger.tick(model, 20, wallClock);
    }
    {
        // The log is stopped before it is read back, and the edit guard ends with this block.
        const ModelEdit edit(model);
        model.stopTelemetryLog();
    }
    // The variables are a local object, so the global pointer to them must go before the first
    // ASSERT below, which could leave the test early.
    setLuaServices(nullptr);
    resetSystemState();

    DirHandle folder = nullptr;
    ASSERT_EQ(dirOpen("./Log/20120301", &folder), 0);
    FileInfo entry;
    std::string path;
    while (dirRead("./Log/20120301", &folder, &entry) == 0) {
        // Names that begin with a dot, such as the folder's own entries, are not logs.
        if (entry.name.c_str()[0] != '.')
            path = std::string("./Log/20120301/") + entry.name.c_str();
    }
    dirClose(&folder);
    ASSERT_FALSE(path.empty());

    ASSERT_EQ(reader.load(path.c_str(), items), ResultOk);
    EXPECT_STREQ(reader.header().c_str(), "Glider");
    // The device's own entry comes first, then one for each of the two log variables.
    ASSERT_EQ(items.count(), 3);
    for (const TelemetrySample& item : items)
        EXPECT_EQ(item.item.sensorId, LogReader::TransmitterDevice);
    EXPECT_STREQ(items[0].item.label, "Tx");
    EXPECT_STREQ(items[1].item.label, "Alt");
    EXPECT_STREQ(items[1].item.unit, "m");
    EXPECT_EQ(items[2].item.param, TelemetryLogger::LogVariableIndexBase + 2);

    for (int i : {1, 2}) {
        LineBuffer lines{};
        SeriesPoint points[PointCapacity];
        int count = PointCapacity;
        // The item itself serves as the sample, so its extremes are filled in place and can be
        // checked below.
        ASSERT_EQ(
            reader.readSeries(path.c_str(), points, &count, 0, 60000, &items[i], &lines, &marks),
            ResultOk);
        ASSERT_GE(count, 10);
        EXPECT_EQ(points[0].time, 0u);
        const float last = i == 1 ? 49.0f : -4.9f;
        EXPECT_FLOAT_EQ(points[count - 1].value, last);
        // Extremes are kept without the decimals applied, so -4.9 appears as -49. The first step
        // logged is 1, which makes 1 the minimum of the rising variable.
        EXPECT_EQ(items[i].values.minimum, i == 1 ? 1 : -49); // sampled from the 11th tick on
    }
}

} // namespace
