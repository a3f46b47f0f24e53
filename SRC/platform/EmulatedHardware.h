#pragma once

// Answers to the firmware's hardware questions for the one emulated
// transmitter: a 24-channel transmitter of the second series whose 900 MHz
// module is the 863-870 MHz variant (every band query below is false).

#include <cstdint>

bool hwIsKwModel();
bool hwIs14ChannelA();
bool hwIs14ChannelB();
bool hwIs14ChannelC();
bool hwIs14ChannelD();

bool rf900Is902to928();
bool rf900Is918to926();
bool rf900Is920to925();
bool rf900Is916Group();
bool rf900Is916to928();
bool rf900Is916to928Alt();
bool rf900RegionLocked();

// The hardware power button never asks for a shutdown here (the power button
// arrives as a key instead).
bool hwPowerRequest();

// Start-up status of the power hardware, which the emulated transmitter never
// reports: the bootloader was updated, the identities changed, the cause of
// the last reset (0 = a normal power-on).
bool hwBootloaderUpdated();
bool hwIdsChanged();
int hwResetCause();

// Called after the user confirmed deleting a model; the emulator keeps the
// file and answers 0.
int removeModelFile(const char* modelFileName);
