#include "gui/LoopServices.h"

#include "gui/dialogs/MessageBoxForm.h"
#include "gui/help/HelpPageOpener.h"

namespace {
constexpr int16_t EmulatedBatteryVoltage = 380;
constexpr int32_t LinkAgeAtStart = 2000;

LoopServices* installedServices = nullptr;
} // namespace

Form* LoopServices::createPowerOffForm(int32_t, bool)
{
    return nullptr;
}

Form* LoopServices::createMessageBox(const String& title, const String& text, const String& extra,
                                     int32_t timeoutMs, bool yesNo)
{
    return new MessageBoxForm(&title, &text, &extra, timeoutMs, !yesNo, 0);
}

Form* LoopServices::createRcSwitchQuestion(bool turnOn, bool requested)
{
    return new RcSwitchQuestionForm(turnOn, requested);
}

void LoopServices::openHelpPage(int page)
{
    ::openHelpPage(page);
}

void LoopServices::setBacklightLevel(int level)
{
    backlightLevel_ = level;
}

void LoopServices::wakeBacklight() {}

void LoopServices::startBacklightDim(bool) {}

int LoopServices::backlightLimit()
{
    return backlightLimit_;
}

void LoopServices::switchBacklightLimit(int limit)
{
    backlightLimit_ = limit;
}

void LoopServices::updateBacklightLowFlag(int) {}

int16_t LoopServices::batteryVoltage()
{
    return EmulatedBatteryVoltage;
}

uint8_t LoopServices::powerFlags()
{
    return 0;
}

int32_t LoopServices::receiverLinkAge(int)
{
    return LinkAgeAtStart;
}

bool LoopServices::usbModeActive()
{
    return false;
}

void LoopServices::resetInactivityTimer() {}

bool LoopServices::takeLuaReloadRequest()
{
    return false;
}

void setLoopServices(LoopServices* services)
{
    installedServices = services;
}

LoopServices& loopServices()
{
    static LoopServices defaults;
    return installedServices ? *installedServices : defaults;
}
