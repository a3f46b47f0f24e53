#pragma once

#include "model/record/Model.h"
#include "model/tick/SwashMixer.h"

// "Heli" option of a helicopter flown by an external flybarless unit.
inline constexpr uint8_t HeliFlybarlessUnit = 1;

// A helicopter whose swash the transmitter mixes: not mechanical and not
// flown by an external flybarless unit. Only such a model has the Swash Mix
// screen.
inline bool hasMixedSwash(const Model& model)
{
    return model.modelType == Model::TypeHelicopter && model.swashType != SwashType::Unmixed &&
           model.rotorDirection != HeliFlybarlessUnit;
}
