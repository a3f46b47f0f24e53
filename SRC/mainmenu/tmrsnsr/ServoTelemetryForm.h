#pragma once

#include "gui/widgets/EntryListForm.h"
#include "model/record/ServoTelemetry.h"

#include <cstdint>

class Intbox;
class Lbel;
class Model;

// The Servo Telemetry list: the model's 16 entries, each with its device
// and pin, label and current value (hidden while no value arrives). Enter
// opens the selection of the focused entry, F3 clears it. Closing starts the
// Lua applications again when none run.
class ServoTelemetryForm : public HeadedListForm
{
public:
    static constexpr int UpdatePeriodMs = 100;

    ServoTelemetryForm();
    ~ServoTelemetryForm() override;

    bool handleEvent(int event, int repeat) override;
    // The values and F3's face; always asks for a redraw.
    bool update(int elapsedMs) override;
    int32_t updatePeriod() override { return UpdatePeriodMs; }

    // Rows anew from the model; the focus stays on the same entry.
    void rebuild();

    Lbel* places[ServoTelemetryItem::Count] = {};
    Lbel* labels[ServoTelemetryItem::Count] = {};
    Intbox* values[ServoTelemetryItem::Count] = {};

private:
    void addRow(int index, const ServoTelemetryItem& entry);
    void refreshClearKey();
    void clearEntry(int index);

    Model* model_;
};
