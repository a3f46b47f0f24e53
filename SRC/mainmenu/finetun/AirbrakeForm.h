#pragma once

#include "gui/Form.h"

#include <cstdint>

class Buttonbox;
class Inputbox;
class Intbox;
class Model;
class TextLabel;

// The Butterfly screen of an aeroplane with flaps or more than one aileron
// (wing type not 0): when butterfly acts in the shown flight mode (its
// control, the offset of the control's travel that does nothing, the delays
// while it falls and rises) and whether the butterfly settings are the same
// in every flight mode. Links lead to the amounts of the aileron, flap and
// elevator outputs and to the tuning. The shown flight mode follows the
// active one; every change is stored at once. Any other model closes the
// screen at once.
class AirbrakeForm : public Form
{
public:
    AirbrakeForm();

    bool handleEvent(int event, int repeat) override;
    // Follows the active flight mode; always redraws.
    bool update(int elapsedMs) override;
    int32_t updatePeriod() override;

    Inputbox* controlBox() const { return controlBox_; }
    Intbox* offsetBox() const { return offsetBox_; }
    Intbox* delayFallBox() const { return delayBoxes_[0]; }
    Intbox* delayRiseBox() const { return delayBoxes_[1]; }
    Buttonbox* modeButton() const { return modeButton_; }
    TextLabel* link(int i) const { return links_[i]; }

private:
    void buildHeader();
    void buildControlRow();
    void buildLinks();
    void bindFields();
    void refresh();
    void toggleScope();
    // Pushes sub-screen `i` of the links.
    void openLink(int i);

    Model& model_;
    Inputbox* controlBox_ = nullptr;
    Intbox* offsetBox_ = nullptr;
    Intbox* delayBoxes_[2] = {}; // "-" (falling), "+" (rising)
    Buttonbox* modeButton_ = nullptr;
    TextLabel* links_[3] = {};
};
