#pragma once

#include "gui/FormKeys.h"
#include "gui/widgets/EntryListForm.h"
#include "platform/Vector.h"

#include <cstdint>

class Buttonbox;
class Lbel;
class Model;
struct DecodedSensor;

// The selection of one servo-telemetry entry from the device telemetry
// stream. While open, the decoder lists the devices it hears (one row each);
// Enter on a device watches it, and its values follow with their current
// value and an assign button (a check mark when an entry of the model holds
// the value already, which is then refreshed from the decoder). Assigning a
// value no entry holds stores it in the edited entry and closes the form.
// F1 makes the decoder collect its list again; F5 or Esc go back to the
// device listing, and from there close. Closing puts the decoder back to
// its normal mode.
class ServoTelemetryDetailForm : public HeadedListForm
{
public:
    static constexpr int UpdatePeriodMs = 50;

    explicit ServoTelemetryDetailForm(ListItemIndex entry);
    ~ServoTelemetryDetailForm() override;

    bool handleEvent(int event, int repeat) override;
    // Rebuilds when the decoder's list changed length, else refreshes the
    // values; always asks for a redraw.
    bool update(int elapsedMs) override;
    int32_t updatePeriod() override { return UpdatePeriodMs; }
    // The waiting picture while the list is empty.
    void paintForm(Canvas& canvas) override;

    // Rows anew from the decoder's list; the focus stays on the same index.
    void rebuild();

    // Per decoder record: the value text and the assign button (null for a
    // device row).
    struct RecordRow
    {
        Lbel* value;
        Buttonbox* assign;
    };
    Vector<RecordRow> recordRows;
    bool deviceSelected = false;

private:
    void addDeviceRow(const DecodedSensor& record);
    void addValueRow(int index, const DecodedSensor& record);
    void refreshValues();
    void assign(int index);

    Model* model_;
    int entry_;
    int builtLength_ = 0;
};
