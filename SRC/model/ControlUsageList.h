#pragma once

#include "platform/String.h"
#include "platform/Vector.h"

#include <memory>

class Model;
class SwitchItem;

// One place of the model where a control source is assigned: the item
// inside the model and the label naming the setting, two columns separated
// by '|' ("Function|Ailerons").
struct ControlUsage
{
    SwitchItem* item = nullptr;
    String label;
};

using ControlUsageList = Vector<ControlUsage>;

// Every assigned control source of the model, in a fixed order: the model's
// own switches, the functions and their trim controls, save and emulated
// controls, sequencers, timers, voice outputs, telemetry controls, sounds,
// alarms, logical switches and, per flight mode in use, its switch, the
// aileron-differential, butterfly, trim, gyro, governor, dual-rate and mix
// switches. Items without a control are left out. The items point into the
// model: the list is valid while the model's lists do not change. The
// caller holds the model lock. Null when the list cannot be allocated.
std::unique_ptr<ControlUsageList> buildControlUsageList(Model& model);
