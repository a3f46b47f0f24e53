#pragma once

#include "gui/Form.h"

#include <cstdint>

class Buttonbox;
class Lbel;

// The transmitter information screen: product, firmware version, memory
// card space, the receivers the running model is paired with on each RF
// module with the module's band, and the identity and versions of every
// internal processor. Holding F1 and F2 together (five key events) adds the
// build date and the bootloader version until the screen closes. Every
// 500 ms the receiver lines are rewritten and a lost link's wait icon
// blinks. F5 or Esc close it.
class InfoForm : public Form
{
public:
    static constexpr int32_t UpdatePeriodMs = 500;
    static constexpr uint32_t ExtendedViewKeys = 0x3; // F1 and F2
    static constexpr uint32_t ExtendedViewKeyEvents = 5;
    // Milliseconds without a packet after which a link counts as lost.
    static constexpr int32_t LinkLostAgeMs = 1999;

    enum Module : int
    {
        Primary,
        Secondary,
        Rx900,
        ModuleCount,
    };

    InfoForm();

    bool handleEvent(int event, int repeat) override;
    // Rewrites the receiver lines and the wait icons; true.
    bool update(int elapsedMs) override;
    int32_t updatePeriod() override { return UpdatePeriodMs; }

    bool extendedView() const { return extended_; }
    // The receiver line of a module (null for the 900 MHz module when its
    // row is left out) and its wait icon.
    Lbel* moduleLabel(Module module) const { return moduleLabels_[module]; }
    Buttonbox* waitIcon(Module module) const { return waitIcons_[module]; }

private:
    void build(bool extended);
    void addModuleRows();
    void addProcessorRows();
    // Rewrites the module lines; with `blink`, shows the wait icons of lost
    // links (the caller holds no model edit).
    void refreshModules(bool blink);

    uint32_t keyCounter_ = 0;
    bool extended_ = false;
    Lbel* moduleLabels_[ModuleCount] = {};
    Buttonbox* waitIcons_[ModuleCount] = {};
};
