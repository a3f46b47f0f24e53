#pragma once

#include "gui/Form.h"
#include "model/system/PhysicalControls.h"

#include <cstdint>

class Canvas;

// View Inputs, page 1: the two sticks as cross-hair boxes and every other
// proportional control as a vertical bar, live. It is also where the
// proportional controls are calibrated: F1 ("Calib") starts after a
// question (and the model lock), the user moves every control end to end
// and centres the sticks, F1 again stores the new calibration into the
// table and ./Calib.jsn, F4 ("Esc") abandons it. F3 or Enter open page 2
// (the switches); Ok there closes both pages.
class InputsForm : public Form
{
public:
    static constexpr int UpdatePeriodMs = 100;
    static constexpr int MinimumTravel = 500; // raw units a control must move
    static constexpr int ToastSeconds = 3;

    InputsForm();

    bool handleEvent(int event, int repeat) override;
    // While calibrating, takes the raw samples into the extremes seen.
    bool update(int elapsedMs) override;
    int32_t updatePeriod() override { return UpdatePeriodMs; }
    void paintForm(Canvas& canvas) override;

    // Stores the calibration of one control from the extremes reached and
    // its last sample (the centre), as the calibration does on F1. A control
    // moved by less than MinimumTravel keeps its calibration. True when
    // stored.
    static bool applyCalibration(PhysicalControl& control, int16_t maximum, int16_t minimum,
                                 int16_t centre);
    // Types 1, 2 and 7: the controls calibrated and shown.
    static bool isProportional(int32_t type);

    bool calibrating() const { return calibrating_; }
    int proportionalCount() const { return count_; }
    int16_t maximumSeen(int j) const { return maximum_[j]; }
    int16_t minimumSeen(int j) const { return minimum_[j]; }
    int16_t centreSeen(int j) const { return centre_[j]; }

private:
    void resetArrays();
    void startCalibration();
    void finishCalibration();
    void showViewKeys();
    void openSecondPage();
    void paintStickBox(Canvas& canvas, int32_t x, int32_t y, int horizontalEntry,
                       int verticalEntry);
    void paintBars(Canvas& canvas);
    void paintAxisLabels(Canvas& canvas);

    bool calibrating_ = false;
    int count_ = 0;
    int16_t maximum_[PhysicalControlTable::Count] = {};
    int16_t minimum_[PhysicalControlTable::Count] = {};
    int16_t centre_[PhysicalControlTable::Count] = {};
};
