#pragma once

#include "platform/TextId.h"

#include <cstdint>
#include <optional>

class Model;
class ModelFunction;

// The model-level function rules of the model menu: which fixed functions a
// model of each type has, and the automatic control assignment with its
// digital-trim reset. Every rule takes and releases the model lock itself,
// so the caller must not hold it.

// Fills a function record for a fixed id: the physical control that serves
// `controlOf` by default (Config::controlForFunction) assigned proportionally
// with the full-range flag, and text `label` as the label (none: the label
// stays empty). Other fields keep their defaults.
void initDefaultFunction(ModelFunction& function, int16_t id, std::optional<TextId> label,
                         int16_t controlOf = 0);
// The same without a control (input index 255, control id 0).
void initFunctionNoControl(ModelFunction& function, int16_t id, std::optional<TextId> label);

// Adds the fixed functions the model's type and basic properties call for
// and removes disabled gyro, governor and gimbal functions; existing
// functions are left as they are. Types other than 1, 2 and 4 follow the
// General rule.
void ensureModelFunctions(Model& model);

// Gives every fixed function its default control again (labels stay),
// removes the functions the basic properties no longer allow, and rewrites
// the six digital trims of every flight mode for the sticks.
void autoAssignFunctions(Model& model);
