#pragma once

#include "mainmenu/finetun/FineTuningWidgets.h"
#include "model/record/FlightMode.h"
#include "model/record/Model.h"

#include <algorithm>
#include <cstdint>

class Form;
class Frame;

// What the fine-tuning screens share: the flight modes a change reaches, the
// following of the active flight mode and the keys every such screen has.

// The flight modes a per-flight-mode setting is written to: every mode in
// use when the setting is global, else only the shown one (an index outside
// the modes in use reaches none). The caller holds the model's edit.
template <class Write> void forFlightModesInScope(Model& model, int shown, bool global, Write write)
{
    const int modes = std::min<int>(model.flightModeCount, FlightMode::MaxModes);
    for (int f = 0; f < modes; ++f) {
        if (global || f == shown)
            write(model.flightModes[f]);
    }
}

// Stores the model's active flight-mode index as the form's shown one
// (screenIndex); true when it changed, so the screen reloads.
bool followActiveFlightMode(Form& form, Model& model);

// F2 opens the receiver output monitor, F5 and Esc close the screen; true
// when the event was one of them.
bool handleMonitorAndCloseKeys(int event);

// Gives `list` the height the canvas leaves below `above` pixels and the
// form's padding on both sides.
void fitListToCanvas(Frame& list, int32_t canvasHeight, int32_t above, int32_t padding);
