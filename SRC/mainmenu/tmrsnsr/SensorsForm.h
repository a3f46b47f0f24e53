#pragma once

#include "gui/Form.h"
#include "mainmenu/tmrsnsr/SensorScreens.h"
#include "model/record/Telemetry.h"
#include "platform/String.h"
#include "platform/Vector.h"

#include <cstdint>

class Lbel;
class Model;
class ModelEdit;
class Selectbox;

// The Sensors/Logging Setup screen: the running model's telemetry list as
// the parser collected it, one row per device (its name, renamed with the
// pencil button) followed by one row per value (param, label, unit choice
// and whether it is logged), below the receiver line switch and the entry
// of the transmitter status screen. F1 clears the list after a question,
// F4 deletes the focused value (and its device when it was the last one);
// a value deleted here stays deleted while the screen is open even when its
// device keeps sending it. F5 or Esc closes.
class SensorsForm : public Form
{
public:
    static constexpr int UpdatePeriodMs = 200;
    static constexpr int FixedRows = 3; // headings, receiver, transmitter status
    static constexpr int RowReceiver = 1;
    static constexpr int RowTxStatus = 2;

    enum RowKind : uint8_t
    {
        RowFixed = 0,
        RowSpacer = 1,
        RowValue = 2,
        RowDevice = 3,
    };
    // What row i of the form shows.
    struct RowInfo
    {
        RowKind kind = RowFixed;
        uint32_t sensorId = 0;
        uint8_t param = 0;
        Lbel* label = nullptr;        // value rows: the value's label
        Selectbox* logging = nullptr; // value rows
        Selectbox* unit = nullptr;    // value rows with a unit choice
        Lbel* deviceName = nullptr;   // device rows
    };

    SensorsForm();

    bool handleEvent(int event, int repeat) override;
    // Deletes returning values again, refreshes the labels and rebuilds
    // when the list changed; a redraw only after a rebuild.
    bool update(int elapsedMs) override;
    int32_t updatePeriod() override { return UpdatePeriodMs; }
    // The rows, then the focused value's reading on its row.
    void paintForm(Canvas& canvas) override;

    const RowInfo& rowInfo(int row) const { return rows_[uint16_t(row)]; }
    Selectbox* receiverBox = nullptr;
    // The reading the focused value row shows ("" off a value row).
    String focusedReading();
    // The pencil button of the focused device row: a new name from the
    // on-screen keyboard.
    void renameFocusedDevice();

private:
    void rebuild();
    void addValueRow(const Telemetry& item);
    void addDeviceRow(const Telemetry& item);
    void addRow(FormComponent* row, const RowInfo& info);
    void storeSelectors();
    void deleteFocusedValue();
    void clearList();
    void pushTxStatus();
    void updateSoftKeys();
    int focusedRow() const { return focusIndex; }
    // Removed values present again are removed again (edit held).
    void removeReturnedValues(ModelEdit& edit);

    Model& model_;
    sensor_screens::NoYesItems noYes_;
    Vector<RowInfo> rows_;
    Vector<TelemetryKey> removed_;
    int builtCount_ = 0;
    String countText_;
    bool building_ = false;
};
