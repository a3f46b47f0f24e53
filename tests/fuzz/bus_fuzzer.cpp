// Feeds arbitrary bytes from the line through the frame receiver into the
// device registry, with the registry's housekeeping and the simulated
// devices running between chunks, and takes every kind of answer out again.
#include "devices/bus/BusFrame.h"
#include "devices/bus/SimulatedDevices.h"
#include "devices/registry/DeviceRegistry.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void drainAnswers(DeviceRegistry& registry)
{
    uint8_t data[RequestSlot::PacketSize];
    uint8_t length = 0;
    uint8_t status = 0;
    uint64_t owner = 0;
    const uint8_t types[] = {'W', 'T', 'd', 'e', 'f', 'g', 'h'};
    for (uint8_t type : types) {
        while (registry.takeAnswer(type, 0, data, &length, &status) ||
               registry.takeAnswer(type, 0x11111111, data, &length, &status)) {
            if (length > RequestSlot::PacketSize) {
                std::abort();
            }
        }
    }
    while (registry.takeAppAnswer(&owner, data, &length)) {
    }
    registry.takeTelemetryPacket(data, &length, &status);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    DeviceRegistry registry;
    SimulatedDevices simulated;
    FrameReceiver receiver;
    registry.addDevice(0x11111111);
    const uint8_t read[] = {0x10, 0x00, 0x02};
    registry.queueRead(read, sizeof read, 0x11111111, 3);
    registry.queueRequest('a', read, sizeof read, 0x12345678, 5, 7);
    for (size_t i = 0; i < size; ++i) {
        if (receiver.feed(data[i]) == FrameReceiver::Answer) {
            if (receiver.packetLength() < 0 || receiver.packetLength() > 250) {
                std::abort();
            }
            registry.handleAnswer(receiver.packet(), static_cast<uint8_t>(receiver.packetLength()));
        }
        if (i % 16 == 15) {
            registry.tick(data[i]);
            uint8_t length = 0;
            if (const uint8_t* packet = registry.nextPacket(&length)) {
                simulated.answer(packet, length, registry);
            }
            drainAnswers(registry);
        }
    }
    // The raw input as one answer packet too.
    registry.handleAnswer(data, static_cast<uint8_t>(size > 30 ? 30 : size));
    drainAnswers(registry);
    return 0;
}
