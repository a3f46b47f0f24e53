#pragma once

#include <cstdint>

class DeviceDescription;
class DeviceRegistry;

// The reads and writes of a device's parameters through the registry:
// one request pass (wanted reads, then refresh reads, then writes, the
// first stage that queues something ending the pass) and the filing of
// read and write answers. Requests and answers are runs of groups
// {address: 16 bits little end first; byte count; value bytes}, a read
// request without the values. Firmware thread, inside the model lock.
class DeviceParamTransfer
{
public:
    static constexpr uint8_t AnswerLimit = 22;
    static constexpr uint8_t ShortAnswerLimit = 20;
    static constexpr uint8_t MaxReadRequests = 10;
    static constexpr uint8_t RequestAttempts = 15;
    static constexpr uint8_t GroupHeader = 3;
    static constexpr uint8_t WriteModeKeepAnswer = 2;
    static constexpr uint8_t WriteModeLive = 4;

    struct PassResult
    {
        bool queued = false;  // a request went into the registry
        bool refused = false; // the registry refused one
        bool wrote = false;   // the pass queued writes
    };
    struct Filing
    {
        bool known = false;          // at least one parameter was answered
        bool unknownAddress = false; // a group named an address no parameter has
    };

    DeviceParamTransfer(DeviceDescription& description, DeviceRegistry& registry,
                        uint32_t deviceId);

    PassResult requestPass(bool live);
    // A read answer stores the values (store), a write answer confirms the
    // written ones. A read answer leaves a parameter with a write pending
    // as the user set it.
    Filing applyAnswer(const uint8_t* data, uint8_t length, bool store);

    // Answers shorter than AnswerLimit once a device did not understand one.
    bool shortPackets = false;

private:
    class Payload;
    uint8_t limit() const { return shortPackets ? ShortAnswerLimit : AnswerLimit; }
    bool queueRead(Payload& payload, bool countAttempts);
    PassResult wantedReads();
    PassResult refreshReads();
    PassResult writes(bool live);

    DeviceDescription& description_;
    DeviceRegistry& registry_;
    uint32_t deviceId_;
};
