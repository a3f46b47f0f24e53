#pragma once

// The emulated Bluetooth low-energy module, as far as the settings file and
// the telemetry parser use it. The emulator has no radio: the module is a
// few state variables. The Bluetooth screen completes this interface with
// the search and connection state; a build for real hardware replaces these
// operations by the module's driver.

#include <cstdint>

// The module's enabled flag; off after every program start (never restored
// from the settings file).
bool bleEnabled();
// Switches the module on or off.
void bleSetEnabled(bool on);
// The enabled flag as the settings file saves it under "BT".
bool bleConfigEnabled();
// Accepts a telemetry packet from the model's telemetry parser; the emulated
// module does nothing with it. Always 1.
int bleForwardPacket(const uint8_t* packet, int length);

// The settings' Bluetooth flag: loaded from "BT" in Config.jsn, not part of
// the settings record. While it is set "BT" is saved as 1, otherwise as the
// module's enabled state.
bool bleSettingsFlag();
void setBleSettingsFlag(bool on);
