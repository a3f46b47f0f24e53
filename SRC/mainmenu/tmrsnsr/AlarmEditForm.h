#pragma once

#include "gui/Form.h"
#include "gui/FormKeys.h"
#include "gui/widgets/AudioFileChoice.h"
#include "model/record/DisplayedTelemetry.h"
#include "platform/String.h"
#include "platform/TextId.h"
#include "platform/Vector.h"

class AudioFilebox;
class Buttonbox;
class Inputbox;
class Intbox;
class Lbel;
class Model;
class OptionSelector;
class Row;
class Selectbox;
class ValueSelectbox;
struct AlarmSound;

// The editor of one alarm of the running model, changed in place: the
// sensor (fixed for the receiver-voltage alarm), enabled, the condition and
// threshold with the sensor's current value, the sound file, activation
// switch, repeat (off, on, on "3x"), voice, throttle idle, pre-flight only
// and the vibration pattern. Rows below "Enabled" show only while the alarm
// is active. F1 starts the vibration pattern; F5 or Esc closes.
class AlarmEditForm : public Form
{
public:
    static constexpr int UpdatePeriodMs = 100;
    static constexpr int32_t ThresholdLimit = 999000;

    enum RowIndex : int
    {
        SensorRow,
        EnabledRow,
        RuleRow,
        ConditionRow,
        ValueRow,
        FileRow,
        SwitchRow,
        RepeatRow,
        VoiceRow,
        ThrottleIdleRow,
        PreflightRow,
        VibrationRow,
        RowCount,
    };

    // An index with no alarm closes the form at its first update.
    explicit AlarmEditForm(ListItemIndex index);
    ~AlarmEditForm() override;

    bool handleEvent(int event, int repeat) override;
    // The current value and F1; always asks for a redraw.
    bool update(int elapsedMs) override;
    int32_t updatePeriod() override { return UpdatePeriodMs; }

    int sensorCount() const { return sensors_.count(); }
    const TimerTelemList& sensorEntry(int entry) const { return sensors_[uint16_t(entry)]; }

    Row* rows[RowCount] = {};
    OptionSelector* sensorBox = nullptr; // null for the receiver-voltage alarm
    Buttonbox* enabledButton = nullptr;
    Selectbox* conditionBox = nullptr;
    Intbox* thresholdBox = nullptr;
    Lbel* valueLabel = nullptr;
    AudioFilebox* fileBox = nullptr;
    Inputbox* switchBox = nullptr;
    Lbel* threeTimesLabel = nullptr;
    Buttonbox* repeatButton = nullptr;
    Buttonbox* voiceButton = nullptr;
    Buttonbox* throttleIdleButton = nullptr;
    Buttonbox* preflightButton = nullptr;
    ValueSelectbox* vibrationBox = nullptr;

private:
    void buildSensorChoices();
    void build(const AlarmSound& alarm);
    void addRow(RowIndex index, Row* row);
    Buttonbox* addButtonRow(RowIndex index, TextId caption, bool on,
                            FormComponent* beforeButton = nullptr);
    int sensorChoiceOf(const AlarmSound& alarm) const;
    void showRows(bool active);
    void setUpThreshold();
    void store();
    void toggleState(Buttonbox& button, uint8_t bit);
    void toggleThrottleIdle();
    void stepRepeat();
    void refreshValue();

    Model* model_;
    int index_;
    bool receiverVoltage_ = false;
    bool editing_ = true;
    AudioFileChoice files_;
    Vector<String*> sensorNames_;
    Vector<TimerTelemList> sensors_;
    const String* vibrationItems_[9] = {};
};
