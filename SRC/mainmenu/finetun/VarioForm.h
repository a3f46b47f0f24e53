#pragma once

#include "gui/Form.h"
#include "platform/String.h"
#include "platform/Vector.h"

#include <cstdint>

class Buttonbox;
class FormComponent;
class Inputbox;
class Intbox;
class Lbel;
class Model;
class Selectbox;
struct Vario;
struct VarioSetting;

// The Vario screen: where the vario value comes from (off, the alarm
// letters of a terminal box, a telemetry sensor or a Lua application), the
// switch that picks one of three settings, and for a sensor the active
// setting's sensor, dead zone and range. The setting follows the switch and
// the sensor's reading and the resulting vario value are shown live.
class VarioForm : public Form
{
public:
    static constexpr int32_t UpdateMs = 100;

    // Children, top to bottom.
    enum RowIndex : int
    {
        ModeRow,
        SwitchRow,
        SensorRow,
        DeadZoneRow,
        RangeRow,
        GapRow,
        ArrowRow,
        ValueRow,
        RowCount
    };

    VarioForm();
    ~VarioForm() override;

    bool handleEvent(int event, int repeat) override;
    bool update(int elapsedMs) override;
    int32_t updatePeriod() override;

    Selectbox* modeBox() const { return mode_; }
    Inputbox* switchBox() const { return switch_; }
    Buttonbox* enabledButton() const { return enabled_; }
    Selectbox* sensorBox() const { return sensor_; }
    Intbox* deadZoneBox(bool positive) const { return positive ? deadPositive_ : deadNegative_; }
    Intbox* minimumBox() const { return minimum_; }
    Intbox* centreBox() const { return centre_; }
    Intbox* maximumBox() const { return maximum_; }
    Intbox* valueBar() const { return bar_; }
    Lbel* readingLabel() const { return reading_; }
    const String& f1Legend() const { return f1Legend_; }
    int activeSetting() const { return active_; }

private:
    struct SensorRef
    {
        uint32_t id;
        uint8_t param;
    };
    // Which rows a mode shows.
    enum class Layout : int32_t
    {
        Unset = -1,
        Off,
        Sensor,
        SensorDisabled,
        Other
    };

    void buildSensorList();
    void buildRows();
    void refresh();
    void updateVisibility();
    void store(const FormComponent* changed);
    void onModeChanged();
    void onEnabledPressed();
    VarioSetting& setting();
    const SensorRef& selectedSensor() const;
    // The model's item of `ref`, or null; the caller holds the model's edit.
    struct Telemetry* itemOf(const SensorRef& ref);

    Model& model_;
    Vario& vario_;
    uint8_t active_ = 0;
    String f1Legend_;
    String luaText_;
    String unitText_;
    bool busy_ = true;
    Layout shownLayout_ = Layout::Unset;
    Vector<String*> sensorNames_;
    Vector<SensorRef> sensorRefs_;
    const String* modeNames_[4] = {};

    Selectbox* mode_ = nullptr;
    Inputbox* switch_ = nullptr;
    Buttonbox* enabled_ = nullptr;
    Selectbox* sensor_ = nullptr;
    Intbox* deadNegative_ = nullptr;
    Intbox* deadPositive_ = nullptr;
    Intbox* minimum_ = nullptr;
    Intbox* centre_ = nullptr;
    Intbox* maximum_ = nullptr;
    Lbel* units_[2] = {};
    Lbel* reading_ = nullptr;
    Intbox* bar_ = nullptr;
};
