#pragma once

#include "gui/Form.h"

#include <cstdint>

class Buttonbox;
class Intbox;
class Selectbox;

// The Power LED screen: the LED's colour when switched on, while charging
// and when charged, and its intensity or automatic brightness. While a
// colour box is being edited its colour is the LED's preview; any other
// handled key ends the preview. The emulator has no LED: the values are
// stored in the settings (each change marks the parameter for the power
// board) and Config.jsn is written when the screen closes (not while a
// model-lock code is set). F5 or Esc close it.
// Deviation: Config.jsn is written on close, not only at power-off, so a
// change survives the desktop menu's Close (which quits without saving).
class PowerLedForm : public Form
{
public:
    static constexpr int ColourBoxCount = 3;
    // Power LED parameters (model/system/PowerLedParams.h).
    static constexpr int PreviewColour = 2;
    static constexpr int PreviewState = 3;
    static constexpr int FirstColour = 4; // on, charging, charged
    static constexpr int Intensity = 7;

    PowerLedForm();
    // Saves the settings (see above).
    ~PowerLedForm() override;

    bool handleEvent(int event, int repeat) override;

    Selectbox* colourBoxes[ColourBoxCount] = {};
    Buttonbox* automaticButton = nullptr;
    Intbox* intensityBox = nullptr;

private:
    void onAutomaticPressed();

    // Shows the stored values in the widgets.
    void refresh();

    const String* colourNames_[7] = {};
};
