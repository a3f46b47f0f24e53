// Device telemetry from the bus and from the simulated sensor through the
// firmware tick into the running model.
#include "LinkFixture.h"

#include "devices/telem/TelemetryDecoder.h"
#include "model/record/Model.h"
#include "model/system/Config.h"
#include "model/tick/ModelTick.h"
#include "support/RecordingNotifier.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using Bytes = PtyPeer::Bytes;

// The test device answers with this id low byte first, as 01 00 FE CA.
constexpr uint32_t SensorId = 0xCAFE0001;
constexpr uint32_t SimulatedSensorId = 0x44332211;
constexpr uint32_t ServoTelemetrySensor = 14;
constexpr int TickMs = 20;
// With 200 ms steps, 24 ticks cover 4.8 s and 26 ticks cover 5.2 s, which brackets the moment a
// value becomes stale without hundreds of short ticks.
constexpr int LongTickMs = 200;

ServoTelemetryItem entry(uint32_t deviceId, uint8_t pin)
{
    ServoTelemetryItem record;
    record.set(deviceId, pin, 1);
    record.valueOffset = 0;
    record.valueType = 2;
    return record;
}

class TelemetryPathTest : public LinkFixture
{
protected:
    void SetUp() override
    {
        LinkFixture::SetUp();
        // The model's own tick steps, not those a screen test's loop left.
        setModelTickSteps(nullptr);
        installTelemetryDecoder();
        telemetryDecoder().setMode(TelemetryDecoder::Normal);
        setUiNotifier(&notifier);
        // Every item is emptied before two are filled, so an entry left in the shared model cannot
        // take a packet meant for items 0 and 1.
        for (int i = 0; i < ServoTelemetryItem::Count; ++i)
            model().servoTelemetryItem(i)->clear();
        model().setServoTelemetryItem(0, entry(SensorId, 1));
        model().setServoTelemetryItem(1, entry(SimulatedSensorId, 2));
        writeFile("Devices/TELEM.jsn",
                  R"([{ "Type": "Status", "Protocol": 1, "Data": [
                       { "bit": 0, "label": "Battery low", "file": "", "meaning": 3 } ] }])");
    }
    void TearDown() override
    {
        // The notifier is a member of this fixture, so the global pointer to it has to go before
        // the fixture is destroyed.
        setUiNotifier(nullptr);
        setDeviceTelemetryDecoder(nullptr);
        for (int i = 0; i < ServoTelemetryItem::Count; ++i)
            model().servoTelemetryItem(i)->clear();
        LinkFixture::TearDown();
    }

    static Model& model() { return appConfig().model; }

    // Firmware ticks: the model processing with the link driver's step.
    void tick(int count, int elapsedMs = TickMs)
    {
        for (int i = 0; i < count; ++i) {
            runModelProcessing(elapsedMs);
            peer.readFrames(0);
        }
    }

    // The device sends one telemetry packet with its status and a value.
    void send(uint8_t status, int16_t value)
    {
        // Nine data bytes, with the multi-byte fields low byte first: a value of 300 (0x012C) goes
        // out as 2C 01. The id and the 1 after it have to match the item that SetUp stores at
        // index 0.
        const Bytes data = {uint8_t(SensorId),
                            uint8_t(SensorId >> 8),
                            uint8_t(SensorId >> 16),
                            uint8_t(SensorId >> 24),
                            1,
                            1,
                            status,
                            uint8_t(value),
                            uint8_t(value >> 8)};
        Bytes answer = {0, 'j', uint8_t(data.size())};
        answer.insert(answer.end(), data.begin(), data.end());
        peer.answer(answer);
    }

    int announcements() const
    {
        // Searching backwards from position 0 can only match at the very start, so this counts the
        // toasts that begin with the label from the status file.
        return static_cast<int>(std::count_if(
            notifier.toasts.begin(), notifier.toasts.end(),
            [](const std::string& toast) { return toast.rfind("Battery low\n", 0) == 0; }));
    }

    RecordingNotifier notifier;
};

TEST_F(TelemetryPathTest, BusTelemetryReachesTheServoItemAndAgesOut)
{
    startOnPeer();
    tick(1);
    send(0, 300);
    tick(3);
    const TelemetrySample shown = model().telemetryValue(ServoTelemetrySensor, 1);
    EXPECT_EQ(shown.values.value, 300);
    EXPECT_TRUE(shown.values.hasValues);
    // This is a reference into the running model, so the checks after the later ticks read the
    // current age without fetching the entry again.
    const ServoTelemetryRuntime& entry = model().runtime.servoTelemetry[0];
    EXPECT_LT(entry.age, 5);

    tick(24, LongTickMs);
    EXPECT_LT(entry.age, ServoTelemetryItem::NoValue);
    tick(2, LongTickMs);
    EXPECT_EQ(entry.age, ServoTelemetryItem::NoValue);
    EXPECT_EQ(entry.numericValue(model().servoTelemetryItem(0)->width()),
              300); // kept, shown as stale
}

TEST_F(TelemetryPathTest, StatusOfABusDeviceIsAnnounced)
{
    startOnPeer();
    tick(1);
    send(1, 12);
    tick(3);
    // Status 1 sets bit 0, which the file from SetUp labels "Battery low" with meaning 3. Three
    // ticks pass, yet one packet may give only one toast.
    ASSERT_EQ(announcements(), 1);
    EXPECT_NE(std::find(notifier.alerts.begin(), notifier.alerts.end(), std::make_pair(3, 0)),
              notifier.alerts.end());
}

TEST_F(TelemetryPathTest, SimulatedSensorFillsItsServoItem)
{
    start();
    tick(SimulatedPacketPeriod);
    EXPECT_EQ(model().telemetryValue(ServoTelemetrySensor, 2).values.value, 0x0198);
    // No bus packet is sent here, so item 0 must stay without a value while the simulated sensor
    // fills item 1.
    EXPECT_EQ(model().runtime.servoTelemetry[0].age, ServoTelemetryItem::NoValue);
    EXPECT_EQ(announcements(), 0);
}

} // namespace
