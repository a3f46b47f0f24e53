#pragma once

// The emulated Bluetooth low-energy module. The emulator has no radio: the
// module is a few state variables with the operations the firmware calls
// (the settings file, the telemetry parser, the header bar and the
// Bluetooth screen). A build for real hardware replaces these operations by
// the module's driver. Firmware thread only.

#include <cstdint>

enum BleState : int32_t
{
    BleOff = 0,
    BleIdle = 1,
    BleSearching = 2,
    BleSearchDone = 3,
    BleConnecting = 5,
    BleConnected = 6,
    BleDisconnecting = 7,
};

inline constexpr int BleStateCount = 8;
// State queries a search lasts.
inline constexpr int BleSearchQueries = 50;
// Characters of a connected device's name that are kept.
inline constexpr int BleNameLength = 63;

// The module's enabled flag; off after every program start (never restored
// from the settings file).
bool bleEnabled();
// Switches the module on (state idle) or off (state off) when the flag
// differs; otherwise nothing.
void bleSetEnabled(bool on);
// The enabled flag as the settings file saves it under "BT".
bool bleConfigEnabled();
// Accepts a telemetry packet from the model's telemetry parser; the emulated
// module does nothing with it. Always 1.
int bleForwardPacket(const uint8_t* packet, int length);

// Starts a search: state searching.
void bleStartSearch();
// The state. Every query during a search counts; the query that passes
// BleSearchQueries ends it (state search finished, which it returns).
BleState bleState();
// The state is past searching.
bool bleSearchDone();
// Known devices: 0 before a search finished, else 2.
int blePairedCount();
// The device every search finds.
const char* bleFoundName();
// The name of the last device connected ("" before any).
const char* bleConnectedName();
// Records the device (at most BleNameLength characters) as connected.
void bleConnect(const char* name);

// The settings' Bluetooth flag: loaded from "BT" in Config.jsn, not part of
// the settings record. While it is set "BT" is saved as 1, otherwise as the
// module's enabled state.
bool bleSettingsFlag();
void setBleSettingsFlag(bool on);
