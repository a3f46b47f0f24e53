#pragma once

#include "gui/Form.h"
#include "gui/FormKeys.h"
#include "model/record/FlightMode.h"
#include "platform/String.h"
#include "platform/TextId.h"

class Inputbox;
class Model;
class Row;
class Selectbox;
class Textbox;
class Timebox;

// The editor of one timer of the running model: label, initial and target
// time, type, report type with its vibration mode (shown only when the cue
// list of the report type has vibration), start and reset switch, reset type
// and the flight modes it runs in. Every change stores all fields at once
// and restarts the timer. F1 shows the timer's current minutes and seconds;
// F5 or Esc closes.
class TimerDetailForm : public Form
{
public:
    static constexpr int UpdatePeriodMs = 200;
    static constexpr int LabelLength = 15;
    // Flight-mode choices before the modes themselves.
    static constexpr int AllModesChoice = 0;
    static constexpr int DisplayedChoice = 1;
    static constexpr int FirstModeChoice = 2;

    // An index with no timer closes the form at its first update.
    explicit TimerDetailForm(ListItemIndex index);

    bool handleEvent(int event, int repeat) override;
    // The current value on F1; always asks for a redraw.
    bool update(int elapsedMs) override;
    int32_t updatePeriod() override { return UpdatePeriodMs; }

    Textbox* labelBox = nullptr;
    Timebox* initBox = nullptr;
    Timebox* destBox = nullptr;
    Selectbox* typeBox = nullptr;
    Selectbox* reportBox = nullptr;
    Row* vibrationRow = nullptr;
    Selectbox* vibrationBox = nullptr;
    Inputbox* switchBox = nullptr;
    Inputbox* resetSwitchBox = nullptr;
    Selectbox* resetTypeBox = nullptr;
    Selectbox* modesBox = nullptr;

private:
    static constexpr int ReportChoices = 5;
    static constexpr int ModeChoices = FirstModeChoice + FlightMode::MaxModes;

    void build();
    void fill();
    void store(bool reportChanged);
    void showVibrationRow();
    Selectbox* addChoiceRow(TextId caption, const String* const* items, int count);

    Model* model_;
    int index_;
    bool loading_ = true;
    String currentText_;
    String voiceUp_;
    const String* reportItems_[ReportChoices] = {};
    String modeNames_[FlightMode::MaxModes];
    const String* modeItems_[ModeChoices] = {};
    int16_t modeIds_[FlightMode::MaxModes] = {};
    int modeCount_ = 0;
};
