#pragma once

#include "gui/Form.h"
#include "gui/FormKeys.h"
#include "model/record/DisplayedTelemetry.h"
#include "platform/Vector.h"

#include <cstdint>

class Frame;
class Inputbox;
class Model;
class OptionSelector;
class String;
struct VoiceTelemetry;

// The single voice announcements: the model's list of values each said when
// its own switch comes on, one row each with the switch and the value. F3
// appends an entry (at most ten), F4 deletes the focused one at once; every
// change is written into the model at once.
class VoiceOutputEditForm : public Form
{
public:
    static constexpr int UpdatePeriodMs = 100;

    // `model` null: the running model.
    explicit VoiceOutputEditForm(EditedModel model);
    ~VoiceOutputEditForm() override;

    bool handleEvent(int event, int repeat) override;
    // The soft keys; never asks for a redraw.
    bool update(int elapsedMs) override;
    int32_t updatePeriod() override { return UpdatePeriodMs; }
    // Fits the scrolling rows below the heading.
    void paintForm(Canvas& canvas) override;

    // Index of the focused entry row, -1 when none.
    int focusedRow();
    // Rows anew from the model; the focus goes back to the same index.
    void rebuild();

    Frame* rows = nullptr;
    Vector<Inputbox*> switchBoxes;
    Vector<OptionSelector*> valueBoxes;
    // The value choices: names and what each stands for.
    Vector<String*> choiceNames;
    Vector<TimerTelemList> choices;

private:
    void buildChoices();
    // The choice an entry shows: 0 ("...") when it names nothing or nothing
    // matches.
    int choiceOf(const VoiceTelemetry& output) const;
    void addRow(int index, const VoiceTelemetry& output);
    void store();
    void refreshSoftKeys();
    void addEntry();
    void deleteEntry(int index);

    Model* model_;
    bool building_ = false;
};
