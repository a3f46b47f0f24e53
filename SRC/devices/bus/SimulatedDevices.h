#pragma once

#include <cstdint>

class DeviceRegistry;

// The devices answered inside the emulator: two receivers (0x11111111 with
// a small file service, 0x99009900) and a satellite receiver (0xFF00FF00),
// plus probes, reads and writes to the offline devices of id 0xFFFF or
// less. Every request the link driver is about to send is offered first;
// an answered request is filed with the registry as if it came from the bus
// and nothing goes on the line in that tick.
class SimulatedDevices
{
public:
    // What the simulated file service is doing.
    enum FileMode : uint8_t
    {
        FileIdle = 0,
        FileReading = 1,   // download: read blocks follow
        FileReceiving = 2, // upload: acknowledgements follow
        FileListing = 3,   // list entries follow
    };

    // True when the packet was answered here (the answer is already filed
    // with the registry); false when it must go onto the bus. The file
    // service returns to idle whenever the registry was reset (a transfer
    // abort resets it) since the last call.
    bool answer(const uint8_t* packet, uint8_t length, DeviceRegistry& registry);

    FileMode fileMode() const { return fileMode_; }

private:
    bool answerFileService(const uint8_t* packet, uint8_t length, DeviceRegistry& registry);
    bool answerFileContinuation(const uint8_t* packet, uint8_t length, DeviceRegistry& registry);
    bool answerGeneral(const uint8_t* packet, uint8_t length, DeviceRegistry& registry);
    bool answerParameterRead(const uint8_t* packet, uint8_t length, DeviceRegistry& registry);

    FileMode fileMode_ = FileIdle;
    uint32_t registryResets_ = 0;
};
