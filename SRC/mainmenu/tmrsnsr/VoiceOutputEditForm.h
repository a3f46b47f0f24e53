#pragma once

#include "gui/FormKeys.h"
#include "gui/widgets/EntryListForm.h"
#include "model/record/DisplayedTelemetry.h"
#include "platform/Vector.h"

#include <cstdint>

class Inputbox;
class OptionSelector;
class String;
struct VoiceTelemetry;

// The single voice announcements: the model's list of values (at most ten)
// each said when its own switch comes on, one row each with the switch and
// the value; the list keys of EntryListForm.
class VoiceOutputEditForm : public EntryListForm
{
public:
    // `model` null: the running model.
    explicit VoiceOutputEditForm(EditedModel model);
    ~VoiceOutputEditForm() override;

    Vector<Inputbox*> switchBoxes;
    Vector<OptionSelector*> valueBoxes;
    // The value choices: names and what each stands for.
    Vector<String*> choiceNames;
    Vector<TimerTelemList> choices;

private:
    void clearRows() override;
    void addRows() override;
    int entryCount() const override;
    int appendEntry() override;
    void removeEntry(int index) override;
    void buildChoices();
    // The choice an entry shows: 0 ("...") when it names nothing or nothing
    // matches.
    int choiceOf(const VoiceTelemetry& output) const;
    void addRow(int index, const VoiceTelemetry& output);
    // Stores the focused row.
    void store();
};
