#pragma once

#include "devices/bus/SimulatedDevices.h"
#include "devices/registry/DeviceRegistry.h"

#include <cstdint>
#include <functional>
#include <vector>

// The link driver's part in a file transfer: each serve() runs the
// registry's housekeeping and sends its next request to the simulated
// devices, or, with a script, to a scripted device whose non-empty answer
// is filed. Every request sent is kept.
class FileDeviceLink
{
public:
    using Bytes = std::vector<uint8_t>;
    using Script = std::function<Bytes(const Bytes& request)>;

    static constexpr uint16_t HardwareVersion = 0x0675;
    static constexpr uint8_t FileService = 0x01; // feature bit

    explicit FileDeviceLink(DeviceRegistry& registry) : registry_(registry) {}

    // Makes the device known and answering, as after its probe.
    void activate(uint32_t id, const char* name = nullptr)
    {
        registry_.addDevice(id);
        registry_.addDevice(id, 0, HardwareVersion, 0, 0, 1, 0, name, 0, 1, FileService);
    }

    void serve(int32_t elapsedMs)
    {
        registry_.tick(elapsedMs);
        uint8_t length = 0;
        const uint8_t* packet = registry_.nextPacket(&length);
        if (!packet)
            return;
        const Bytes request(packet, packet + length);
        requests.push_back(request);
        if (!script) {
            simulated.answer(packet, length, registry_);
            return;
        }
        const Bytes answer = script(request);
        if (!answer.empty())
            registry_.handleAnswer(answer.data(), static_cast<uint8_t>(answer.size()));
    }

    std::vector<Bytes> requestsOfType(uint8_t type) const
    {
        std::vector<Bytes> found;
        for (const Bytes& request : requests)
            if (request[1] == type)
                found.push_back(request);
        return found;
    }
    int countOfType(uint8_t type) const { return static_cast<int>(requestsOfType(type).size()); }

    Script script;
    std::vector<Bytes> requests;
    SimulatedDevices simulated;

private:
    DeviceRegistry& registry_;
};
