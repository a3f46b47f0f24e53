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

    explicit FileDeviceLink(DeviceRegistry& registry) : registry_(registry) {}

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
