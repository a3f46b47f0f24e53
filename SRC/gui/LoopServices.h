#pragma once

#include <cstdint>
#include <memory>

class Form;
class String;
struct LanguageCode;

// What the firmware loop needs of the system screens, the common dialogs and
// the transmitter hardware. The defaults create the loop's forms from the
// form table (gui/FormFactory.h; null when nothing registered them, and a
// push of a null form shows nothing), open the help pages, drive the
// settings' backlight, inactivity alarm and receiver link state
// (model/StatusMonitor.h, model/SystemStatus.h) and answer as the emulated
// transmitter does where the system screens are missing: no USB mode, the
// status monitor's battery on no external power. The owners install an
// implementation with setLoopServices(). Firmware thread only.
class LoopServices
{
public:
    virtual ~LoopServices() = default;

    // --- Forms the loop opens by itself (tests substitute them) ---
    // The power-off form (":powerOff") with its delay and the
    // external-power flag.
    virtual std::unique_ptr<Form> createPowerOffForm(int32_t delayMs, bool externalPower);
    // A message box (":messageBox"): title, text, extra text, timeout,
    // Yes/No (else OK only), key delay. Its result is non-zero for Yes/OK.
    // The box borrows the texts, which must live until its push returns.
    virtual std::unique_ptr<Form> createMessageBox(const String& title, const String& text,
                                                   const String& extra, int32_t timeoutMs,
                                                   bool yesNo, int32_t keyDelayMs = 0);
    // The RC-switch question (":rcSwitchQuestion"); its result is non-zero
    // for Yes.
    virtual std::unique_ptr<Form> createRcSwitchQuestion(bool turnOn, bool requested);
    // Opens the help page with that index (a short Menu press).
    virtual void openHelpPage(int page);

    // --- Backlight ---
    virtual void setBacklightLevel(int level);
    virtual void wakeBacklight();
    virtual void startBacklightDim(bool on);
    // The highest level allowed now (the emulated backlight keeps 1000).
    virtual int backlightLimit();
    virtual void switchBacklightLimit(int limit);
    // The low-backlight status bit.
    virtual void updateBacklightLowFlag(int level);

    // --- Hardware and system state ---
    // Transmitter battery voltage in units of 10 mV.
    virtual int16_t batteryVoltage();
    // Bit 0 external microphone possible, bit 2 external power, bit 3 charging.
    virtual uint8_t powerFlags();
    // Milliseconds since the last frame of receiver 1, receiver 2 and the
    // 900 MHz receiver (index 0..2).
    virtual int32_t receiverLinkAge(int index);
    // The USB form is open; trims are locked then.
    virtual bool usbModeActive();
    // Restarts the inactivity alarm after a key.
    virtual void resetInactivityTimer();
    // True once after the desktop asked for a reload of the Lua applications.
    virtual bool takeLuaReloadRequest();
    // Whether a reload was asked for and not taken yet (leaves it there).
    virtual bool luaReloadPending();
    // True once after the desktop chose a language; stores its code.
    virtual bool takeLanguageRequest(LanguageCode& code);
};

// Installs the services (null: the defaults). They must outlive their use.
void setLoopServices(LoopServices* services);
LoopServices& loopServices();
