#pragma once

#include "gui/LoopServices.h"

// The emulator's answers to the firmware loop's service requests: the
// desktop's Lua reload request. Everything else keeps the defaults.
class HostLoopServices : public LoopServices
{
public:
    bool takeLuaReloadRequest() override;
};

// Desktop thread: asks the firmware to reload the Lua applications at its
// next tick.
void requestLuaReload();
