#pragma once

#include "gui/Form.h"

class Canvas;
class Model;
class Selectbox;

// The timers' options: what the timers do when the model is loaded at power
// up, and the accumulated model time painted below with an arrow to F3
// ("Clr"), which clears it after asking. F5 or Esc closes.
class TimerOptionsForm : public Form
{
public:
    TimerOptionsForm();

    bool handleEvent(int event, int repeat) override;
    // The model time and the arrow below the rows.
    void paintForm(Canvas& canvas) override;

    Selectbox* resetBox = nullptr;

private:
    void clearModelTime();

    Model* model_;
};
