#pragma once

#include "gui/Form.h"

#include <cstdint>

class Buttonbox;
class Inputbox;
class Intbox;
class Model;

// The butterfly tuning page of the shown flight mode: the tuning control and
// the rates by which it moves the aileron, flap and elevator amounts and the
// aileron differential while the model runs (control value / 4000 x rate).
// F3 "Apply", active while the tuning moves something, adds the present
// contribution to the stored values for good and clears the rates. The
// shown flight mode follows the active one; every change is stored at once.
// A model without butterfly closes the screen at once.
class ButterflyAdjustForm : public Form
{
public:
    // The rate boxes, in the order of the screen's rows.
    enum RateBox
    {
        DifferentialRate,
        AileronRate,
        FlapRate,
        ElevatorRate,
        RateBoxes,
    };

    explicit ButterflyAdjustForm(Model& model);

    bool handleEvent(int event, int repeat) override;
    // Follows the active flight mode and sets F3's look; always redraws.
    bool update(int elapsedMs) override;
    int32_t updatePeriod() override;

    Inputbox* controlBox() const { return controlBox_; }
    Intbox* rateBox(RateBox i) const { return rateBoxes_[i]; }
    Buttonbox* scopeIndicator() const { return scopeIndicator_; }

private:
    void buildRows();
    void bindFields();
    void refresh();

    Model& model_;
    Buttonbox* scopeIndicator_ = nullptr;
    Inputbox* controlBox_ = nullptr;
    Intbox* rateBoxes_[RateBoxes] = {};
};
