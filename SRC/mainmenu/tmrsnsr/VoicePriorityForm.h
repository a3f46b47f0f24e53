#pragma once

#include "gui/FormKeys.h"
#include "gui/widgets/EntryListForm.h"
#include "platform/Vector.h"

#include <cstdint>

class Buttonbox;
class Model;
class Selectbox;
struct Telemetry;

// The "Sensors & Variables" screen: for the receiver voltage, the two
// antennas and every plain telemetry value of the model, whether it takes
// part in the repeated and in the triggered announcements and with which
// priority. Each device whose name item has a data type gets a heading. A
// change is stored at once; a value that left the model meanwhile stores
// nothing.
class VoicePriorityForm : public HeadedListForm
{
public:
    // `model` null: the running model.
    explicit VoicePriorityForm(EditedModel model);

    bool handleEvent(int event, int repeat) override;

    // One row of settings: a receiver value (0..2) or a telemetry value.
    struct ValueRow
    {
        int receiverValue; // -1 for a telemetry value
        uint32_t sensorId;
        uint8_t param;
        Buttonbox* repeat;
        Buttonbox* trigger;
        Selectbox* priority;
    };

    Vector<ValueRow> valueRows;

private:
    void addHeading(const Telemetry& device);
    void addValueRow(const char* name, int receiverValue, uint32_t sensorId, uint8_t param);
    void bindReceiverValue(const ValueRow& row);
    void bindTelemetryValue(const ValueRow& row);

    Model* model_;
    const String* priorityItems_[3] = {};
};
