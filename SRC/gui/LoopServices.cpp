/*
 * Gives the firmware loop working answers before anything is installed. Most defaults forward to a
 * free function, the configuration or the form table, while the request and USB queries answer a
 * fixed false. loopServices() picks between the installed object and a built-in one on each call,
 * so an override takes effect from the next call on.
 */
#include "gui/LoopServices.h"

#include "gui/FormFactory.h"
#include "gui/help/HelpPageOpener.h"
#include "model/system/Config.h"
#include "model/system/StatusMonitor.h"
#include "model/system/SystemStatus.h"

namespace {
LoopServices* installedServices = nullptr;
} // namespace

std::unique_ptr<Form> LoopServices::createPowerOffForm(int32_t delayMs, bool externalPower)
{
    return FormTable::create(form_key::PowerOff, {delayMs, externalPower});
}

std::unique_ptr<Form> LoopServices::createMessageBox(const String& title, const String& text,
                                                     const String& extra, int32_t timeoutMs,
                                                     bool yesNo, int32_t keyDelayMs)
{
    // The three texts go in as addresses, so the argument list holds no copy of them. The order
    // must match what the creator registered under this key reads.
    return FormTable::create(form_key::MessageBox,
                             {&title, &text, &extra, timeoutMs, yesNo, keyDelayMs});
}

std::unique_ptr<Form> LoopServices::createRcSwitchQuestion(bool turnOn, bool requested)
{
    return FormTable::create(form_key::RcSwitchQuestion, {turnOn, requested});
}

void LoopServices::openHelpPage(int page)
{
    ::openHelpPage(page);
}

void LoopServices::setBacklightLevel(int level)
{
    ::setBacklightLevel(static_cast<int16_t>(level));
}

void LoopServices::wakeBacklight()
{
    ::wakeBacklight();
}

void LoopServices::startBacklightDim(bool on)
{
    ::startBacklightDim(on);
}

int LoopServices::backlightLimit()
{
    return ::backlightLimit();
}

// The argument is dropped here because the free function takes none.
void LoopServices::switchBacklightLimit(int)
{
    ::switchBacklightLimit();
}

void LoopServices::updateBacklightLowFlag(int level)
{
    appConfig().updateBacklightLowFlag(static_cast<int16_t>(level));
}

int16_t LoopServices::batteryVoltage()
{
    return statusMonitorHooks().batteryVoltage();
}

uint8_t LoopServices::powerFlags()
{
    return 0;
}

int32_t LoopServices::receiverLinkAge(int index)
{
    const ReceiverLink& link = systemState().link;
    const int32_t ages[] = {link.primaryAge, link.secondaryAge, link.rx900Age};
    // Index 1 answers secondaryAge; -1 or 3 falls outside the array and answers LinkAgeNever.
    return index >= 0 && index < 3 ? ages[index] : LinkAgeNever;
}

bool LoopServices::usbModeActive()
{
    return false;
}

void LoopServices::resetInactivityTimer()
{
    appConfig().resetInactivityTimer();
}

bool LoopServices::takeLuaReloadRequest()
{
    return false;
}

bool LoopServices::luaReloadPending()
{
    return false;
}

bool LoopServices::takeLanguageRequest(LanguageCode&)
{
    // The caller's code is left untouched, so it may be read only after a true answer.
    return false;
}

void setLoopServices(LoopServices* services)
{
    // Only the address is kept; ownership stays with the caller.
    installedServices = services;
}

LoopServices& loopServices()
{
    static LoopServices defaults;
    return installedServices ? *installedServices : defaults;
}
