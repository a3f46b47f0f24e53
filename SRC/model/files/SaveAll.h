#pragma once

#include <cstdint>

class String;

// Saves everything the firmware keeps: a copy of the running model (always
// written), then Config.jsn, then "./.MCU_ID" (rewritten only when its lines
// differ from the expected ones). 0, or the first failure's result code,
// which is also shown as a toast (resultTextId(code), 3 s); a failed step skips
// the steps after it. A failed file save is described by lastSaveFailure()
// (platform/SaveFailure.h), which is forgotten first.
int saveModelAndConfig();

// Switches the radio off and requests the shutdown (status word bit 0);
// every form loop then returns.
void powerOff();

// Identity and versions of one internal processor, as ./.MCU_ID lists them.
struct ProcessorVersions
{
    uint16_t firstId = 0;
    uint16_t secondId = 0;
    uint16_t hardware = 0;
    uint16_t software = 0;
};
// The record of the processor named "GUI", "COM", "TXP", "TXS", "TXB",
// "SWR", "SWL", "PWR", "EXF" or "ESP"; zeros for any other name.
ProcessorVersions processorVersions(const char* name);

// Appends the transmitter's model name.
void appendTransmitterName(String* text);
