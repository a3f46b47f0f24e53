#pragma once

#include "model/record/FlightMode.h"
#include "model/record/Model.h"

#include <algorithm>

class ImageData;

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

// Asks whether the shown flight mode's values shall become those of every
// flight mode ("Apply changes?" under "Global"); true for yes. Must not run
// inside a model edit.
bool askMakeGlobal();

// The scope toggle's icon: ":global" or ":single".
const ImageData& scopeIcon(bool global);
// An on/off check button's icon: ":ok" or ":cross".
const ImageData& optionIcon(bool on);
// The unit texts of the fine-tuning value boxes.
const char* percentUnit();
const char* secondsUnit();
