#pragma once

#include "mainmenu/finetun/WingMixForm.h"

class Canvas;
class Inputbox;

// The Aileron Differential screen of an aeroplane: per flight mode the up
// and down travel of each aileron servo, and a control that, scaled by the
// adjustment percentage, shifts every up travel one way and every down
// travel the other. "Apply" bakes the current shift into the travels. The
// travels in effect (with the shift and the butterfly's differential) are
// shown in grey under each box and follow the controls live.
class AileronDiffForm : public WingMixForm
{
public:
    static constexpr int UpRow = 0;
    static constexpr int DownRow = 1;

    AileronDiffForm();

    bool handleEvent(int event, int repeat) override;
    void paintForm(Canvas& canvas) override;

    Inputbox* controlBox() const { return control_; }
    Intbox* adjustBox() const { return adjust_; }
    // The travel in effect of servo `servo` in row `row`, as shown.
    int32_t effectiveTravel(int row, int servo);

protected:
    int8_t* rowValues(FlightMode& mode, int row) override;
    void copyExtras(const FlightMode& from, FlightMode& to) override;
    void refresh() override;

private:
    void buildControlRows();
    void onAdjustmentChanged();
    void applyAdjustment();
    // The control's shift of the travels, in percent.
    int32_t adjustment();
    bool canApply() const;
    void updateApplyKey();

    Inputbox* control_ = nullptr;
    Intbox* adjust_ = nullptr;
    int upGap_ = 0;   // child index of the gap below the up row
    int downRow_ = 0; // child index of the down row
};
