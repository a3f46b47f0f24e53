/*
 * Feeds hand-built sensor packets to a TelemetryDecoder and checks the toasts, alert codes and
 * records that come out. The fixture writes a description file into a temporary folder, points the
 * UI notifier at a recorder and resets the shared device registry. Tests build bytes with packet()
 * and push them through feed(), which also moves the decoder's time on by one tick, then read
 * values back with valueAt() or from the sensor list. Cases that share one decoder clear it or
 * select the sensor again first, because records and timing carry over from packet to packet.
 */
#include "devices/telem/TelemetryDecoder.h"

#include "devices/registry/DeviceRegistry.h"
#include "model/system/UiNotifier.h"
#include "platform/ResultCode.h"
#include "support/RecordingNotifier.h"
#include "support/TempWorkDir.h"
#include "support/UiText.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint32_t SensorId = 0x12345678;
constexpr uint8_t SensorPin = 3;
constexpr uint16_t TickMs = 20;

// Status conditions of protocol 1 (bit 2 quotes the value at addr 0), the
// values of protocol 1, and sections of another protocol and language that
// must not apply.
const char* const TelemFile = R"({ "Sections": [
  { "Type": "Lang", "Data": ["en", "de"] },
  { "Type": "Status", "Protocol": [1, 4], "Name": "Thermo",
    "Data": [ { "bit": 0, "label": "Low voltage", "file": "low.wav", "meaning": 9 },
              { "bit": 2, "label": "Overheat", "file": "", "meaning": 7, "valueaddr": 0 },
              { "bit": 7, "label": "Reset", "file": "", "meaning": 300 } ] },
  { "Type": "Status", "Protocol": 1, "Lang": "de",
    "Data": [ { "bit": 1, "label": "Unterspannung", "file": "", "meaning": 1 } ] },
  { "Type": "Telem", "Protocol": 1, "Name": "Thermo",
    "Data": [ { "addr": 0, "size": 2, "decimals": 1, "label": "Temp", "unit": "C" },
              { "addr": 2, "size": 1, "label": "Fan", "unit": "%" },
              { "addr": 3, "size": 3, "label": "Odd", "unit": "" },
              { "addr": 6, "size": 4, "label": "Count", "unit": "n" } ] },
  { "Type": "Telem", "Protocol": 2,
    "Data": [ { "addr": 0, "size": 1, "label": "Other", "unit": "" } ] }
] })";

// Puts the id in bytes 0 to 3, low byte first, then pin, protocol 1 and status. Values start at
// byte 7, so addr 0 of the description is byte 7 of the packet. With no values the result is the
// bare 7-byte header.
Bytes packet(uint8_t status, Bytes values, uint32_t id = SensorId, uint8_t pin = SensorPin)
{
    Bytes bytes = {uint8_t(id), uint8_t(id >> 8), uint8_t(id >> 16), uint8_t(id >> 24), pin, 1,
                   status};
    bytes.insert(bytes.end(), values.begin(), values.end());
    return bytes;
}

class TelemetryDecoderTest : public TempWorkDir
{
protected:
    void SetUp() override
    {
        TempWorkDir::SetUp();
        writeFile("Devices/TELEM.jsn", TelemFile);
        setUiNotifier(&notifier);
        deviceRegistry().reset(true);
    }
    void TearDown() override
    {
        // The notifier is a member of this fixture, so the global pointer must be cleared before
        // the fixture is destroyed.
        setUiNotifier(nullptr);
        deviceRegistry().reset(true);
        TempWorkDir::TearDown();
    }

    int feed(const Bytes& bytes, uint16_t ms = TickMs)
    {
        // The length travels as one byte, so a packet above 255 bytes would be passed with its
        // size modulo 256.
        return decoder.process(bytes.data(), static_cast<uint8_t>(bytes.size()), ms);
    }

    // The stored value of the record at addr of the sensor, or -1 when the
    // record holds none.
    int32_t valueAt(uint8_t addr)
    {
        // The list pointer is followed unchecked, so a packet must have created records before
        // this is called. A result of -1 covers both a missing record and one whose bytes did not
        // arrive.
        for (const DecodedSensor& record : *decoder.sensors()) {
            if (record.deviceId == SensorId && record.index == SensorPin &&
                record.valueOffset == addr)
                return record.values.received ? record.values.numericValue(record.width()) : -1;
        }
        return -1;
    }

    TelemetryDecoder decoder;
    RecordingNotifier notifier;
};

TEST_F(TelemetryDecoderTest, StatusBitsAreAnnouncedFromTheHighestOneAtLeastFourSecondsApart)
{
    // The toast shows this registry name while deviceName() gives the section name of the
    // description, so the two must differ for the checks to tell them apart.
    deviceRegistry().addDevice(SensorId, 0, 1, 0, 0, 1, 0, "Thermo 2");
    const std::string place = "\nThermo 2 - " + uiText(TextId::Pin) + " 3";
    struct Case
    {
        uint8_t status;
        std::vector<std::string> toasts; // in 12 s
    };
    // Status 0x05 sets bits 2 and 0: bit 2 is announced first, then bit 0, then bit 2 again, which
    // fits three toasts into 12 s. The quoted 23.1C is the value at addr 0, where bytes E7 00 make
    // 231 with one decimal.
    const Case cases[] = {
        {0x05, {"Overheat, 23.1C", "Low voltage", "Overheat, 23.1C"}},
        {0x84, {"Reset", "Overheat, 23.1C", "Reset"}},
        {0x02, {}}, // bit 1 has no condition in this language
        {0x00, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.status));
        decoder.clear();
        notifier.toasts.clear();
        std::vector<int> at;
        for (int tick = 0; tick < 12000 / TickMs; ++tick) {
            ASSERT_EQ(feed(packet(c.status, {0xE7, 0x00, 40})), 0);
            if (notifier.toasts.size() > at.size())
                at.push_back(tick);
        }
        std::vector<std::string> expected;
        for (const std::string& toast : c.toasts)
            expected.push_back(toast + place);
        EXPECT_EQ(notifier.toasts, expected);
        for (size_t i = 1; i < at.size(); ++i)
            EXPECT_GE((at[i] - at[i - 1]) * TickMs, 4000);
        if (!c.toasts.empty()) {
            EXPECT_EQ(decoder.deviceName().c_str(), std::string("Thermo"));
        }
    }
}

TEST_F(TelemetryDecoderTest, AlertCodeOnlyForConditionsWithoutFile)
{
    // This packet announces bit 2 at once. The 200 packets after it span exactly 4 s, enough for
    // bit 0 to follow.
    feed(packet(0x05, {0xFF, 0x00}));
    for (int tick = 0; tick < 4000 / TickMs; ++tick)
        feed(packet(0x05, {0xFF, 0x00}));
    ASSERT_EQ(notifier.toasts.size(), 2u);
    EXPECT_EQ(notifier.toasts[0].rfind("Overheat, 25.5C\n", 0), 0u);
    // Overheat has an empty file, so its meaning 7 becomes the alert code. Low voltage names
    // low.wav and gives 0 in place of its meaning 9.
    EXPECT_EQ(notifier.alerts, (std::vector<std::pair<int, int>>{{7, 0}, {0, 0}}));
    EXPECT_EQ(notifier.lastSeconds, 3);
}

TEST_F(TelemetryDecoderTest, EmptyPacketsReportTheDeviceDisconnected)
{
    const std::string toast =
        uiText(TextId::DeviceDisconnected) + "\n" + uiText(TextId::Pin) + " 3";
    struct Case
    {
        size_t length;
        std::vector<int> toastTicks; // 1-based packets that raise the toast
    };
    // Lengths 5 and 6 include the pin but not the status byte. At 20 ms a packet, 150 packets make
    // 3000 ms and the toast comes with the next one; later toasts follow 200 packets, or 4000 ms,
    // apart. Four bytes lack the pin and seven are a full header, so neither raises the toast.
    const Case cases[] = {
        // The score keeps building during the 4 s of silence after a toast.
        {5, {151, 351, 551}},
        {6, {151, 351, 551}},
        {4, {}},
        {7, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        decoder.clear();
        notifier.toasts.clear();
        std::vector<int> ticks;
        const Bytes bytes = packet(0, {});
        for (int tick = 1; tick <= 600; ++tick) {
            decoder.process(bytes.data(), static_cast<uint8_t>(c.length), TickMs);
            if (notifier.toasts.size() > ticks.size())
                ticks.push_back(tick);
        }
        EXPECT_EQ(ticks, c.toastTicks);
        for (const std::string& shown : notifier.toasts)
            EXPECT_EQ(shown, toast);
    }
    EXPECT_EQ(notifier.lastSeconds, 2);
}

TEST_F(TelemetryDecoderTest, WatchedDeviceValuesStopAtTheBytesReceived)
{
    struct Case
    {
        Bytes values;
        int32_t temp, fan, count; // -1: no value
    };
    // Bytes 10 01 are 0x0110, or 272. Count takes addr 6 to 9, so with nine value bytes it has no
    // value although three of its own bytes arrived.
    const Case cases[] = {
        {{0x10, 0x01, 0x20, 1, 2, 3, 7, 0, 0, 0}, 272, 32, 7},
        {{0x10, 0x01, 0x20, 1, 2, 3, 7, 0, 0}, 272, 32, -1},
        {{0x10, 0x01, 0x20, 1, 2}, 272, 32, -1},
        {{0x10, 0x01}, 272, -1, -1},
        {{0x10}, -1, -1, -1},
        {{}, -1, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.values.size());
        // Selecting the sensor again drops the records of the previous case, so a leftover value
        // cannot pass for a new one.
        decoder.selectSensor(SensorId, SensorPin);
        ASSERT_EQ(feed(packet(0, c.values)), 0);
        ASSERT_NE(decoder.sensors(), nullptr);
        EXPECT_EQ(valueAt(0), c.temp);
        EXPECT_EQ(valueAt(2), c.fan);
        // The record at addr 3 has size 3. Once value bytes 3 to 5 are there it counts as
        // received, but its numeric value is 0 whatever was sent; with fewer than 6 value bytes it
        // has none.
        EXPECT_EQ(valueAt(3), c.temp < 0 || c.fan < 0 || c.values.size() < 6 ? -1 : 0);
        EXPECT_EQ(valueAt(6), c.count);
    }
    // Fewer than the header bytes: nothing is read.
    decoder.selectSensor(SensorId, SensorPin);
    const Bytes shortPacket = packet(0, {});
    EXPECT_EQ(decoder.process(shortPacket.data(), 6, TickMs), 0);
    EXPECT_EQ(decoder.sensors(), nullptr);
}

TEST_F(TelemetryDecoderTest, WatchModeKeepsRecordsOfTheSelectedDeviceOnly)
{
    decoder.selectSensor(SensorId, SensorPin);
    feed(packet(0, {1, 0}, 0x99, 1));
    EXPECT_EQ(decoder.sensors(), nullptr);
    feed(packet(0, {1, 0}));
    ASSERT_NE(decoder.sensors(), nullptr);
    const SensorList& records = *decoder.sensors();
    // One record stands for the device itself and four for the values of the protocol 1 section,
    // in file order. The protocol 2 section adds nothing.
    ASSERT_EQ(records.count(), 5);
    EXPECT_EQ(records[0].valueOffset, TelemetryDecoder::DeviceRecordAddr);
    EXPECT_EQ(records[0].extra, 0);
    EXPECT_EQ(records[0].width(), 0);
    EXPECT_EQ(records[0].answerKey, 0);
    EXPECT_STREQ(records[0].label, "Thermo");
    EXPECT_EQ(records[1].extra, 1);
    EXPECT_STREQ(records[1].label, "Temp");
    EXPECT_STREQ(records[1].unit, "C");
    EXPECT_EQ(records[1].decimals, 1);
    EXPECT_EQ(records[4].extra, 4);
    EXPECT_EQ(records[4].width(), 4);
}

TEST_F(TelemetryDecoderTest, ListingModeCollectsOneRecordPerDeviceAndLoadsOnce)
{
    decoder.setMode(TelemetryDecoder::DeviceListing);
    EXPECT_EQ(feed(packet(0, {1})), 0);
    EXPECT_EQ(feed(packet(0, {1}, SensorId, 4)), 0);
    // Reading the file fails from here on, so a result of 0 shows that it was not read.
    writeFile("Devices/TELEM.jsn", "{ broken");
    EXPECT_EQ(feed(packet(0, {1})), 0); // known: not loaded again
    ASSERT_NE(decoder.sensors(), nullptr);
    ASSERT_EQ(decoder.sensors()->count(), 2);
    for (const ServoTelemetryItem& record : *decoder.sensors())
        EXPECT_EQ(record.valueOffset, TelemetryDecoder::DeviceRecordAddr);
    // Pin 5 makes this a new device, so the file is read again and the broken text shows.
    EXPECT_EQ(feed(packet(0, {1}, SensorId, 5)), ResultConfigOpenFailed);
}

TEST_F(TelemetryDecoderTest, BadDescriptionsFailTheLoad)
{
    // In order: a bit above 7, a 15-character file name, no meaning, no protocol, a size above 4,
    // an addr that needs more than 16 bits, Telem and Lang without data, and text that stops
    // midway.
    const char* const bad[] = {
        R"([{ "Type": "Status", "Protocol": 1, "Data": [ { "bit": 8, "label": "x", "file": "", "meaning": 1 } ] }])",
        R"([{ "Type": "Status", "Protocol": 1, "Data": [ { "bit": 1, "label": "x", "file": "fifteen_chars.w", "meaning": 1 } ] }])",
        R"([{ "Type": "Status", "Protocol": 1, "Data": [ { "bit": 1, "label": "x", "file": "" } ] }])",
        R"([{ "Type": "Status", "Data": [] }])",
        R"([{ "Type": "Telem", "Protocol": 1, "Data": [ { "addr": 0, "size": 5, "label": "x", "unit": "" } ] }])",
        R"([{ "Type": "Telem", "Protocol": 1, "Data": [ { "addr": 65536, "size": 1, "label": "x", "unit": "" } ] }])",
        R"([{ "Type": "Telem", "Protocol": 1 }])",
        R"([{ "Type": "Lang" }])",
        R"([{ "Type": "Telem", )",
    };
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        writeFile("Devices/TELEM.jsn", text);
        decoder.selectSensor(SensorId, SensorPin);
        EXPECT_EQ(feed(packet(0, {1})), ResultConfigOpenFailed);
    }
    std::remove("Devices/TELEM.jsn");
    decoder.setMode(TelemetryDecoder::Normal);
    EXPECT_EQ(feed(packet(1, {1})), ResultConfigOpenFailed);
}

TEST_F(TelemetryDecoderTest, PacketsDuringTheSilenceAreIgnored)
{
    // This packet raises a toast and so starts the silence. The next one comes 20 ms later, and
    // its 0x20 must not replace the stored 16.
    feed(packet(0x05, {0x10, 0x00}));
    ASSERT_EQ(notifier.toasts.size(), 1u);
    EXPECT_EQ(valueAt(0), 16);
    feed(packet(0x05, {0x20, 0x00}));
    EXPECT_EQ(valueAt(0), 16);
}

} // namespace
