/*
 * Queues each model command on the device registry with the forced flag set, the confirmed flag
 * choosing whether an answer is awaited and dropped.
 */
#include "devices/bus/RegistryCommandWriter.h"

#include "devices/registry/DeviceRegistry.h"

namespace {
constexpr uint8_t WriteAnswerDropped = 1;
constexpr uint8_t WriteNoAnswer = 0;
} // namespace

bool RegistryCommandWriter::write(uint32_t deviceId, const uint8_t* payload, uint8_t length,
                                  uint8_t attempts, bool confirmed)
{
    return deviceRegistry().queueWrite(payload, length, deviceId, attempts,
                                       confirmed ? WriteAnswerDropped : WriteNoAnswer, true);
}
