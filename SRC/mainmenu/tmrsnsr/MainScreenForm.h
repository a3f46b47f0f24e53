#pragma once

#include "gui/Form.h"
#include "model/record/DisplayedTelemetry.h"
#include "platform/String.h"
#include "platform/Vector.h"

class Inputbox;
class Model;
class OptionSelector;

// The Main Screen settings: the two controls that page the home screen's
// telemetry area back and forth, and the item shown in the top bar (the
// default flight-mode name, a built-in value, a Lua window, a sensor value
// or a servo-telemetry entry). Every change is stored at once; F5 or Esc
// closes.
class MainScreenForm : public Form
{
public:
    MainScreenForm();
    ~MainScreenForm() override;

    bool handleEvent(int event, int repeat) override;

    int choiceCount() const { return items_.count(); }
    const TimerTelemList& choice(int index) const { return items_[uint16_t(index)]; }
    Inputbox* previousBox = nullptr;
    Inputbox* nextBox = nullptr;
    OptionSelector* topBarBox = nullptr;

private:
    void buildChoices();
    void load();
    void store();

    Model& model_;
    Vector<String*> names_;
    Vector<TimerTelemList> items_;
    bool loading_ = false;
};
