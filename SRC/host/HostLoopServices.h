#pragma once

#include "gui/LoopServices.h"

// The emulator's answers to the firmware loop's service requests: the
// desktop's Lua reload request and language choice, as they cross in
// platform/HostBridge.h. Everything else keeps the defaults.
class HostLoopServices : public LoopServices
{
public:
    bool takeLuaReloadRequest() override;
    bool luaReloadPending() override;
    bool takeLanguageRequest(LanguageCode& code) override;
};
