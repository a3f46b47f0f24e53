#pragma once

class String;

// Saves everything the firmware keeps: a copy of the running model (always
// written), then Config.jsn, then "./.MCU_ID" (rewritten only when its lines
// differ from the expected ones). 0, or the first failure's result code,
// which is also shown as a toast (resultTextId(code), 3 s); a failed step skips
// the steps after it.
int saveModelAndConfig();

// Switches the radio off and requests the shutdown (status word bit 0);
// every form loop then returns.
void powerOff();

// Appends the transmitter's model name.
void appendTransmitterName(String* text);
