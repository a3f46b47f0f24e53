#pragma once

#include "gui/Form.h"
#include "mainmenu/advprops/ItemEditorHead.h"
#include "model/record/DisplayedTelemetry.h"
#include "platform/String.h"
#include "platform/Vector.h"

#include <cstdint>

class FormComponent;
class Inputbox;
class Intbox;
class Lbel;
class Model;
class OptionSelector;
class Selectbox;
class TelemetryControl;

// The editor of one telemetry control of the running model: label and
// Enabled, the sensor, the kind (switch or proportional) and its settings,
// the default, the live value and the gate switch. Every change is written
// at once; the rows of the other kind are hidden, and every row after the
// first while the control is disabled.
class TelControlEditForm : public Form
{
public:
    static constexpr int UpdatePeriodMs = 100;
    static constexpr int32_t LimitRange = 990000;
    static constexpr int32_t KnownRangeLimit = 999000;

    // Rows (children of the form) that change with the kind.
    enum RowIndex : int
    {
        RowRange = 6,
        RowArrows = 7,
        RowFiltering = 9,
        RowCondition = 10,
        RowDuration = 11,
    };
    // The range boxes.
    enum Limit : int
    {
        LimitMin,
        LimitCentre,
        LimitMax,
        LimitCount,
    };

    // Control `index`; an index without a control closes the form at its
    // first update.
    explicit TelControlEditForm(int index);
    ~TelControlEditForm() override;

    bool handleEvent(int event, int repeat) override;
    // The live value while enabled.
    bool update(int elapsedMs) override;
    int32_t updatePeriod() override { return UpdatePeriodMs; }

    // The sensor choice the box offers at `entry`.
    const TimerTelemList& sensorEntry(int entry) const { return sensors_[uint16_t(entry)]; }
    int sensorCount() const { return sensors_.count(); }

    ItemEditorHead head;
    OptionSelector* sensorBox = nullptr;
    Selectbox* typeBox = nullptr;
    Intbox* limitBoxes[LimitCount] = {};
    Lbel* rangeUnit = nullptr;
    Intbox* filteringBox = nullptr;
    Selectbox* modeBox = nullptr;
    Intbox* valueBox = nullptr;
    Intbox* hysteresisBox = nullptr;
    Lbel* conditionUnit = nullptr;
    Intbox* delayBox = nullptr;
    Intbox* defaultBox = nullptr;
    Lbel* liveLabel = nullptr;
    Inputbox* switchBox = nullptr;

private:
    void buildSensorChoices();
    void build(const TelemetryControl& item);
    void buildTopRows(const TelemetryControl& item);
    void buildProportionalRows();
    void buildSwitchRows();
    void buildDefaultRow();
    // Fills the widgets from the control, all but `source`.
    void load(const FormComponent* source);
    // Stores the widgets; `source` is the widget that changed.
    void store(const FormComponent* source, bool enabledPressed);
    // Takes the chosen sensor and prepares decimals and range boxes.
    void takeSensor(TelemetryControl& item, const TimerTelemList& entry);
    // The range boxes for the control's sensor, or false when it has none.
    bool knownRange(uint32_t sensorId, uint8_t param, int32_t range[LimitCount]);
    void setRangeBoxes(const int32_t range[LimitCount]);
    void showUnit(const TelemetryControl& item);
    void refreshRows();
    Intbox* intbox(int32_t min, int32_t max, int chars);

    Model* model_;
    int index_;
    bool loading_ = false;
    bool storing_ = false;
    bool loadedOnce_ = false;
    Vector<String*> sensorNames_;
    Vector<TimerTelemList> sensors_;
    String unit_;
    const String* typeItems_[2] = {};
};
