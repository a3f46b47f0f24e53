#pragma once

#include "gui/Form.h"
#include "mainmenu/tmrsnsr/SensorScreens.h"
#include "model/record/Model.h"

class Inputbox;
class Selectbox;

// The Transmitter status info screen: whether alarms and messages go into
// the telemetry log, and the four input controls it logs. Every change is
// stored in the model at once; F5 or Esc closes.
class TxStatusForm : public Form
{
public:
    explicit TxStatusForm(Model& model);

    bool handleEvent(int event, int repeat) override;

    Selectbox* alarmsBox = nullptr;
    Inputbox* controlBoxes[Model::SaveControls] = {};

private:
    void load();
    void store();

    Model& model_;
    sensor_screens::NoYesItems noYes_;
    bool loading_ = false;
};
