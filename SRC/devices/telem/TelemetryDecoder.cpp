/*
 * Turns device telemetry packets into toasts, log lines and a list of current values. process()
 * takes one packet or none per tick: normal mode runs the timers, scores empty packets and walks
 * through the active status bits, while the other modes gather records in the sensor list. The
 * description file is read when the wanted record is not in the list or a new status round begins.
 * Lookups are keyed by the stored packet header, so the header has to be taken before loading or
 * decoding.
 */
#include "devices/telem/TelemetryDecoder.h"

#include "devices/registry/DeviceRegistry.h"
#include "model/record/ModelEdit.h"
#include "model/system/Config.h"
#include "model/system/UiNotifier.h"
#include "platform/DeviceText.h"
#include "platform/LittleEndian.h"
#include "platform/Locale.h"

#include <QtGlobal>

#include <algorithm>

namespace {

constexpr int32_t QuietLimitMs = 500;
constexpr int32_t LossScoreLimit = 6000;
constexpr int32_t QuietWeight = 3;
constexpr int16_t SilenceAfterToastMs = 4000;
constexpr int StatusToastSeconds = 3;
constexpr int LossToastSeconds = 2;
constexpr uint8_t FirstStatusBit = 7;
constexpr uint8_t EmptyPacketMin = 5; // device id and pin
constexpr uint8_t EmptyPacketMax = 6; // and the protocol

bool isEmptyPacket(uint8_t length)
{
    return length >= EmptyPacketMin && length <= EmptyPacketMax;
}

// Three-way order by device id, pin, then addr. The ids are compared rather than subtracted,
// because a 32-bit unsigned difference has no usable sign.
int compareSensor(uint32_t deviceId, uint8_t pin, uint8_t addr, const ServoTelemetryItem& element)
{
    const uint32_t otherId = element.deviceId;
    if (deviceId != otherId)
        return deviceId < otherId ? -1 : 1;
    if (pin != element.index)
        return pin - element.index;
    // The device's own record sorts before its values.
    const auto rank = [](uint8_t a) { return (a + 1) & 0xFF; };
    // Adding 1 modulo 256 moves addr 255 to rank 0, while value offset 0 gets rank 1 and offset 4
    // rank 5.
    return rank(addr) - rank(element.valueOffset);
}

// The value bytes as a signed 32-bit number, whatever the record's size.
int32_t storedValue(const DecodedSensor& sensor)
{
    return static_cast<int32_t>(readLe32(sensor.values.value));
}

} // namespace

int SensorOrder::compare(const ServoTelemetryItem& a, const ServoTelemetryItem& b)
{
    return compareSensor(a.deviceId, a.index, a.valueOffset, b);
}

int SensorOrder::compareKey(const SensorKey& key, const ServoTelemetryItem& element)
{
    return compareSensor(key.deviceId, key.pin, key.addr, element);
}

TelemetryDecoder::TelemetryDecoder() = default;

void TelemetryDecoder::clear()
{
    language_[0] = '\0';
    name_.clear();
    deviceId_ = 0;
    pin_ = 0;
    protocol_ = 0;
    statusBits_ = 0;
    silenceMs_ = 0;
    lossScore_ = 0;
    quietMs_ = 0;
    cursor_ = CursorRestart;
    freeLists();
}

void TelemetryDecoder::setMode(uint8_t mode)
{
    // The lists depend on the mode: a listing holds device records only, so they cannot be carried
    // over.
    clear();
    mode_ = mode;
    selectedId_ = 0;
    selectedPin_ = 0;
}

void TelemetryDecoder::selectSensor(uint32_t deviceId, uint8_t pin)
{
    clear();
    mode_ = WatchDevice;
    selectedId_ = deviceId;
    selectedPin_ = pin;
}

void TelemetryDecoder::freeLists()
{
    sensors_.reset();
    statusList_.reset();
}

// Reads seven bytes without a length check; callers have already compared the length with
// HeaderLength.
void TelemetryDecoder::takePacketHeader(const uint8_t* packet)
{
    deviceId_ = readLe32(packet);
    pin_ = packet[PinOffset];
    protocol_ = packet[ProtocolOffset];
    statusBits_ = packet[StatusOffset];
}

bool TelemetryDecoder::holdsRecord(uint8_t addr)
{
    // The key uses the device and pin of the stored header, not those of a caller.
    return sensors_ && sensors_->find(SensorKey{deviceId_, pin_, addr}) >= 0;
}

// Walks the value bytes by record: the width of the record at one offset gives the next offset.
// With widths 2, 2 and 4 the offsets are 0, 2 and 4; a packet with only 6 value bytes fills the
// first two records and stops, as 4 + 4 exceeds 6.
bool TelemetryDecoder::decodeValues(const uint8_t* packet, uint8_t length)
{
    if (!sensors_ || length <= HeaderLength)
        return false;
    const uint8_t* values = packet + HeaderLength;
    // At most 255 - 7 = 248, so the cast of an offset to a byte loses nothing and cannot hit the
    // device record at 255.
    const int count = length - HeaderLength;
    bool stored = false;
    int offset = 0;
    while (offset < count) {
        const int found = sensors_->find(SensorKey{deviceId_, pin_, static_cast<uint8_t>(offset)});
        if (found < 0)
            break;
        DecodedSensor& sensor = (*sensors_)[static_cast<uint16_t>(found)];
        const int size = sensor.width();
        // A width of 0 would keep the loop at the same offset for ever.
        if (size == 0 || offset + size > count)
            break; // never past the bytes received
        sensor.values.receiveValue(sensor.width(), values + offset);
        stored = true;
        offset += size;
    }
    return stored;
}

int TelemetryDecoder::process(const uint8_t* packet, uint8_t length, uint16_t elapsedMs)
{
    // A null packet still counts as a tick, so normal mode keeps its timers running.
    if (!packet)
        length = 0;
    if (mode_ == Normal)
        return processNormal(packet, length, elapsedMs);
    if (length < HeaderLength)
        return 0;
    takePacketHeader(packet);
    int result = 0;
    if (mode_ == DeviceListing) {
        // The device record is enough here, so the file is read once for a device that has been
        // listed.
        if (!holdsRecord(DeviceRecordAddr))
            result = loadDescriptions();
    } else if (deviceId_ == selectedId_ && pin_ == selectedPin_) {
        if (!holdsRecord(0))
            result = loadDescriptions();
    }
    // In watch mode a packet from another device stores nothing, since its own id and pin match no
    // record.
    decodeValues(packet, length);
    return result;
}

int TelemetryDecoder::processNormal(const uint8_t* packet, uint8_t length, uint16_t elapsedMs)
{
    const int32_t e = elapsedMs;
    // An empty packet adds three times the quiet time, capped at 500 ms, and elapsed time is
    // subtracted. Empty packets every 100 ms gain 3 * 100 - 100 = 200 each, so the 31st passes
    // 6000. At intervals of 1500 ms or more the score no longer builds up.
    quietMs_ = std::min(quietMs_ + e, QuietLimitMs);
    if (isEmptyPacket(length)) {
        lossScore_ = std::max(lossScore_ + QuietWeight * quietMs_ - e, int32_t{0});
        quietMs_ = 0;
    } else {
        lossScore_ = std::max(lossScore_ - e, int32_t{0});
    }
    // Scoring above goes on during the silence, but packets are not announced. The tick that
    // brings the count to 0 carries on with its packet.
    if (silenceMs_ > 0) {
        silenceMs_ = static_cast<int16_t>(std::max(silenceMs_ - e, int32_t{0}));
        if (silenceMs_ > 0)
            return 0;
    }
    if (isEmptyPacket(length)) {
        freeLists();
        if (lossScore_ > LossScoreLimit) {
            lossScore_ = 0;
            quietMs_ = 0;
            deviceId_ = readLe32(packet);
            pin_ = packet[PinOffset];
            reportDisconnected();
        }
        return 0;
    }
    if (length < HeaderLength)
        return 0;
    return announceStatus(packet, length);
}

// Announces at most one condition per call, from bit 7 down, using the status bits of the packet
// that began the round. With bits 0x82 and the lists loaded, one call announces bit 7, a later one
// bit 1, and the next finds nothing more and ends the round.
int TelemetryDecoder::announceStatus(const uint8_t* packet, uint8_t length)
{
    int result = 0;
    if (cursor_ == CursorRestart) {
        if (packet[StatusOffset] == 0)
            return 0;
        takePacketHeader(packet);
        cursor_ = FirstStatusBit;
        // readStatus appends without looking for duplicates, so conditions of the previous round
        // have to go first.
        freeLists();
        result = loadDescriptions();
    }
    if (!statusList_)
        return result;
    // Decrementing 0 wraps to 255, which is CursorRestart and ends the loop.
    while (cursor_ != CursorRestart && (statusBits_ & (1u << cursor_)) == 0)
        --cursor_;
    if (cursor_ == CursorRestart)
        return result;
    // Values of the device whose status is being announced.
    if (readLe32(packet) == deviceId_ && packet[PinOffset] == pin_)
        decodeValues(packet, length);
    const int found = statusList_->find(cursor_);
    // An active bit without a description shows no toast and starts no silence, so the next packet
    // can go on with the following bit.
    if (found >= 0)
        announce((*statusList_)[static_cast<uint16_t>(found)]);
    --cursor_;
    return result;
}

void TelemetryDecoder::announce(const TelemStatusDef& condition)
{
    String text;
    text.append(condition.label);
    if (condition.valueaddr != TelemStatusDef::NoValue && sensors_) {
        for (const DecodedSensor& record : *sensors_) {
            // readValues numbers value records from 1 in extra, so 0 does not mark a value to
            // quote.
            if (record.extra == 0 || record.valueOffset != condition.valueaddr)
                continue;
            text.append(", ");
            text.appendFixed(storedValue(record), record.decimals);
            appendDeviceText(text, record.unit);
        }
    }
    text.append('\n');
    appendDeviceAndPin(text);
    // The meaning is passed as alert code only if the condition names no file.
    showAnnouncement(text, condition.file[0] == '\0' ? condition.meaning : 0, StatusToastSeconds);
}

void TelemetryDecoder::reportDisconnected()
{
    String text;
    text.append(appLocale().text(TextId::DeviceDisconnected));
    text.append('\n');
    appendDeviceAndPin(text);
    showAnnouncement(text, 0, LossToastSeconds);
}

// The toast (its alert code reaches the status monitor's voice messages), a
// log line, and the silence before the next announcement.
void TelemetryDecoder::showAnnouncement(const String& text, uint8_t alert, int seconds)
{
    char line[String::MaxCapacity] = {};
    std::copy_n(text.c_str(), text.length(), line);
    // The toast text has two lines, the log entry one.
    std::replace(line, line + text.length(), '\n', ' ');
    qDebug("Device status: %s", line);
    showAlertToast(text.c_str(), alert, 0, seconds);
    // Both callers get here with the silence at 0, so the sum is 4000 and fits 16 bits.
    silenceMs_ = static_cast<int16_t>(silenceMs_ + SilenceAfterToastMs);
}

void TelemetryDecoder::appendDeviceAndPin(String& text)
{
    {
        const ModelEdit read = ModelEdit::tryBegin(appConfig().model);
        if (const DeviceInfo* device = deviceRegistry().findDevice(deviceId_)) {
            // The extra zero byte ends a name that fills the whole field.
            char name[DeviceInfo::NameSize + 1] = {};
            std::copy_n(device->name, DeviceInfo::NameSize, name);
            appendDeviceText(text, name);
            text.append(" - ");
        }
    }
    text.append(appLocale().text(TextId::Pin));
    text.append(' ');
    text.appendFixed(pin_, 0);
}

TelemetryDecoder& telemetryDecoder()
{
    // Created on the first call and kept until the program ends, so the pointer installed below
    // stays valid.
    static TelemetryDecoder decoder;
    return decoder;
}

void installTelemetryDecoder()
{
    setDeviceTelemetryDecoder(&telemetryDecoder());
}
