#pragma once

#include "gui/Form.h"
#include "model/system/BluetoothServices.h"

#include <cstdint>

class Buttonbox;
class Lbel;

// The Bluetooth screen over the emulated module: the "Enabled" check box
// and, while the module is on, its state, the known devices and the devices
// the last search found. F3 starts a search while the module is on; a line
// of a device connects to it. The screen follows the module every 50 ms and
// rebuilds its rows when the module's search flag, device count or state
// changed; while searching a dot blinks after the state. Switching the
// module on or off marks the settings changed ("BT") and Config.jsn is
// written when the screen closes (not while a model-lock code is set).
// F5 or Esc close it.
// Deviation: Config.jsn is written on close, not only at power-off, so a
// change survives the desktop menu's Close (which quits without saving).
class BluetoothForm : public Form
{
public:
    static constexpr int32_t UpdatePeriodMs = 50;
    static constexpr int DotShownAt = 7;
    static constexpr int DotCycle = 15;

    BluetoothForm();
    ~BluetoothForm() override;

    bool handleEvent(int event, int repeat) override;
    // Follows the module (see above); true after a rebuild.
    bool update(int elapsedMs) override;
    int32_t updatePeriod() override { return UpdatePeriodMs; }

    Buttonbox* enabledButton() const { return enabledButton_; }
    // The status value, or null while the module is off.
    Lbel* statusLabel() const { return statusLabel_; }
    // Row index of the first known-device line and of the first
    // available-device line (-1 while the module is off).
    int firstKnownRow() const { return firstKnownRow_; }
    int firstAvailableRow() const { return firstAvailableRow_; }

private:
    void onEnabledPressed();

    void build();
    void addDeviceLine(const char* name, int role);
    // Focuses the row at `position`, or the nearest focusable row before it.
    void focusFrom(int position);
    void showSearchKey();

    bool rebuildRequested_ = false;
    bool enabledAtOpen_;
    bool builtDone_ = false;
    int builtCount_ = 0;
    BleState builtState_ = BleOff;
    int dots_ = 0;
    int firstKnownRow_ = -1;
    int firstAvailableRow_ = -1;
    int savedFocus_ = 0;
    Buttonbox* enabledButton_ = nullptr;
    Lbel* statusLabel_ = nullptr;
};
