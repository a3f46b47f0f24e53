#pragma once

#include "model/record/Commands.h"

// Sends the model's command writes as forced parameter-write requests
// through the device registry: a confirmed write expects an answer and
// drops it (writeMode 1), any other expects none (writeMode 0).
class RegistryCommandWriter : public CommandWriter
{
public:
    bool write(uint32_t deviceId, const uint8_t* payload, uint8_t length, uint8_t attempts,
               bool confirmed) override;
};
