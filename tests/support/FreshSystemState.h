#pragma once

#include "model/system/SystemStatus.h"
#include "platform/HostBridge.h"

// The shared state words as the program starts with them, the status word
// (which lives in the host bridge) included.
inline void resetSystemState()
{
    systemState() = SystemState();
    replaceStatusWordBits(0xFFFF, StatusWordAtStart);
}
