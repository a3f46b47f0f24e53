#pragma once

#include "gui/Form.h"
#include "model/system/PhysicalControls.h"
#include "platform/Vector.h"

#include <cstdint>

class Buttonbox;
class ImageData;

// View Inputs, page 2: every switch place of the physical-control table
// (types 0, 3, 4, 5 and 8 and above) as a button with the control's name
// and a picture of its current position, six to a row. Pressing one opens
// the sticks/switches setup of that control; the page is rebuilt when it
// returns (the type may have changed). A control the desktop window has no
// widget for (no host input) is marked "*", explained by a note below the
// buttons. F5 closes with result 1 (the opener closes too), F2 and Esc with
// result 0.
class InputsPage2Form : public Form
{
public:
    static constexpr int UpdatePeriodMs = 100;
    static constexpr int ButtonsPerRow = 6;
    static constexpr int64_t ResultOk = 1;

    InputsPage2Form();

    bool handleEvent(int event, int repeat) override;
    // Rebuilds when asked to, then shows every control's position.
    bool update(int elapsedMs) override;
    int32_t updatePeriod() override { return UpdatePeriodMs; }
    int64_t result() override { return result_; }
    void paintForm(Canvas& canvas) override;

    // Whether a control of that type has a button here.
    static bool isShown(int32_t type);
    // Whether the desktop window has a widget that moves table entry `entry`.
    static bool hasWindowControl(int entry);
    // The picture of a shown control for its type and value.
    static const ImageData& positionPicture(int32_t type, int16_t value);

    int buttonCount() const { return buttons_.count(); }
    Buttonbox* button(int i) { return buttons_[static_cast<uint16_t>(i)]; }
    // Table entry of button i.
    int entryOfButton(int i) const { return entries_[i]; }

private:
    void onButtonPressed();
    void build();
    void refresh();
    // The entry of the focused button, PhysicalControlTable::Count when none.
    int focusedEntry();

    Vector<Buttonbox*> buttons_;
    int8_t entries_[PhysicalControlTable::Count] = {};
    int64_t result_ = 0;
    bool rebuild_ = false;
};
