#pragma once

#include "platform/String.h"

class SwitchItem;

// One place of the running model where a control is assigned: the
// SwitchItem and its label in two columns separated by '|'.
struct ControlUsage
{
    SwitchItem* item = nullptr;
    String label;
};
