/*
 * Receives telemetry on two paths and keeps the model's values current. Raw packets are checked,
 * descrambled into a local copy when needed and read by FrameParser as a descriptor, a set of
 * values or a message; descriptors create the items that later value frames look up by sensor id
 * and parameter. Device packets, pulled from the registry or simulated, fill the servo telemetry
 * slots and then go to the installed decoder. Ageing works on the same runtime values and moves
 * them towards "no value". Raw packets are dropped while a receiver is pending, a state that
 * registering receivers clears.
 */
#include "model/telemetry/TelemetryPackets.h"

#include "devices/registry/DeviceRegistry.h"
#include "model/record/Model.h"
#include "model/record/ModelEdit.h"
#include "model/system/BluetoothServices.h"
#include "model/system/Config.h"
#include "model/system/LuaServices.h"
#include "model/system/UiNotifier.h"
#include "model/telemetry/TelemetryUnits.h"
#include "platform/LittleEndian.h"
#include "platform/Locale.h"
#include "platform/ResultCode.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint8_t TelemetryFrameNibble = 0x0F;
constexpr uint8_t MorseAlarmMarker = 0x23; // '#'
constexpr uint8_t PlainFrameMarker = 0xA4;
// Byte 2 holds the frame length less 3 in its low six bits and the frame type in its top two: 0x49
// is a data frame of 12 bytes.
constexpr uint8_t FrameLengthMask = 0x3F;
constexpr int FrameTypeShift = 6;
constexpr int FrameBody = 8;
constexpr int MaxDataValues = 15;
constexpr int MaxUnitBytes = 4;
constexpr int MessageTextMax = 17;
constexpr int ToastTextMax = 31;
constexpr int ToastSeconds = 3;
constexpr int32_t AgeStepMs = 20;

// Device telemetry packets: device id, pin, protocol, status, then values.
constexpr uint8_t DeviceTelemetryPin = 4;
constexpr uint8_t DeviceTelemetryProtocol = 5;
constexpr uint8_t DeviceTelemetryHeader = 7;

enum FrameType : uint8_t
{
    FrameText = 0,
    FrameData = 1,
    FrameMessage = 2,
};

// Minimum packet lengths.
constexpr uint8_t MinPacket = 2;
constexpr uint8_t MinShortAlarm = 4;
// Covers the sensor id in bytes 3 to 6, so reading it stays inside the packet.
constexpr uint8_t MinTelemetryFrame = 7;
constexpr uint8_t MinTextFrame = 11;
constexpr uint8_t MinDataFrame = 9;
constexpr uint8_t MinMessageFrame = 11;

constexpr uint8_t simulatedPacketA[] = {0x11, 0x22, 0x33, 0x44, 0x02, 0x01, 0x00, 0x98,
                                        0x01, 0x02, 0x00, 0x32, 0x00, 0x78, 0x00, 0x64,
                                        0x00, 0x50, 0x00, 0x32, 0x00, 0x0A};
// Must stay as long as packet A: forwardDeviceTelemetry copies either one with the size of A.
constexpr uint8_t simulatedPacketB[] = {0x11, 0x22, 0x33, 0x44, 0x01, 0x01, 0x00, 0x98,
                                        0x01, 0x02, 0x06, 0x00, 0x06, 0x00, 0x78, 0x00,
                                        0x64, 0x00, 0x50, 0x00, 0x32, 0x00};

DeviceTelemetryDecoder defaultDecoder;
// Not owned; null selects defaultDecoder.
DeviceTelemetryDecoder* installedDecoder = nullptr;
// Shared by all models and incremented before it is tested, so the very first call does not send a
// simulated packet.
int forwardCalls = 0;

bool isLabelByte(uint8_t b)
{
    return b >= 0x20 && b <= 0x7E;
}

bool isUnitByte(uint8_t b)
{
    return isLabelByte(b) || b == 0xB0 || b == 0xDF;
}

// One value of a data frame.
struct DataValue
{
    uint8_t param = 0;
    uint8_t type = 0;
    uint8_t decimals = 0;
    int32_t value = 0;
    int size = 0; // header and value bytes
};

// Value bytes that follow the header. The width must be right even for values nobody looks up,
// because it locates the next value in the frame.
int valueWidth(uint8_t type)
{
    if (type == 0) {
        return 1;
    }
    if (type <= 3) {
        return 2;
    }
    if (type <= 7) {
        return 3;
    }
    return type <= 11 ? 4 : 5;
}

// Decodes the value at `pos`; false when its bytes run past `length`.
bool decodeValue(const uint8_t* packet, int length, int pos, DataValue* out)
{
    const int start = pos;
    if (pos >= length) {
        return false;
    }
    const uint8_t header = packet[pos++];
    out->param = header >> 4;
    out->type = header & 0x0F;
    // A zero nibble moves the parameter number into a byte of its own, which makes numbers above
    // 15 possible and shifts the value by one byte.
    if (out->param == 0) {
        if (pos >= length) {
            return false;
        }
        out->param = packet[pos++];
    }
    const int width = valueWidth(out->type);
    if (pos + width > length) {
        return false;
    }
    uint32_t raw = 0;
    // Little-endian. A fifth byte stays out of raw, as a shift by 32 would be undefined; it is
    // read separately for the decimals.
    for (int i = 0; i < width && i < 4; ++i) {
        raw |= uint32_t(packet[pos + i]) << (8 * i);
    }
    out->decimals = 0;
    out->value = 0;
    if (width == 5) {
        out->value = static_cast<int32_t>(raw);
        out->decimals = (packet[pos + 4] >> 5) & 0x03;
    } else if (out->type != 2 && out->type != 3) {
        // The top bit is the sign, the next two the decimals and the rest the number, so 1 to 4
        // bytes leave 5, 13, 21 or 29 bits. Types 2 and 3 are consumed with value and decimals at
        // 0.
        const int bits = width * 8 - 3;
        const int64_t magnitude = raw & ((uint32_t(1) << bits) - 1);
        out->decimals = (raw >> bits) & 0x03;
        const bool negative = (raw >> (width * 8 - 1)) & 1;
        // Two's complement over the number bits: bytes F6 BF give raw 0xBFF6, number 8182 and one
        // decimal, and 8182 - 8192 = -10, read as -1.0.
        out->value = static_cast<int32_t>(negative ? magnitude - (int64_t(1) << bits) : magnitude);
    }
    out->size = pos + width - start;
    return true;
}

// Toast text of a message frame: the device's name and ": " before the text
// when the device is known, cut to 31 bytes.
void messageToastText(uint32_t sensorId, const uint8_t* text, int length,
                      char (&out)[ToastTextMax + 1])
{
    int used = 0;
    auto put = [&](const char* bytes, int count) {
        // Stops at a terminator, at the end of the field or at a full buffer, so the name need not
        // be terminated. A 17-byte message is cut once the name is longer than 12 bytes.
        for (int i = 0; i < count && bytes[i] != '\0' && used < ToastTextMax; ++i) {
            out[used++] = bytes[i];
        }
    };
    if (const DeviceInfo* device = deviceRegistry().findDevice(sensorId)) {
        put(device->name, DeviceInfo::NameSize);
        put(": ", 2);
    }
    put(reinterpret_cast<const char*>(text), length);
    out[used] = '\0';
}

} // namespace

int DeviceTelemetryDecoder::process(const uint8_t* /*packet*/, uint8_t /*length*/,
                                    uint16_t /*elapsedMs*/)
{
    return 0;
}

void setDeviceTelemetryDecoder(DeviceTelemetryDecoder* decoder)
{
    installedDecoder = decoder;
}

DeviceTelemetryDecoder& deviceTelemetryDecoder()
{
    return installedDecoder ? *installedDecoder : defaultDecoder;
}

namespace {

// The frame readers; `packet` is the plain frame, its length validated, and
// `sensorId` was read from the frame as received.
class FrameParser
{
public:
    // Keeps the pointer, not a copy, so the packet must outlive the parser.
    FrameParser(Model& model, uint32_t sensorId, const uint8_t* packet, uint8_t length)
        : model_(model), packet_(packet), length_(length), sensorId_(sensorId)
    {
    }

    void parse()
    {
        // The two type bits can also give 3, which is ignored.
        switch (packet_[2] >> FrameTypeShift) {
        case FrameText:
            readDescriptor();
            break;
        case FrameData:
            readValues();
            break;
        case FrameMessage:
            readMessage();
            break;
        default:
            break;
        }
    }

private:
    // Reads one item description: parameter in byte 8, both text lengths in byte 9, then label and
    // unit. The record is handed on only when complete; one unacceptable or missing byte discards
    // it without touching the model.
    void readDescriptor()
    {
        if (length_ < MinTextFrame) {
            return;
        }
        Telemetry record;
        record.resetFor(sensorId_, packet_[FrameBody]);
        // Five bits of label length and three of unit length: 0x2A means a 5-byte label at bytes
        // 10 to 14 and a 2-byte unit at 15 and 16.
        const int labelLength = packet_[FrameBody + 1] >> 3;
        const int unitLength = packet_[FrameBody + 1] & 0x07;
        const int labelStart = FrameBody + 2;
        for (int i = 0; i < labelLength; ++i) {
            const int pos = labelStart + i;
            if (pos >= length_ || !isLabelByte(packet_[pos])) {
                return;
            }
            record.label[i] = static_cast<char>(packet_[pos]);
        }
        const int unitStart = labelStart + labelLength;
        // A unit length of 5 to 7 is legal, but just the first four bytes are checked and stored.
        for (int i = 0; i < unitLength && i < MaxUnitBytes; ++i) {
            const int pos = unitStart + i;
            if (pos >= length_ || !isUnitByte(packet_[pos])) {
                return;
            }
            record.unit[i] = static_cast<char>(packet_[pos]);
        }
        takeDescriptor(record);
    }

    // Adds an unknown item, or uses a known one to detect that the sensor's layout has changed. A
    // known item with an unchanged label is left alone, so its settings survive repeated
    // descriptors.
    void takeDescriptor(Telemetry& record)
    {
        Vector<Telemetry>& list = model_.telemetryItems;
        Telemetry* known = model_.findTelemetry(sensorId_, record.param);
        if (!known) {
            selectDistanceUnit(record);
            model_.addTelemetry(record);
            return;
        }
        // Parameter 0 describes the device itself; a different name does not discard its values.
        if (record.param == 0) {
            return;
        }
        // The stored label is already in the voice language, so the received one must be
        // translated too; otherwise each repeat would look like a changed label.
        if (known->flags & Telemetry::FlagTranslated) {
            appLocale().numberVoiceTables.translate(record.label);
        }
        // A changed label drops all items of this sensor. The new record is not added here: the
        // next descriptor finds no item and adds it.
        if (std::memcmp(known->label, record.label, Telemetry::LabelSize) != 0) {
            // Runs backwards so that a removal does not shift entries still to be visited.
            for (int i = list.count() - 1; i >= 0; --i) {
                const uint32_t id = list[static_cast<uint16_t>(i)].sensorId;
                if (id == sensorId_) {
                    model_.removeTelemetry(static_cast<uint16_t>(i));
                }
            }
        }
    }

    // Walks the packed values and stores those whose item is known. Unknown parameters are skipped
    // by their size. A truncated value ends the walk, but values stored before it remain.
    void readValues()
    {
        const int frameLength = length_ - 3;
        if (length_ < MinDataFrame || appConfig().loggingStatus == 0 || frameLength <= 6) {
            return;
        }
        int offset = 0;
        int count = 0;
        do {
            DataValue value;
            if (!decodeValue(packet_, length_, FrameBody + offset, &value)) {
                return;
            }
            if (!model_.telemetryItems.isEmpty()) {
                if (Telemetry* item = model_.findTelemetry(sensorId_, value.param)) {
                    model_.telemetryRuntime(*item).setValue(*item, value.type, value.value,
                                                            value.decimals);
                }
            }
            offset += value.size;
            // Continues only while at least two bytes are left, a header and one value byte. In a
            // 12-byte packet a 3-byte value fills bytes 8 to 10, and the single byte 11 is not
            // read as a value.
            ++count;
        } while (offset + 6 < frameLength && count < MaxDataValues);
    }

    void readMessage()
    {
        if (length_ < MinMessageFrame) {
            return;
        }
        const int textStart = FrameBody + 2;
        const uint8_t messageByte = packet_[FrameBody];
        const uint8_t messageClass = packet_[FrameBody + 1] >> 5;
        // Byte 9 holds the class in three bits and the text length in five: 0x54 is class 2 with
        // length 20, which is cut to 17.
        int textLength = packet_[FrameBody + 1] & 0x1F;
        if (textLength > MessageTextMax) {
            textLength = MessageTextMax;
        }
        // The announced length is not relied on: in an 18-byte packet at most 8 text bytes remain
        // after byte 9.
        if (textLength > length_ - textStart) {
            textLength = length_ - textStart;
        }
        char text[ToastTextMax + 1];
        messageToastText(sensorId_, packet_ + textStart, textLength, text);
        showAlertToast(text, messageClass, messageByte, ToastSeconds);
    }

    Model& model_;
    const uint8_t* packet_;
    uint8_t length_;
    uint32_t sensorId_;
};

} // namespace

// Entry point for raw packets. Alarms set a code in the runtime, full frames go through
// FrameParser, and other kinds pass straight to the hooks. A frame whose length byte disagrees
// with the packet length ends here and does not reach the hooks.
void Model::parseTelemetryPacket(const uint8_t* data, uint8_t length)
{
    if (!data || length < MinPacket) {
        return;
    }
    // Pending receivers suppress the packet completely, hooks included.
    if (globalOption(OptReceiver1Pending) || globalOption(OptReceiver2Pending) ||
        (receiverFlags & Receiver900Pending)) {
        return;
    }
    const uint8_t* packet = data;
    uint8_t plain[UINT8_MAX];
    if (data[0] == TelemetryPacketFromBus) {
        if ((data[1] & 0x0F) != TelemetryFrameNibble) {
            if (length >= MinShortAlarm) {
                if (data[2] == MorseAlarmMarker) {
                    runtime.morseAlarmCode = data[3];
                } else {
                    runtime.terminalAlarmCode = data[3];
                    runtime.terminalAlarmAge = 0;
                }
            }
        } else if (length >= MinTelemetryFrame) {
            if ((data[2] & FrameLengthMask) + 3 != length) {
                return;
            }
            // Taken before descrambling, which also changes bytes 3 to 6. Items are stored under
            // the id as received, so reading it from the plain copy would miss them.
            const uint32_t sensorId = readLe32(data + 3);
            if (data[4] != PlainFrameMarker) {
                // The caller's buffer is const, so the work is done on a copy. Byte 2 is the first
                // one passed on, and both hooks later get the plain version.
                std::memcpy(plain, data, length);
                descrambleTelemetry(plain + 2, static_cast<uint8_t>(length - 2));
                packet = plain;
            }
            FrameParser(*this, sensorId, packet, length).parse();
        }
    }
    luaTelemetryHook(packet, length);
    bleForwardPacket(packet, length);
}

// Runs one step of the device stream. The decoder is called even when no packet was waiting, since
// it also needs the elapsed time.
void Model::forwardDeviceTelemetry(int32_t elapsedMs)
{
    // Sized for the larger source and zeroed, so the bytes behind a 22-byte simulated packet read
    // as 0 up to its length of 25.
    uint8_t packet[DeviceRegistry::TelemetryPacketSize > SimulatedPacketLength
                       ? DeviceRegistry::TelemetryPacketSize
                       : SimulatedPacketLength] = {};
    uint8_t length = 0;
    uint8_t extra = 0;
    forwardCalls = (forwardCalls + 1) % SimulatedPacketPeriod;
    const uint8_t* simulated = forwardCalls == 0                           ? simulatedPacketA
                               : forwardCalls == SimulatedPacketPeriod / 2 ? simulatedPacketB
                                                                           : nullptr;
    {
        // The edit covers fetching and storing; the decoder and the toast run after it has ended.
        const ModelEdit edit(*this);
        // On the simulated sensor's ticks a device's packet stays in the
        // registry for the next tick instead of being dropped.
        if (simulated) {
            std::memcpy(packet, simulated, sizeof simulatedPacketA);
            length = SimulatedPacketLength;
        } else {
            deviceRegistry().takeTelemetryPacket(packet, &length, &extra);
        }
        storeServoTelemetry(packet, length);
    }
    // Clamped rather than truncated: 70000 ms becomes 65535, not 4464.
    const uint16_t ms = static_cast<uint16_t>(
        elapsedMs < 0 ? 0 : (elapsedMs > UINT16_MAX ? UINT16_MAX : elapsedMs));
    const int result = deviceTelemetryDecoder().process(packet, length, ms);
    if (result != 0) {
        showToast(&appLocale().text(resultTextId(result)), ToastSeconds);
    }
}

// Copies values from a device packet into each slot that matches its device id, pin and protocol.
// Slot n of the configuration belongs to slot n of the runtime.
void Model::storeServoTelemetry(const uint8_t* packet, uint8_t length)
{
    if (!packet || length < DeviceTelemetryHeader) {
        return;
    }
    const uint32_t deviceId = readLe32(packet);
    const uint8_t pin = packet[DeviceTelemetryPin];
    const uint8_t protocol = packet[DeviceTelemetryProtocol];
    // No early exit, because several slots may read different offsets of the same packet.
    for (int n = 0; n < ServoTelemetryItem::Count; ++n) {
        const ServoTelemetryItem& entry = servoTelemetry[n];
        if (!entry.inUse() || entry.deviceId != deviceId || entry.index != pin ||
            entry.answerKey != protocol) {
            continue;
        }
        const int start = DeviceTelemetryHeader + entry.valueOffset;
        // With valueOffset 2 and width 2 the value is in bytes 9 and 10, so 11 bytes are needed. A
        // slot that does not fit keeps its old value.
        if (start + entry.width() <= length) {
            runtime.servoTelemetry[n].receiveValue(entry.width(), packet + start);
        }
    }
}

void Model::ageTelemetry(int32_t elapsedMs)
{
    // Rounds up: 1 to 20 ms count as one step, 21 ms as two, and zero or negative time as none.
    const int steps = (std::max(elapsedMs, int32_t{0}) + AgeStepMs - 1) / AgeStepMs;
    const auto aged = [steps](uint8_t age) {
        // Compared before adding, so the byte cannot wrap to a fresh-looking age: 250 plus 6 steps
        // gives 255, not 0.
        return age >= Telemetry::NoValue - steps ? Telemetry::NoValue
                                                 : static_cast<uint8_t>(age + steps);
    };
    const ModelEdit edit(*this);
    for (const Telemetry& item : telemetryItems) {
        if (item.param != 0) {
            TelemetryRuntime& values = telemetryRuntime(item);
            values.age = aged(values.age);
        }
    }
    for (ServoTelemetryRuntime& entry : runtime.servoTelemetry) {
        entry.age = aged(entry.age);
    }
}

// Stores newly bound receiver ids; an id of 0 means that receiver did not report. The registry is
// reset and the change flagged in either mode.
void Model::registerReceivers(int32_t primaryId, int32_t secondaryId)
{
    // With a double path each receiver is settled separately, so one that reported 0 stays
    // pending. Otherwise one call clears both.
    if (modelFlags & FlagDoublePath) {
        if (primaryId != 0) {
            receiverId1 = primaryId;
            setGlobalOption(OptReceiver1Pending, false);
        }
        if (secondaryId != 0) {
            receiverId2 = secondaryId;
            setGlobalOption(OptReceiver2Pending, false);
        }
    } else {
        if (primaryId != 0) {
            receiverId1 = primaryId;
        }
        if (secondaryId != 0 && appConfig().wirelessMode == 2) {
            receiverId2 = secondaryId;
        }
        setGlobalOption(OptReceiver1Pending, false);
        setGlobalOption(OptReceiver2Pending, false);
    }
    resetDeviceRegistry();
    setGlobalOption(OptReceiversChanged, true);
}

// Number that tells devices with equal names apart, 0 when the name is unique or the item is not a
// device entry. For devices A, B, A in list order the results are 1, 0 and 2.
uint16_t Model::deviceNameIndex(const Telemetry& item) const
{
    if (item.param != 0) {
        return 0;
    }
    const uint32_t sensorId = item.sensorId;
    uint16_t before = 0;
    bool met = false;
    bool namesake = false;
    for (const Telemetry& entry : telemetryItems) {
        if (entry.param != 0) {
            continue;
        }
        const uint32_t id = entry.sensorId;
        if (!met && id == sensorId) {
            // An earlier namesake already settles the number; without one the walk goes on, since
            // a later namesake makes this entry number 1.
            if (before > 0) {
                return before + 1;
            }
            met = true;
            continue;
        }
        if (std::strncmp(entry.label, item.label, Telemetry::LabelSize) == 0) {
            namesake = true;
            if (!met) {
                ++before;
            }
        }
    }
    return namesake ? before + 1 : 0;
}
