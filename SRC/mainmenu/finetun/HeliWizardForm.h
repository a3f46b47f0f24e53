#pragma once

#include "mainmenu/MenuPageForm.h"
#include "platform/Vector.h"

#include <cstdint>

class Model;

// The Heli Tuning menu page of a helicopter: entries for the swash mix (a
// mixed swash only), the external flybarless unit (when it flies the model),
// flight modes, function curves, the throttle and pitch curves, gyro and
// governor (with the governor on) settings. "Flight Modes" first offers to
// create three idle-up flight modes while the model has at most two; each
// of the two curves first offers, once per opening of the page, to make a
// curve shared by all flight modes separate per flight mode. F1, F5 and Esc
// close, F2 opens the receiver output monitor and F3 the wireless modes;
// Menu does nothing here. Another model type closes the page at once.
class HeliWizardForm : public MenuPageForm
{
public:
    // The rows, in the order the page may show them.
    enum class Item : uint8_t
    {
        SwashMix = 3,
        FlightModes = 4,
        FunctionCurves = 5,
        ThrottleCurve = 6,
        PitchCurve = 7,
        Gyro = 8,
        Governor = 9,
        FlybarlessUnit = 10,
    };
    // Labels of the idle-up flight modes, in the order the question names
    // them; they are appended last first.
    static constexpr const char* IdleUpLabels[] = {"Idle 1", "Idle 2", "Idle 3"};

    HeliWizardForm();

    bool handleEvent(int event, int repeat) override;

    // The item of row `row`, 0 past the rows.
    uint8_t itemAt(int row) const;
    int itemCount() const { return items_.count(); }

private:
    void addItem(Item item);
    void openFocusedItem();
    void openFlightModes();
    void openCurve(int16_t functionId, TextId curveName, bool& promptDone);
    void openFlybarlessUnit();

    Model* model_;
    Vector<uint8_t> items_;
    bool flightModePromptDone_ = false;
    bool pitchPromptDone_ = false;
    bool throttlePromptDone_ = false;
};
