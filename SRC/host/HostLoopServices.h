#pragma once

#include "gui/LoopServices.h"

// The emulator's answers to the firmware loop's service requests: the
// desktop's Lua reload request and the power-off form. Everything else
// keeps the defaults.
class HostLoopServices : public LoopServices
{
public:
    Form* createPowerOffForm(int32_t delayMs, bool externalPower) override;
    bool takeLuaReloadRequest() override;
};

// Desktop thread: asks the firmware to reload the Lua applications at its
// next tick.
void requestLuaReload();
