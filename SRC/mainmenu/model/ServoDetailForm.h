#pragma once

#include "gui/Form.h"
#include "model/record/DisplayedTelemetry.h"
#include "platform/Vector.h"

class Model;
class OptionSelector;
class ServoSetupForm;
class String;

// The servo setup's choice of the value shown at the clock panel of the
// main screen: the clock, one of three built-in values or one of the
// model's telemetry values. The choice is stored in the model at once; F5
// and Esc only close the screen.
class ServoDetailForm : public Form
{
public:
    // The built-in entries at the top of the list.
    static constexpr int FixedEntries = 4;
    // Telemetry sensors in display units, servo telemetry, Lua windows.
    static constexpr uint8_t TelemetryListFlags = 0xC5;

    // Edits the model of the servo setup screen it was opened from.
    explicit ServoDetailForm(ServoSetupForm& owner);
    // Frees the names.
    ~ServoDetailForm() override;

    bool handleEvent(int event, int repeat) override;

    OptionSelector* choiceBox() const { return choice_; }
    int entryCount() const { return items_.count(); }
    const TimerTelemList& entry(int index) const { return items_[static_cast<uint16_t>(index)]; }

private:
    void buildEntries();
    // The entry the model's clock-panel value stands at (the last match, 0
    // for none), and the choice of an entry (none for an index outside).
    int chosenEntry(const Model& model) const;
    void choose(Model& model, int chosen) const;

    Model* model_;
    Vector<String*> names_;
    Vector<TimerTelemList> items_;
    OptionSelector* choice_ = nullptr;
};
