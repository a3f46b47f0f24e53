#pragma once

#include "gui/Form.h"
#include "model/tick/SnapRoll.h"
#include "platform/TextId.h"

#include <cstdint>

class Buttonbox;
class Inputbox;
class Intbox;
class Lbel;
class Model;
class Selectbox;
class String;

// The Snap Roll screen of an aeroplane with a normal or ailevator tail: per
// flight mode the mode (with a master switch, or single), the master switch,
// and per snap direction (up/down and right/left) the aileron, elevator and
// rudder deflections (-125..125 %), the switch and the delays + and -
// (0.0..10.0 s). Every change stores the whole record, into every flight
// mode while "G-SnapR" is set; the scope button makes it global (after
// asking) or separate. F1 shows the direction of a snap roll in progress,
// F2 opens the receiver output monitor, F5 and Esc close. Any other model
// closes the screen at once.
class SnapRollForm : public Form
{
public:
    static constexpr int32_t UpdateMs = 100;
    static constexpr int Directions = SnapRoll::Directions;

    SnapRollForm();

    bool handleEvent(int event, int repeat) override;
    bool update(int elapsedMs) override;
    int32_t updatePeriod() override;

    Selectbox* modeBox() const { return mode_; }
    Inputbox* masterSwitchBox() const { return masterSwitch_; }
    Lbel* masterSwitchLabel() const { return masterLabel_; }
    Buttonbox* scopeButton() const { return scope_; }
    Intbox* aileronBox(int d) const { return aileron_[d]; }
    Intbox* elevatorBox(int d) const { return elevator_[d]; }
    Intbox* rudderBox(int d) const { return rudder_[d]; }
    Intbox* delayPosBox(int d) const { return delayPos_[d]; }
    Intbox* delayNegBox(int d) const { return delayNeg_[d]; }
    Inputbox* switchBox(int d) const { return switches_[d]; }

private:
    void buildRows();
    void addDeflectionRow(int16_t functionId, TextId fallback, Intbox* (&boxes)[Directions],
                          const int8_t (&defaults)[Directions]);
    void addDelayRow(bool positive, Intbox* (&boxes)[Directions]);
    void load();
    void store();
    void toggleGlobal();
    void showMasterSwitch(bool shown);

    Model* model_;
    bool loading_ = true;
    const String* modeItems_[2] = {};
    Selectbox* mode_ = nullptr;
    Lbel* masterLabel_ = nullptr;
    Inputbox* masterSwitch_ = nullptr;
    Buttonbox* scope_ = nullptr;
    Intbox* aileron_[Directions] = {};
    Intbox* elevator_[Directions] = {};
    Intbox* rudder_[Directions] = {};
    Intbox* delayPos_[Directions] = {};
    Intbox* delayNeg_[Directions] = {};
    Inputbox* switches_[Directions] = {};
};
