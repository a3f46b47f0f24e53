#pragma once

#include "model/record/ControlUsageList.h"
#include "platform/Vector.h"

#include <cstdint>

class ModelEdit;
class PhysicalControlTable;

// One physical control of the model moved to another (0: no control).
struct ControlMove
{
    int16_t from;
    int16_t to;
};

// A control the model requires in a position before the flight.
struct PreflightRequirement
{
    int16_t controlId;
    uint8_t position; // 1..3
};

// Trim slot (0..3) of stick control 1..4; -1 for other ids.
int stickTrimSlot(int16_t controlId);

// Moves the model's use of physical controls as the moves say (controls
// without a move stay, adapted to this transmitter when the model was made
// for another control layout): the digital trims of functions on a moved
// stick follow it in every flight mode, every usage item gets its new
// control, and the pre-flight requirements move to the new controls of the
// table (positions 1 and 2 swap where the two controls are mounted the other
// way round). Finally the model is accepted for this layout. Runs inside the
// caller's edit of the model and marks it changed.
void applyControlMoves(ModelEdit& edit, PhysicalControlTable& table, const ControlMove* moves,
                       int moveCount, Vector<ControlUsage>& usage,
                       const PreflightRequirement* requirements, int requirementCount);
