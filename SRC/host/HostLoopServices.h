#pragma once

#include "gui/LoopServices.h"
#include "platform/Locale.h"

#include <QByteArray>

// The emulator's answers to the firmware loop's service requests: the
// desktop's Lua reload request. Everything else keeps the defaults.
class HostLoopServices : public LoopServices
{
public:
    bool takeLuaReloadRequest() override;
    bool takeLanguageRequest(LanguageCode& code) override;
};

// Desktop thread: asks the firmware to reload the Lua applications at its
// next tick.
void requestLuaReload();

// Desktop thread: asks the firmware to switch its texts to the language
// with this code (at most three bytes are kept) at its next tick.
void requestLanguage(const QByteArray& code);
