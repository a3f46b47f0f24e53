#pragma once

#include "model/record/ServoTelemetry.h"
#include "model/telemetry/TelemetryPackets.h"
#include "platform/String.h"
#include "platform/Vector.h"

#include <cstdint>
#include <memory>

// One status condition of a "Status" section of ./Devices/TELEM.jsn.
struct TelemStatusDef
{
    static constexpr int FileLength = 14;
    static constexpr uint8_t NoValue = 0xFF; // valueaddr: quote no value

    uint8_t bit = 0;
    String label;
    char file[FileLength + 1] = {};
    uint8_t meaning = 0;
    uint8_t valueaddr = NoValue;
};

template <> struct VectorOrder<TelemStatusDef>
{
    static int compare(const TelemStatusDef& a, const TelemStatusDef& b) { return a.bit - b.bit; }
    static int compareKey(uint8_t bit, const TelemStatusDef& element) { return bit - element.bit; }
};

// Lookup key of the sensor list: a device's port and a value's offset.
struct SensorKey
{
    uint32_t deviceId;
    uint8_t pin;
    uint8_t addr;
};

// One entry of the decoder's sensor list: the record and the values it
// received.
struct DecodedSensor : ServoTelemetryItem
{
    DecodedSensor() = default;
    explicit DecodedSensor(const ServoTelemetryItem& record) : ServoTelemetryItem(record) {}

    ServoTelemetryRuntime values;
};

// The sensor list is ordered by device id, pin, then addr with the device's
// own record (addr 255) before its values.
struct SensorOrder
{
    static int compare(const ServoTelemetryItem& a, const ServoTelemetryItem& b);
    static int compareKey(const SensorKey& key, const ServoTelemetryItem& element);
};
using SensorList = Vector<DecodedSensor, SensorOrder>;

// The decoder of unsolicited device telemetry. A packet holds the device id
// (4 bytes, little end first), the pin, the protocol, the status bits and
// then the values back to back; ./Devices/TELEM.jsn describes the values
// ("Telem") and status conditions ("Status") of each protocol.
//
// Normal mode announces every active status condition in a toast, one per
// packet and at least 4 s apart, and reports a device that sends only empty
// packets for long as disconnected. The listing mode collects one record per
// device; the watch mode keeps the values of one selected device current.
// Values are never read past the bytes received. Firmware thread only.
class TelemetryDecoder final : public DeviceTelemetryDecoder
{
public:
    enum Mode : uint8_t
    {
        Normal = 0,
        DeviceListing = 1,
        WatchDevice = 2,
    };

    static constexpr const char* DescriptionPath = "./Devices/TELEM.jsn";
    static constexpr uint8_t DeviceRecordAddr = 0xFF;
    static constexpr uint8_t CursorRestart = 0xFF;
    static constexpr int NameLength = 44;
    // Packet layout.
    static constexpr uint8_t HeaderLength = 7;
    static constexpr uint8_t PinOffset = 4;
    static constexpr uint8_t ProtocolOffset = 5;
    static constexpr uint8_t StatusOffset = 6;

    TelemetryDecoder();

    // One tick's packet (length 0 when none): 0, or 19 when the
    // descriptions could not be read.
    int process(const uint8_t* packet, uint8_t length, uint16_t elapsedMs) override;
    // Forgets the language, the name, the packet, the timers and both lists;
    // the mode and the selected device stay.
    void clear();
    // clear(), then the mode with no device selected.
    void setMode(uint8_t mode);
    // clear(), then the watch mode for that device and pin.
    void selectSensor(uint32_t deviceId, uint8_t pin);
    // Reads ./Devices/TELEM.jsn for the current packet: 0, or 19 on any error
    // (the records added before it stay).
    int loadDescriptions();

    const String& deviceName() const { return name_; }
    // The sensor records; null until a description was loaded.
    const SensorList* sensors() const { return sensors_.get(); }

private:
    friend class TelemetrySections;

    void takePacketHeader(const uint8_t* packet);
    bool holdsRecord(uint8_t addr);
    bool decodeValues(const uint8_t* packet, uint8_t length);
    int processNormal(const uint8_t* packet, uint8_t length, uint16_t elapsedMs);
    int announceStatus(const uint8_t* packet, uint8_t length);
    void announce(const TelemStatusDef& condition);
    void reportDisconnected();
    void showAnnouncement(const String& text, uint8_t alert, int seconds);
    void appendDeviceAndPin(String& text);
    void freeLists();

    char language_[3] = {};
    String name_{NameLength + 1};
    std::unique_ptr<SensorList> sensors_;
    std::unique_ptr<Vector<TelemStatusDef>> statusList_;
    uint8_t mode_ = Normal;
    uint32_t deviceId_ = 0;
    uint8_t pin_ = 0;
    uint8_t protocol_ = 0;
    uint8_t statusBits_ = 0;
    uint32_t selectedId_ = 0;
    uint8_t selectedPin_ = 0;
    uint8_t cursor_ = CursorRestart;
    int16_t silenceMs_ = 0;
    int32_t lossScore_ = 0;
    int32_t quietMs_ = 0;
};

// The program's decoder.
TelemetryDecoder& telemetryDecoder();
// Makes it the decoder the model hands device telemetry to.
void installTelemetryDecoder();
