#pragma once

#include "gui/Form.h"

#include <memory>

class Model;

// The timer list of the running model: one row per timer with its position,
// label and type. F1 opens the timer options, F2 adds a timer, F3 deletes
// the focused one after asking, F4 or Enter opens its detail screen; the
// list is built again after each. F5 or Esc closes the list.
class TimersForm : public Form
{
public:
    static constexpr uint8_t HelpPage = 79;

    TimersForm();

    bool handleEvent(int event, int repeat) override;

    // The focused timer, or -1.
    int focusedTimer();

private:
    void rebuild();
    void refreshSoftKeys();
    void addTimer();
    void deleteTimer();
    void openPushed(std::unique_ptr<Form> form);

    Model* model_;
};
