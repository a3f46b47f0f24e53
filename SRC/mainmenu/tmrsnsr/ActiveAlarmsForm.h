#pragma once

#include "gui/Form.h"
#include "model/record/AlarmSound.h"
#include "platform/String.h"

class Canvas;
class Model;

// The pre-flight alarms still pending, one line each with the sensor, the
// condition and the current value, which the home screen opens by itself.
// It closes by itself once no pre-flight alarm is pending; F3 dismisses them
// all after asking; F5 or Esc closes.
class ActiveAlarmsForm : public Form
{
public:
    static constexpr int UpdatePeriodMs = 400;

    ActiveAlarmsForm();

    bool handleEvent(int event, int repeat) override;
    // Rebuilds the lines; closes the form when none remains.
    bool update(int elapsedMs) override;
    int32_t updatePeriod() override { return UpdatePeriodMs; }
    // The panel and the lines instead of the children.
    void paintForm(Canvas& canvas) override;

    int lineCount() const { return lineCount_; }
    const String& line(int index) const { return lines_[index]; }

private:
    void rebuildLines();
    void dismiss();

    Model* model_;
    String lines_[AlarmSound::MaxAlarms];
    int lineCount_ = 0;
};
