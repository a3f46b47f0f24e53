/*
 * Builds raw telemetry packets byte by byte, hands them to a Model and checks the items, values,
 * toasts and registry state that result. frame() and textFrame() make bus packets for parse();
 * devicePacket() and servoEntry() do the same job for servo telemetry. A data frame fills just
 * parameters that an earlier text frame described, so descriptors go first. The notifier, the
 * decoder, the settings and the device registry live outside the Model, so the fixtures install
 * and restore them around a test.
 */
#include "model/telemetry/TelemetryPackets.h"
#include "devices/registry/DeviceRegistry.h"
#include "model/record/Model.h"
#include "model/record/ModelEdit.h"
#include "model/system/Config.h"
#include "model/system/UiNotifier.h"
#include "model/telemetry/TelemetryUnits.h"
#include "support/RecordingNotifier.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace {

// Byte 4 (the id's second byte) 0xA4 marks a plain frame.
constexpr uint32_t SensorId = 0x1234A401;
// The second byte is 0x56 here, not 0xA4, so frames with this id are taken as scrambled.
constexpr uint32_t ScrambledSensorId = 0x12345601;

using Bytes = std::vector<uint8_t>;

// A bus telemetry packet: kind, frame marker, length and type, id, one
// unread byte and the body.
Bytes frame(uint8_t type, const Bytes& body, uint32_t id = SensorId)
{
    Bytes packet = {TelemetryPacketFromBus, 0x0F, 0};
    for (int i = 0; i < 4; ++i) {
        // The id goes out lowest byte first: 0x1234A401 becomes 01 A4 34 12 in bytes 3 to 6, which
        // puts the 0xA4 marker in byte 4.
        packet.push_back(static_cast<uint8_t>(id >> (8 * i)));
    }
    packet.push_back(0);
    packet.insert(packet.end(), body.begin(), body.end());
    // The type takes bits 6 and 7, the count of bytes after this one the six below. The body may
    // have at most 58 bytes: 5 + 58 = 63 fills the six bits, and a larger count would spill into
    // the type.
    packet[2] = static_cast<uint8_t>((type << 6) | (packet.size() - 3));
    return packet;
}

// Describes one parameter in a type 0 frame; parameter 0 stands for the device itself. The strings
// carry no terminators, so the parser has just their two lengths to separate them.
Bytes textFrame(uint8_t param, const std::string& label, const std::string& unit,
                uint32_t id = SensorId)
{
    // Five bits of label length sit above three bits of unit length: "Altitude" with "m" gives 8
    // << 3 | 1 = 65. A unit longer than 7 bytes would change the label length.
    Bytes body = {param, static_cast<uint8_t>(label.size() << 3 | unit.size())};
    body.insert(body.end(), label.begin(), label.end());
    body.insert(body.end(), unit.begin(), unit.end());
    body.push_back(0); // the devices' trailing byte
    return frame(0, body, id);
}

class TelemetryPacketsTest : public ::testing::Test
{
protected:
    void SetUp() override { setUiNotifier(&notifier); }
    void TearDown() override
    {
        // The notifier is a member, so the global pointer has to be cleared before the fixture is
        // destroyed.
        setUiNotifier(nullptr);
        appConfig().loggingStatus = 2;
        appConfig().distanceFeet = 0;
        deviceRegistry().reset(true);
    }
    void parse(const Bytes& packet)
    {
        model.parseTelemetryPacket(packet.data(), static_cast<uint8_t>(packet.size()));
    }
    // Describes parameters 1..count of the sensor.
    void describe(int count, uint32_t id = SensorId)
    {
        for (int p = 1; p <= count; ++p) {
            parse(textFrame(static_cast<uint8_t>(p), "P" + std::to_string(p), "", id));
        }
    }
    // An absent item gives INT32_MIN, so a comparison fails with a readable number instead of
    // following a null pointer.
    int32_t valueOf(uint8_t param, uint32_t id = SensorId)
    {
        const Telemetry* item = model.findTelemetry(id, param);
        return item ? model.telemetryRuntime(*item).value : INT32_MIN;
    }
    Model model;
    RecordingNotifier notifier;
};

// Parameter 0, the device's own name, is stored as an item like the others. An empty label is
// accepted too.
TEST_F(TelemetryPacketsTest, TextFramesCreateItems)
{
    parse(textFrame(0, "Vario", ""));
    parse(textFrame(1, "Altitude", "m"));
    parse(textFrame(2, "", ""));
    ASSERT_EQ(model.telemetryItems.count(), 3);
    const Telemetry* altitude = model.findTelemetry(SensorId, 1);
    ASSERT_NE(altitude, nullptr);
    EXPECT_STREQ(altitude->label, "Altitude");
    EXPECT_STREQ(altitude->unit, "m");
    EXPECT_EQ(altitude->flags, Telemetry::FlagLog);
    EXPECT_STREQ(model.findTelemetry(SensorId, 0)->label, "Vario");
    EXPECT_STREQ(model.findTelemetry(SensorId, 2)->label, "");
    EXPECT_TRUE(model.telemetryItems.isSorted());
}

// The setting takes effect when the item is created, so it is set before the text frame arrives.
// Choice 2 means feet.
TEST_F(TelemetryPacketsTest, NewDistanceItemsTakeFeet)
{
    appConfig().distanceFeet = 1;
    parse(textFrame(1, "Altitude", "m"));
    EXPECT_EQ(model.findTelemetry(SensorId, 1)->unitIndex, 2);
}

// A control character in the label or unit rejects the whole descriptor, while an overlong unit is
// merely cut. The degree byte 0xDF is accepted although it lies outside ASCII.
TEST_F(TelemetryPacketsTest, UnitBytesAreChecked)
{
    // The literal is split because C is a hex digit and would otherwise become part of the escape.
    parse(textFrame(1, "Temp",
                    "\xDF"
                    "C"));
    parse(textFrame(2, "Bad", "\x7F"));
    parse(textFrame(3, "Tab\t", ""));
    parse(textFrame(4, "Long", "abcdef")); // six unit bytes: four taken
    EXPECT_NE(model.findTelemetry(SensorId, 1), nullptr);
    EXPECT_EQ(model.findTelemetry(SensorId, 2), nullptr);
    EXPECT_EQ(model.findTelemetry(SensorId, 3), nullptr);
    ASSERT_NE(model.findTelemetry(SensorId, 4), nullptr);
    EXPECT_STREQ(model.findTelemetry(SensorId, 4)->unit, "abcd");
}

// The frame's own length byte is correct, so the label length inside the body needs its own check.
TEST_F(TelemetryPacketsTest, LabelPastThePacketEndIsDropped)
{
    // Claims 20 label bytes; nine printable ones follow.
    parse(frame(0, {1, 20 << 3, 'A', 'l', 't', 'i', 't', 'u', 'd', 'e', 's'}));
    EXPECT_TRUE(model.telemetryItems.isEmpty());
}

TEST_F(TelemetryPacketsTest, LengthMismatchIsDropped)
{
    Bytes packet = textFrame(1, "Altitude", "m");
    // The packet has 20 bytes and a length byte of 17; 18 claims one byte too many.
    packet[2] = static_cast<uint8_t>(packet[2] + 1);
    parse(packet);
    packet.push_back(0);
    // With 21 bytes the right length would be 18, so 16 now claims two too few.
    packet[2] = static_cast<uint8_t>(packet[2] - 2);
    parse(packet);
    EXPECT_TRUE(model.telemetryItems.isEmpty());
}

// A different label for a parameter above 0 removes the sensor's whole set, including its device
// label and unchanged parameters. Of the four items, the three with SensorId go and the one of
// 0x5555A401 stays.
TEST_F(TelemetryPacketsTest, NewLabelOfAKnownParameterRemovesTheSensor)
{
    parse(textFrame(0, "Vario", ""));
    describe(2);
    parse(textFrame(1, "Other", "", 0x5555A401));
    parse(textFrame(0, "Renamed", ""));
    EXPECT_EQ(model.telemetryItems.count(), 4); // a new device label changes nothing
    parse(textFrame(1, "P1", ""));
    EXPECT_EQ(model.telemetryItems.count(), 4); // same label: nothing
    parse(textFrame(2, "Changed", ""));
    ASSERT_EQ(model.telemetryItems.count(), 1);
    const uint32_t left = model.telemetry(0)->sensorId;
    EXPECT_EQ(left, 0x5555A401u);
}

// Parameters start at 1 here, so the device label sent last is new and is refused for lack of
// room, not as a duplicate.
TEST_F(TelemetryPacketsTest, FullListIgnoresDescriptors)
{
    for (int i = 0; i < Telemetry::MaxItems; ++i) {
        parse(textFrame(static_cast<uint8_t>(i + 1), "X", ""));
    }
    parse(textFrame(0, "Dev", ""));
    EXPECT_EQ(model.telemetryItems.count(), Telemetry::MaxItems);
    EXPECT_EQ(model.findTelemetry(SensorId, 0), nullptr);
}

TEST_F(TelemetryPacketsTest, DataFramesDecodeEveryWidthAndSign)
{
    // Bytes are listed lowest first. In the top byte of the short types, bit 7 is the sign and
    // bits 5 and 6 are the decimals: 0x9F has the sign, no decimals and five set bits, so -1; 0x6A
    // has three decimals and 10. In 0x3039 the decimals are 1, which leaves 0x1039. Types 12 and
    // 15 carry a whole 32-bit value with the decimals in a fifth byte, where 0x40 means 2. Type 2
    // gives 0 even for nonzero bytes.
    struct Case
    {
        uint8_t type;
        Bytes bytes;
        int32_t value;
        uint8_t decimals;
    } cases[] = {
        {0, {0x9F}, -1, 0},
        {0, {0x6A}, 10, 3},
        {1, {0xFF, 0xFF}, -1, 3},
        {1, {0x39, 0x30}, 0x1039, 1},
        {2, {0x12, 0x34}, 0, 0},
        {4, {0x39, 0x30, 0x20}, 12345, 1},
        {7, {0x00, 0x00, 0x80}, -(1 << 21), 0},
        {8, {0x05, 0x00, 0x00, 0xC0}, 5 - (1 << 29), 2},
        {12, {0x78, 0x56, 0x34, 0x12, 0x40}, 0x12345678, 2},
        {15, {0xFF, 0xFF, 0xFF, 0xFF, 0x00}, -1, 0},
    };
    describe(1);
    for (const Case& c : cases) {
        // The high nibble names parameter 1, the low nibble the data type.
        Bytes body = {static_cast<uint8_t>(0x10 | c.type)};
        body.insert(body.end(), c.bytes.begin(), c.bytes.end());
        parse(frame(1, body));
        const Telemetry* item = model.findTelemetry(SensorId, 1);
        EXPECT_EQ(valueOf(1), c.value) << "type " << +c.type;
        EXPECT_EQ(item->decimals, c.decimals) << "type " << +c.type;
        EXPECT_EQ(item->dataType, c.type);
    }
}

// Parameter 40 does not fit into a nibble. A high nibble of 0 says that the number follows in the
// next byte, so 0x00, 40, 0x05 is type 0 data for parameter 40 with value 5.
TEST_F(TelemetryPacketsTest, ParameterIndexInTheNextByte)
{
    parse(textFrame(40, "High", ""));
    parse(frame(1, {0x00, 40, 0x05}));
    EXPECT_EQ(valueOf(40), 5);
}

TEST_F(TelemetryPacketsTest, AtMostFifteenValuesAreRead)
{
    describe(15);
    Bytes body;
    for (int i = 0; i < 20; ++i) {
        const int param = i % 15 + 1;
        body.push_back(static_cast<uint8_t>(param << 4));
        // Values 16 to 20 address parameters 1 to 5 again, with 30 down to 26. If the sixteenth
        // were read, parameter 1 would hold 30 instead of 1.
        body.push_back(static_cast<uint8_t>(i < 15 ? param : 31 - param));
    }
    parse(frame(1, body));
    for (uint8_t p = 1; p <= 15; ++p) {
        EXPECT_EQ(valueOf(p), p);
    }
}

// Values ahead of the cut one are still stored; the cut one leaves its item as it was.
TEST_F(TelemetryPacketsTest, ValueRunningPastTheEndEndsTheWalk)
{
    describe(2);
    // Parameter 1 gets 3 and parameter 2 the two bytes 0x0201. Header 0x28 then asks for four
    // bytes of type 8, but one is left.
    parse(frame(1, {0x10, 0x03, 0x21, 0x01, 0x02, 0x28, 0x01}));
    EXPECT_EQ(valueOf(1), 3);
    EXPECT_EQ(valueOf(2), 0x0201);
    const uint8_t age = model.telemetryRuntime(*model.findTelemetry(SensorId, 2)).age;
    // Header 0x2C needs five bytes for type 12 and finds two, so parameter 1 alone is updated.
    parse(frame(1, {0x10, 0x04, 0x2C, 0x01, 0x02}));
    EXPECT_EQ(valueOf(1), 4);
    EXPECT_EQ(model.telemetryRuntime(*model.findTelemetry(SensorId, 2)).age, age);
}

// A data frame does not create items, and with loggingStatus at 0 it does not update a known one
// either.
TEST_F(TelemetryPacketsTest, DataFramesNeedKnownItemsAndLogging)
{
    parse(frame(1, {0x10, 0x03, 0x00}));
    EXPECT_TRUE(model.telemetryItems.isEmpty());
    describe(1);
    appConfig().loggingStatus = 0;
    parse(frame(1, {0x10, 0x03, 0x00}));
    EXPECT_FALSE(model.telemetryRuntime(*model.findTelemetry(SensorId, 1)).isFresh());
}

TEST_F(TelemetryPacketsTest, ScrambledFramesAreDescrambled)
{
    Bytes packet = textFrame(1, "Speed", "m/s", ScrambledSensorId);
    // The descrambler is its own inverse, so it scrambles a plain frame. It starts at the length
    // byte because it leaves the first byte it is given unchanged, which keeps the length
    // readable.
    descrambleTelemetry(packet.data() + 2, static_cast<uint8_t>(packet.size() - 2));
    // The id is read as received.
    for (int i = 0; i < 4; ++i) {
        packet[3 + i] = static_cast<uint8_t>(ScrambledSensorId >> (8 * i));
    }
    parse(packet);
    const Telemetry* item = model.findTelemetry(ScrambledSensorId, 1);
    ASSERT_NE(item, nullptr);
    EXPECT_STREQ(item->label, "Speed");
}

TEST_F(TelemetryPacketsTest, MessageFramesBecomeToasts)
{
    const std::string text = "Battery low, land now please";
    // The second byte holds class 1 in its upper three bits and a text length of 31 below, more
    // than the 28 characters that follow. The toast is cut to 17: "Battery low, land".
    Bytes body = {7, static_cast<uint8_t>(0x20 | 31)};
    body.insert(body.end(), text.begin(), text.end());
    parse(frame(2, body));
    ASSERT_EQ(notifier.toasts.size(), 1u);
    EXPECT_EQ(notifier.toasts[0], text.substr(0, 17));
    EXPECT_EQ(notifier.lastSeconds, 3);
    ASSERT_EQ(notifier.alerts.size(), 1u);
    EXPECT_EQ(notifier.alerts[0], std::make_pair(1, 7)) << "class from bits 5-7, byte 8";

    // Once the device is registered, its name goes in front of the text. The name contains printf
    // conversions, which must appear unchanged, so it cannot serve as a format string.
    deviceRegistry().addDevice(SensorId, 0, 0, 0, 0, 0, 0, "GPS %s%n");
    // 40 & 0x1F is 8: class 0 with eight text bytes claimed, of which two exist.
    Bytes shortBody = {7, 40 & 0x1F, 'O', 'K'};
    parse(frame(2, shortBody));
    ASSERT_EQ(notifier.toasts.size(), 2u);
    EXPECT_EQ(notifier.toasts[1], "GPS %s%n: OK");
}

// These packets have 0x01 where a frame has 0x0F. A third byte of '#' sends the fourth to the
// Morse alarm; 0 sends it to the terminal alarm and restarts that alarm's age.
TEST_F(TelemetryPacketsTest, ShortAlarmFramesSetTheAlarmCodes)
{
    model.runtime.terminalAlarmAge = 9;
    parse({TelemetryPacketFromBus, 0x01, '#', 'S'});
    EXPECT_EQ(model.runtime.morseAlarmCode, static_cast<uint32_t>('S'));
    parse({TelemetryPacketFromBus, 0x01, 0x00, 42});
    EXPECT_EQ(model.runtime.terminalAlarmCode, 42);
    EXPECT_EQ(model.runtime.terminalAlarmAge, 0);
    // Without a fourth byte there is no code to take, so 42 stays.
    parse({TelemetryPacketFromBus, 0x01, 0x00});
    EXPECT_EQ(model.runtime.terminalAlarmCode, 42);
}

// One pending receiver is enough to have a well-formed packet dropped. The inner scope ends the
// edit before the packet is parsed.
TEST_F(TelemetryPacketsTest, PendingReceiversDropEveryPacket)
{
    {
        const ModelEdit edit(model);
        model.setGlobalOption(Model::OptReceiver2Pending, true);
    }
    parse(textFrame(1, "Altitude", "m"));
    EXPECT_TRUE(model.telemetryItems.isEmpty());
}

TEST_F(TelemetryPacketsTest, ShortAndForeignPacketsChangeNothing)
{
    model.parseTelemetryPacket(nullptr, 0);
    const uint8_t one[] = {2};
    model.parseTelemetryPacket(one, 1);
    Bytes other = textFrame(1, "Altitude", "m");
    other[0] = 3;
    parse(other);
    // The length byte is right for six bytes (6 - 3), but the id needs bytes 3 to 6, so a minimum
    // size has to be checked as well.
    const uint8_t shortFrame[] = {2, 0x0F, 3, 1, 0xA4, 0};
    model.parseTelemetryPacket(shortFrame, sizeof shortFrame);
    EXPECT_TRUE(model.telemetryItems.isEmpty());
}

// Without FlagDoublePath the second id is not stored, yet both pending options are cleared. With
// the flag, an id of 0 leaves its receiver pending while the other one is registered.
TEST_F(TelemetryPacketsTest, RegisterReceivers)
{
    {
        const ModelEdit edit(model);
        model.setGlobalOption(Model::OptReceiver1Pending, true);
        model.setGlobalOption(Model::OptReceiver2Pending, true);
    }
    {
        const ModelEdit edit(model);
        model.registerReceivers(0x1111, 0x2222);
    }
    EXPECT_EQ(model.receiverId1, 0x1111);
    EXPECT_EQ(model.receiverId2, 0);
    EXPECT_FALSE(model.globalOption(Model::OptReceiver1Pending));
    EXPECT_FALSE(model.globalOption(Model::OptReceiver2Pending));
    EXPECT_TRUE(model.globalOption(Model::OptReceiversChanged));
    EXPECT_NE(deviceRegistry().findDevice(0x1111), nullptr);

    model.modelFlags |= Model::FlagDoublePath;
    {
        const ModelEdit edit(model);
        model.setGlobalOption(Model::OptReceiver1Pending, true);
        model.setGlobalOption(Model::OptReceiver2Pending, true);
    }
    {
        const ModelEdit edit(model);
        model.registerReceivers(0, 0x2222);
    }
    EXPECT_EQ(model.receiverId2, 0x2222);
    EXPECT_TRUE(model.globalOption(Model::OptReceiver1Pending));
    EXPECT_FALSE(model.globalOption(Model::OptReceiver2Pending));
    EXPECT_NE(deviceRegistry().findDevice(0x2222), nullptr);
}

// A device telemetry packet of device 0x04030201, pin 2, protocol 1.
Bytes devicePacket(std::initializer_list<uint8_t> values)
{
    // The header is seven bytes long, so an entry's offset 0 means index 7.
    Bytes packet = {0x01, 0x02, 0x03, 0x04, 2, 1, 0};
    packet.insert(packet.end(), values);
    return packet;
}

ServoTelemetryItem servoEntry(uint8_t pin, uint8_t protocol, uint8_t offset, uint8_t width)
{
    ServoTelemetryItem entry;
    entry.set(0x04030201, pin, protocol);
    entry.valueOffset = offset;
    // The width doubles as the value type, so 1, 2 or 4 selects how many bytes are read.
    entry.valueType = width;
    return entry;
}

// A value is stored if pin and protocol match and offset plus width fit into the bytes after the
// header. "Value cut short" needs 1 + 4 = 5 bytes and has four.
TEST_F(TelemetryPacketsTest, DeviceTelemetryFillsMatchingServoEntriesWithinThePacket)
{
    struct Case
    {
        const char* what;
        ServoTelemetryItem entry;
        Bytes packet;
        bool stored;
        int32_t value;
    };
    const Case cases[] = {
        {"two bytes at 0", servoEntry(2, 1, 0, 2), devicePacket({0xFF, 0x7F}), true, 32767},
        {"one byte at 2", servoEntry(2, 1, 2, 1), devicePacket({0, 0, 0x80}), true, -128},
        {"four bytes at 1", servoEntry(2, 1, 1, 4), devicePacket({9, 1, 0, 0, 0}), true, 1},
        {"value cut short", servoEntry(2, 1, 1, 4), devicePacket({9, 1, 0, 0}), false, 0},
        {"offset past the end", servoEntry(2, 1, 5, 1), devicePacket({1, 2, 3}), false, 0},
        {"header only", servoEntry(2, 1, 0, 1), devicePacket({}), false, 0},
        {"other pin", servoEntry(3, 1, 0, 1), devicePacket({5}), false, 0},
        {"other protocol", servoEntry(2, 2, 0, 1), devicePacket({5}), false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One model serves the whole table, so setting an entry has to clear its slot. "Value cut
        // short" reuses the entry of the row before it and still expects an unset value.
        model.setServoTelemetryItem(4, c.entry);
        model.storeServoTelemetry(c.packet.data(), static_cast<uint8_t>(c.packet.size()));
        const ServoTelemetryRuntime& values = model.runtime.servoTelemetry[4];
        EXPECT_EQ(values.age == 0, c.stored);
        EXPECT_EQ(values.received, c.stored);
        EXPECT_EQ(values.numericValue(c.entry.width()), c.value);
    }
    const Bytes truncated = devicePacket({});
    // Six bytes are less than the header, and the null pointer comes with a nonzero length; both
    // calls have to return without reading a value.
    model.storeServoTelemetry(truncated.data(), 6);
    model.storeServoTelemetry(nullptr, 9);
}

// Elapsed time is rounded up to whole steps: 1 ms counts as one, 21 ms as two, 200 ms as ten. The
// age stops at 255, since a wrap to 0 would make an old value look new.
TEST_F(TelemetryPacketsTest, AgeingCountsTwentyMillisecondStepsUpToNoValue)
{
    struct Case
    {
        uint8_t age;
        int32_t elapsedMs;
        uint8_t aged;
    };
    const Case cases[] = {
        {0, 1, 1},       {0, 20, 1},      {0, 21, 2},     {10, 200, 20},
        {244, 200, 254}, {245, 200, 255}, {254, 20, 255}, {255, 20, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.age) << " + " << c.elapsedMs << " ms");
        model.runtime.servoTelemetry[0].age = c.age;
        Telemetry item;
        item.resetFor(SensorId, 1);
        // Clearing first keeps the row's item at index 0, where the age is set and read.
        model.telemetryItems.clear();
        model.addTelemetry(item);
        model.telemetryRuntime(model.telemetryItems[0]).age = c.age;
        model.ageTelemetry(c.elapsedMs);
        EXPECT_EQ(model.runtime.servoTelemetry[0].age, c.aged);
        EXPECT_EQ(model.telemetryRuntime(model.telemetryItems[0]).age, c.aged);
    }
    EXPECT_FALSE(Model::isLocked());
}

// Copies the packets in call order, empty ones included, so a test can look back at earlier ticks.
// The caller gets `result` back, and the value 3 used below leads to a toast.
class RecordingDecoder : public DeviceTelemetryDecoder
{
public:
    int process(const uint8_t* packet, uint8_t length, uint16_t elapsedMs) override
    {
        packets.emplace_back(packet, packet + length);
        lastMs = elapsedMs;
        return result;
    }
    std::vector<Bytes> packets;
    uint16_t lastMs = 0;
    int result = 0;
};

// Adds the recording decoder. The base SetUp() and TearDown() still have to run for the notifier
// and settings, and the decoder pointer is cleared while the member it points to exists.
class ForwardTelemetryTest : public TelemetryPacketsTest
{
protected:
    void SetUp() override
    {
        TelemetryPacketsTest::SetUp();
        setDeviceTelemetryDecoder(&decoder);
    }
    void TearDown() override
    {
        setDeviceTelemetryDecoder(nullptr);
        TelemetryPacketsTest::TearDown();
    }
    RecordingDecoder decoder;
};

TEST_F(ForwardTelemetryTest, SimulatedSensorEvery25Calls)
{
    // The call counter runs for the whole program: find packet A first.
    int first = -1;
    // One period contains a simulated packet wherever the counter stands. Reading back() after a
    // call works because the decoder is called on idle ticks too, with an empty packet.
    for (int i = 0; i < SimulatedPacketPeriod && first < 0; ++i) {
        model.forwardDeviceTelemetry(20);
        if (decoder.packets.back().size() == SimulatedPacketLength) {
            first = i;
        }
    }
    ASSERT_GE(first, 0);
    // A copy, because later packets can move the vector's contents.
    const Bytes start = decoder.packets.back();
    for (int i = 0; i < SimulatedPacketPeriod / 2; ++i) {
        model.forwardDeviceTelemetry(20);
    }
    const Bytes next = decoder.packets.back();
    ASSERT_EQ(next.size(), SimulatedPacketLength);
    EXPECT_EQ(decoder.lastMs, 20);
    // The search may have stopped at either of the two alternating packets; 0x02 in byte 4
    // identifies A.
    const Bytes& a = start[4] == 0x02 ? start : next;
    const Bytes& b = start[4] == 0x02 ? next : start;
    EXPECT_EQ(a[4], 0x02);
    EXPECT_EQ(a[21], 0x0A);
    EXPECT_EQ(b[4], 0x01);
    EXPECT_EQ(a[22], 0);
    EXPECT_EQ(decoder.packets[decoder.packets.size() - 2].size(), 0u);
}

// 70000 ms do not fit into the decoder's 16-bit time, so it gets UINT16_MAX and not the wrapped
// 4464.
TEST_F(ForwardTelemetryTest, RegistryPacketIsTakenAndErrorsShown)
{
    const uint8_t packet[] = {1, 2, 3, 4, 5, 6, 7, 8};
    const Bytes device(packet, packet + sizeof packet);
    ASSERT_EQ(deviceRegistry().storeTelemetryPacket(packet, sizeof packet), 1);
    decoder.result = 3;
    // Within two ticks, whichever of them the simulated sensor takes.
    model.forwardDeviceTelemetry(70000);
    if (decoder.packets.back() != device)
        model.forwardDeviceTelemetry(70000);
    EXPECT_EQ(decoder.packets.back(), device);
    EXPECT_EQ(decoder.lastMs, UINT16_MAX);
    EXPECT_FALSE(notifier.toasts.empty());
    uint8_t buffer[DeviceRegistry::TelemetryPacketSize];
    uint8_t length = 0, extra = 9;
    EXPECT_FALSE(deviceRegistry().takeTelemetryPacket(buffer, &length, &extra));
    EXPECT_FALSE(Model::isLocked());
}

// A device sending on every tick loses no packet to the simulated sensor:
// on its ticks the device's packet waits one tick in the registry.
TEST_F(ForwardTelemetryTest, NoDevicePacketIsLostToTheSimulatedSensor)
{
    int stored = 0;
    int delivered = 0;
    int simulated = 0;
    uint8_t packet[] = {0, 2, 3, 4, 5, 6, 7, 8};
    for (int tick = 0; tick < 2 * SimulatedPacketPeriod; ++tick) {
        // A new packet is stored once the last one has arrived. After a simulated tick `delivered`
        // is one behind, so the waiting packet is expected next and nothing is stored over it.
        if (stored == delivered) {
            packet[0] = static_cast<uint8_t>(++stored);
            ASSERT_EQ(deviceRegistry().storeTelemetryPacket(packet, sizeof packet), 1);
        }
        model.forwardDeviceTelemetry(20);
        const Bytes& handed = decoder.packets.back();
        if (handed.size() == SimulatedPacketLength)
            ++simulated;
        else if (handed == Bytes(packet, packet + sizeof packet))
            ++delivered;
    }
    // Two periods with two simulated packets each; the other ticks deliver one device packet each.
    EXPECT_EQ(simulated, 4);
    EXPECT_EQ(delivered, 2 * SimulatedPacketPeriod - simulated);
    EXPECT_LE(stored - delivered, 1) << "at most the packet of a last simulated tick waits";
}

TEST_F(ForwardTelemetryTest, RegistryResetKeepsTheTelemetrySlot)
{
    const uint8_t packet[] = {1, 2, 3};
    const uint8_t tooLong[DeviceRegistry::TelemetryPacketSize + 1] = {};
    EXPECT_EQ(deviceRegistry().storeTelemetryPacket(tooLong, sizeof tooLong), 0);
    ASSERT_EQ(deviceRegistry().storeTelemetryPacket(packet, sizeof packet), 1);
    deviceRegistry().reset(true);
    uint8_t buffer[DeviceRegistry::TelemetryPacketSize];
    uint8_t length = 0, extra = 0;
    // Taking the packet also empties the slot, which the reset in TearDown() would leave filled
    // for the next test.
    ASSERT_TRUE(deviceRegistry().takeTelemetryPacket(buffer, &length, &extra));
    EXPECT_EQ(Bytes(buffer, buffer + length), Bytes(packet, packet + sizeof packet));
}

} // namespace
