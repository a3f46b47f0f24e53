#pragma once

#include <cstdint>

// Where the command sender hands its parameter-write requests: one chunk of
// blocks (address 16-bit little-endian, length, data) for one device.
class CommandWriter
{
public:
    static constexpr int MaxPayload = 22;
    static constexpr uint8_t ConfirmedAttempts = 15;

    virtual ~CommandWriter() = default;
    // Queues the write (forced, even while the device has a request
    // pending): true when queued, false when the request queue is full.
    virtual bool write(uint32_t deviceId, const uint8_t* payload, uint8_t length, uint8_t attempts,
                       bool confirmed) = 0;
};

// Installs the writer that Model::runCommands() uses (null: none; every
// write is then refused and nothing is sent). It must outlive its use.
void setCommandWriter(CommandWriter* writer);
CommandWriter* commandWriter();
