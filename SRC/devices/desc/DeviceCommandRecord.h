#pragma once

#include "model/record/TelCommand.h"

struct DevCommand;

// The model's record of a description's command: input type 0 with an
// empty control, constant and channel 0.
Command commandOf(const DevCommand& description);
