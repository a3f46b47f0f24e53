// Loads arbitrary bytes as the telemetry descriptions Devices/TELEM.jsn and
// decodes a set of device packets in each of the decoder's modes (the
// sanitizers catch a value read past the packet).
#include "FuzzFiles.h"

#include "devices/telem/TelemetryDecoder.h"
#include "platform/FirmwareHeap.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint32_t SensorId = 0x12345678;
constexpr uint8_t SensorPin = 3;
constexpr uint16_t TickMs = 20;

Bytes packet(uint8_t protocol, uint8_t status, Bytes values)
{
    // The id goes out low byte first, so 0x12345678 becomes 78 56 34 12. With the pin, protocol
    // and status the head takes 7 bytes, and the values start at index 7.
    Bytes bytes = {uint8_t(SensorId),
                   uint8_t(SensorId >> 8),
                   uint8_t(SensorId >> 16),
                   uint8_t(SensorId >> 24),
                   SensorPin,
                   protocol,
                   status};
    bytes.insert(bytes.end(), values.begin(), values.end());
    return bytes;
}

const std::vector<Bytes>& packets()
{
    static const std::vector<Bytes> all = {
        packet(1, 0x85, {0x10, 0x27, 50, 1, 2, 3, 0xFF, 0xFF, 0xFF, 0x7F}),
        packet(1, 0, {}),
        packet(2, 0x02, {0x80}),
        packet(0, 0xFF, Bytes(40, 0xAA)),
        packet(4, 0x01, {1, 2, 3}),
        packet(255, 0x40, Bytes(12, 0x55)),
    };
    return all;
}

void feedAll(TelemetryDecoder& decoder)
{
    for (const Bytes& bytes : packets()) {
        // The length is passed in 8 bits, so a packet added above must stay within 255 bytes; the
        // longest now is 7 + 40 = 47.
        decoder.process(bytes.data(), static_cast<uint8_t>(bytes.size()), TickMs);
        decoder.process(nullptr, 0, TickMs);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    initFirmwareHeap();
    fuzzMakeFolder("Devices");
    fuzzWriteFile("Devices/TELEM.jsn", data, size);
    // Made new for each input, but the same object goes through all three passes, so the later
    // ones start from the state the earlier packets left.
    auto decoder = std::make_unique<TelemetryDecoder>();
    feedAll(*decoder);
    decoder->setMode(TelemetryDecoder::DeviceListing);
    feedAll(*decoder);
    // Every packet carries this id and pin, so the selection matches them all.
    decoder->selectSensor(SensorId, SensorPin);
    feedAll(*decoder);
    return 0;
}
