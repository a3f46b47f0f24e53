#pragma once

#include "gui/Form.h"

class Model;

// The alarm list of the running model: the entry to the Morse-code alarm
// settings, then one row per alarm with its position, sensor, condition and
// whether it is active. F2 adds an alarm and opens its editor, F3 deletes
// the focused alarm at once (never the first, the receiver-voltage alarm),
// F4 or Enter opens the Morse settings or the focused alarm's editor; the
// list is built again after each. F5 or Esc closes the list.
class AlarmsForm : public Form
{
public:
    static constexpr uint8_t HelpPage = 6;
    // Rows before the first alarm: the Morse entry and a spacer.
    static constexpr int FirstAlarmRow = 2;

    AlarmsForm();

    bool handleEvent(int event, int repeat) override;

    // The focused alarm, or -1 (the Morse entry or nothing focused).
    int focusedAlarm();

private:
    void rebuild();
    void refreshSoftKeys();
    void addAlarm();
    void deleteAlarm();
    void edit();

    Model* model_;
};
