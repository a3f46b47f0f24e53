#pragma once

#include "model/record/TelCommand.h"

#include <cstdint>

// Runtime of the telemetry commands: the per-tick state machine whose
// `pending` flag (CommandRuntime) tells the command sender to send
// `currentValue`.
// A channel input reads the servo output through switchSources().

// One tick: input types 0 (control), 1 (servo channel), 2 (constant); any
// other input type gives 0. Commands that are not switchable, and channel or
// constant inputs of an on/off command, give 0 and drop a confirmation
// request. With an interval n > 0 every n-th tick is an interval tick.
// An on/off command arms on the control's rising edge (or asks for
// confirmation) and sends `value`, from the first activation on. Reads the command, writes
// `live`.
void telCommandUpdate(Command& command, CommandRuntime& live);

// The number to send in a field of `size` bytes: the whole 32-bit `value`
// of an on/off command on a control, `currentValue` for other sizes above 1,
// else percent (value / 40) limited to -125..125.
int32_t telCommandPercent(const Command& command, const CommandRuntime& live, int size);

// The value shown for the command: the control's live value for input type 0,
// else `currentValue`.
int16_t telCommandValue(Command& command, const CommandRuntime& live);
