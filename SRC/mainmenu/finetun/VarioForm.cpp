/*
 * Edits the vario settings of the model and shows the live level and sensor reading. The
 * constructor first collects the usable telemetry values, then builds the rows on that list, and
 * refresh() fills them from the setting numbered active_. Changes go through store(), which
 * corrects the range, writes the model and calls refresh() again, so the boxes show what was
 * really stored. busy_ stops the handlers from running into each other, and updateVisibility()
 * hides the rows that the chosen mode does not use. update() follows a change of the active
 * setting.
 */
#include "mainmenu/finetun/VarioForm.h"

#include "graphics/Font.h"
#include "gui/FormHost.h"
#include "gui/Formatting.h"
#include "gui/widgets/Buttonbox.h"
#include "gui/widgets/Inputbox.h"
#include "gui/widgets/Intbox.h"
#include "gui/widgets/Lbel.h"
#include "gui/widgets/Row.h"
#include "gui/widgets/Selectbox.h"
#include "gui/widgets/Spacer.h"
#include "mainmenu/finetun/FineTuningWidgets.h"
#include "model/record/ModelEdit.h"
#include "model/system/Config.h"
#include "platform/DeviceText.h"
#include "platform/Locale.h"

#include <algorithm>

namespace {

// Values end at the right edge of their rows, like the numbers.
constexpr bool ValuesRightAligned = true;

constexpr uint8_t HelpPage = 87;
constexpr uint8_t LabelPadding = 10;
constexpr int16_t DeadZoneTitleWidth = 202;
constexpr int16_t TitleWidth = 95;
constexpr int16_t UnitWidth = 67;
// Bounds the range and dead zone boxes and also the limits taken over from a known sensor.
constexpr int32_t ValueLimit = 30000;
constexpr int32_t ValueChars = 5;
constexpr int ReadingRole = 3;
constexpr int32_t LevelLimit = 100;
constexpr int ListRoom = 8;
constexpr uint8_t UnknownSensor = 255;
constexpr uint32_t DeviceIdMask = 0xFFFF;
constexpr int ModeCount = 4;
constexpr const char* LuaModeName = "Lua";
constexpr const char* SinkArrows = "❮ ❮ ❮ ❮";
constexpr const char* CentreMarks = "❘ ❙ ❘";
constexpr const char* ClimbArrows = "❯ ❯ ❯ ❯";

// The climb-rate parameters of the known sensors and their default range.
struct ClimbRate
{
    int type;
    uint8_t param;
    int32_t minimum;
    int32_t maximum;
    uint8_t decimals;
};
// Limits are whole numbers scaled by the decimals: -200 to 500 with 2 decimals is -2.00 to 5.00,
// and -100 to 100 with 1 decimal is -10.0 to 10.0. A type may appear with more than one parameter,
// so both are needed to find an entry.
constexpr ClimbRate ClimbRates[] = {
    {2, 1, -100, 100, 1},  {17, 8, -100, 100, 1}, {18, 6, -100, 100, 1},
    {20, 2, -200, 500, 2}, {21, 1, -200, 500, 2}, {21, 8, -200, 500, 2},
};

// The known sensor type of a sensor id, or UnknownSensor.
int sensorType(uint32_t id)
{
    // Id 0 belongs to the list's first entry, which stands for no sensor.
    if (id == 0)
        return UnknownSensor;
    // The lookup takes the lower 16 bits of the id. A negative result is turned into
    // UnknownSensor, so callers have one value to test.
    const int type = knownSensorType(static_cast<uint16_t>(id & DeviceIdMask));
    return type < 0 ? UnknownSensor : type;
}

// Returns null for a parameter that is not in the table; store() then falls back to the known
// sensor's own limits.
const ClimbRate* climbRate(int type, uint8_t param)
{
    for (const ClimbRate& rate : ClimbRates) {
        if (rate.type == type && rate.param == param)
            return &rate;
    }
    return nullptr;
}

Intbox* newValueBox(int32_t min, int32_t max, int32_t value)
{
    // The last-but-one arguments give a step of 1 and room for five characters.
    Intbox* box = new Intbox(min, max, value, 1, ValueChars, nullptr, fontForRole(0));
    box->intFlags |= Intbox::NoMark;
    return box;
}

// `component` kept at `width` pixels. Rows share out their free width as if
// a fixed column were not there, so fixed widths are given as the
// component's own.
template <class Component> Component* fixedWidth(Component* component, int16_t width)
{
    component->width = width;
    component->flags &= ~FormComponent::FlagStretch;
    return component;
}

Lbel* newUnitLabel()
{
    // Starts with the placeholder text; updateVisibility() puts the sensor's unit in its place.
    return fixedWidth(newLabel(TextId::Ellipsis, 1, LabelPadding, 0, false), UnitWidth);
}

} // namespace

VarioForm::VarioForm()
    : model_(appConfig().model), vario_(appConfig().model.vario), luaText_(LuaModeName),
      unitText_(appLocale().text(TextId::Ellipsis)), sensorNames_(), sensorRefs_()
{
    active_ = static_cast<uint8_t>(vario_.activeSetting());
    softKeys[0].setText(SoftKey::TextKey, &f1Legend_);
    softKeys[4].setText(SoftKey::TextKey, &appLocale().text(TextId::Ok));
    helpPage = HelpPage;
    setTitle(&appLocale().text(TextId::Vario));
    setPanelStyle(*this);
    // Must come before buildRows(), which passes the first name and the count to the selection
    // box.
    buildSensorList();
    // The list is empty only when even the entry for no sensor could not be added. The rows are
    // not built then, as they need at least one name.
    if (sensorNames_.isEmpty()) {
        closeForm();
        return;
    }
    buildRows();
    refresh();
}

VarioForm::~VarioForm()
{
    // The list holds plain pointers to strings made in buildSensorList(), so they are released
    // here.
    for (String* name : sensorNames_)
        delete name;
}

// Fills two lists in step: the name at an index belongs to the sensor reference at the same index.
// Entry 0 means no sensor and has id 0. If memory runs out later on, the entries added so far stay
// usable.
void VarioForm::buildSensorList()
{
    sensorNames_ = Vector<String*>(ListRoom);
    sensorRefs_ = Vector<SensorRef>(ListRoom);
    String* none = new String(unitText_);
    if (sensorNames_.append(none) != 0 || sensorRefs_.append({0, 0}) != 0) {
        delete none;
        sensorNames_.clear();
        return;
    }
    const ModelEdit read(model_);
    for (int i = 0; const Telemetry* item = model_.telemetry(i); ++i) {
        // Dates and positions are no plain numbers to compare with a range. Leaving out parameter
        // 0 also matters to store(), which uses param - 1 as an index for the known sensors.
        if (item->param == 0 || item->dataType == Telemetry::TypeDateTime ||
            item->dataType == Telemetry::TypeGps)
            continue;
        auto* name = new String();
        appendDeviceText(*name, item->label);
        name->append(" [");
        appendDeviceText(*name, item->unit);
        name->append("]");
        if (sensorNames_.append(name) != 0) {
            delete name;
            break;
        }
        if (sensorRefs_.append({item->sensorId, item->param}) != 0) {
            // The name is already in its list but its reference is not, so it is taken out again
            // to keep the two lists equally long, and only then deleted.
            sensorNames_.removeAt(static_cast<uint16_t>(sensorNames_.count() - 1));
            delete name;
            break;
        }
    }
}

void VarioForm::buildRows()
{
    const int32_t font = fontForRole(0);
    // The order must follow the numbers of varioMode, because refresh() selects an entry by that
    // number and store() writes the selected index back.
    modeNames_[0] = &appLocale().text(TextId::Off);
    modeNames_[1] = &appLocale().text(TextId::ObAlvekAlarm);
    modeNames_[2] = &appLocale().text(TextId::TqValue);
    modeNames_[3] = &luaText_;

    // updateVisibility() finds the rows by their index among the children, so the order in which
    // they are added here has to agree with the row constants.
    Row* modeRow = new Row();
    modeRow->addChild(newLabel(TextId::Mode, 0, LabelPadding, 0, true));
    mode_ = new Selectbox(modeNames_, ModeCount, font, ValuesRightAligned);
    mode_->opensList = 1;
    mode_->notifyHandler = [this] { onModeChanged(); };
    modeRow->addChild(mode_);
    addChild(modeRow);

    Row* switchRow = new Row();
    switchRow->addChild(newLabel(TextId::Switch, 0, LabelPadding, 0, false));
    switch_ = new Inputbox(nullptr, font);
    // The changed widget is passed along because store() treats the three range boxes differently
    // from the rest.
    switch_->notifyHandler = [this] { store(switch_); };
    switchRow->addChild(switch_);
    switchRow->addChild(new Spacer(-1, -1));
    switchRow->addChild(newLabel(TextId::Enabled, 1, LabelPadding, 0, false));
    enabled_ = newIconButton(checkIcon(false));
    onPress(*enabled_, [this] { onEnabledPressed(); });
    switchRow->addChild(enabled_);
    addChild(switchRow);

    Row* sensorRow = new Row();
    sensorRow->addChild(newLabel(TextId::TqParameter, 0, LabelPadding, 0, false));
    sensor_ = new Selectbox(&sensorNames_[0], sensorNames_.count(), font, ValuesRightAligned);
    sensor_->opensList = 1;
    sensor_->flags |= FormComponent::FlagStretch;
    sensor_->notifyHandler = [this] { store(sensor_); };
    sensorRow->addChild(sensor_);
    addChild(sensorRow);

    Row* deadZoneRow = new Row();
    deadZoneRow->addChild(
        fixedWidth(newLabel(TextId::DeadZone, 0, LabelPadding, 0, false), DeadZoneTitleWidth));
    // The negative side cannot go above 0 nor the positive side below it, so the dead zone always
    // includes 0.
    deadNegative_ = newValueBox(-ValueLimit, 0, -1);
    deadZoneRow->addChild(deadNegative_);
    deadZoneRow->addChild(new Spacer(-1, -1));
    deadPositive_ = newValueBox(0, ValueLimit, 1);
    deadZoneRow->addChild(deadPositive_);
    units_[0] = newUnitLabel();
    deadZoneRow->addChild(units_[0]);
    addChild(deadZoneRow);

    Row* rangeRow = new Row();
    rangeRow->addChild(fixedWidth(newLabel(TextId::Range, 0, LabelPadding, 0, false), TitleWidth));
    minimum_ = newValueBox(-ValueLimit, ValueLimit, -10);
    rangeRow->addChild(minimum_);
    rangeRow->addChild(new Spacer(-1, -1));
    centre_ = newValueBox(-ValueLimit, ValueLimit, 0);
    rangeRow->addChild(centre_);
    rangeRow->addChild(new Spacer(-1, -1));
    maximum_ = newValueBox(-ValueLimit, ValueLimit, 10);
    rangeRow->addChild(maximum_);
    units_[1] = newUnitLabel();
    rangeRow->addChild(units_[1]);
    addChild(rangeRow);
    // The pointer is captured by value, so each handler passes on its own box.
    for (Intbox* box : {deadNegative_, deadPositive_, minimum_, centre_, maximum_})
        box->notifyHandler = [this, box] { store(box); };

    addChild(new Spacer(-1, static_cast<int16_t>(fontHeight(font) / 2)));

    Row* arrows = newDisabledRow();
    // The spacers repeat the widths of the title and unit columns, which lines the arrows and the
    // bar up with the range boxes above.
    arrows->addChild(fixedWidth(new Spacer(TitleWidth, -1), TitleWidth));
    arrows->addChild(newLabel(SinkArrows, 0, LabelPadding, ReadingRole, false));
    Lbel* centre = newLabel(CentreMarks, 0, 0, ReadingRole, true);
    centre->setCentered(true);
    arrows->addChild(centre);
    arrows->addChild(newLabel(ClimbArrows, 1, LabelPadding, ReadingRole, false));
    arrows->addChild(fixedWidth(new Spacer(UnitWidth, -1), UnitWidth));
    addChild(arrows);

    Row* valueRow = newDisabledRow();
    reading_ = newLabel("", 0, LabelPadding, ReadingRole, false);
    valueRow->addChild(fixedWidth(reading_, TitleWidth));
    // An Intbox used purely as a display: it gets no handler, and update() sets its value. Its
    // level runs from -100 to 100 around a centred zero.
    bar_ = new Intbox(-LevelLimit, LevelLimit, 0, 1, 0, &unitText_, font);
    bar_->intFlags = Intbox::ShowBar | Intbox::CentredBar | Intbox::NoMark;
    // Assigned and not or-ed, so that the flags set by the constructor are dropped.
    bar_->flags = FormComponent::FlagStretch;
    valueRow->addChild(bar_);
    valueRow->addChild(fixedWidth(new Spacer(UnitWidth, -1), UnitWidth));
    addChild(valueRow);
}

VarioSetting& VarioForm::setting()
{
    // Uses the setting shown on the screen, which may differ from the one now active until the
    // next update().
    return vario_.setting(active_);
}

const VarioForm::SensorRef& VarioForm::selectedSensor() const
{
    // A selection outside the list is pulled to its nearest end, so a negative one yields the
    // entry for no sensor. The list has at least one entry once the rows exist.
    const int index = std::clamp<int>(sensor_->selected, 0, sensorRefs_.count() - 1);
    return sensorRefs_[static_cast<uint16_t>(index)];
}

Telemetry* VarioForm::itemOf(const SensorRef& ref)
{
    return ref.id == 0 ? nullptr : model_.findTelemetry(ref.id, ref.param);
}

void VarioForm::refresh()
{
    // Filling the widgets must not start store(), which would write a mix of old and new values.
    busy_ = true;
    {
        const ModelEdit read(model_);
        const VarioSetting& s = setting();
        mode_->select(vario_.varioMode);
        switch_->source = vario_.settingSwitch;
        // Entry 0 is selected first, so a stored sensor that is missing from the list shows as no
        // sensor.
        sensor_->select(0);
        for (uint16_t i = 0; i < sensorRefs_.count(); ++i) {
            if (sensorRefs_[i].id == s.sensorId && sensorRefs_[i].param == s.sensorParam) {
                sensor_->select(i);
                break;
            }
        }
        enabled_->icon = &checkIcon(s.enabled == 1);
        // Copied out: the record is packed.
        const struct
        {
            Intbox* box;
            int32_t value;
        } values[] = {{deadPositive_, s.deadZonePositive},
                      {deadNegative_, s.deadZoneNegative},
                      {minimum_, s.minimum},
                      {centre_, s.center},
                      {maximum_, s.maximum}};
        for (const auto& [box, value] : values) {
            // All five boxes take the decimals of the setting, so the dead zone and the range are
            // shown on the same scale.
            box->setDecimals(s.settingDecimals);
            box->setValue(value, true);
        }
        bar_->setValue(vario_.value(model_, nullptr, true, nullptr, 0, nullptr), true);
    }
    busy_ = false;
    // Runs after the widgets are filled because it reads the mode, the sensor and the enabled icon
    // from them.
    updateVisibility();
}

void VarioForm::updateVisibility()
{
    const int mode = mode_->selected;
    Layout layout = Layout::Other;
    if (mode == Vario::ModeOff)
        layout = Layout::Off;
    else if (mode == Vario::ModeSensor)
        layout = enabled_->icon == &checkIcon(true) ? Layout::Sensor : Layout::SensorDisabled;

    // In sensor mode the legend shows the setting's number counted from 1, so index 1 reads "2)";
    // in the other modes it is a dash.
    f1Legend_.assign("-");
    if (mode == Vario::ModeSensor) {
        f1Legend_.assign("");
        f1Legend_.appendFixed(active_ + 1, 0);
        f1Legend_.append(")");
    }
    // Done before the early return below, because another sensor can bring a new unit while the
    // layout stays the same.
    if (layout == Layout::Sensor) {
        const ModelEdit read(model_);
        const Telemetry* item = itemOf(selectedSensor());
        for (Lbel* unit : units_) {
            // A missing item or an empty unit falls back to the placeholder, so the unit of the
            // previous sensor does not remain.
            if (item && item->unit[0])
                assignDeviceText(unit->text, item->unit);
            else
                unit->text.assign(unitText_);
        }
    }
    if (layout == shownLayout_)
        return;
    shownLayout_ = layout;
    // Starts at the switch row, so the mode row is left alone and the user can always choose
    // another mode.
    for (int row = SwitchRow; row < RowCount; ++row) {
        bool shown = false;
        switch (layout) {
        case Layout::Sensor:
            shown = true;
            break;
        case Layout::SensorDisabled:
            shown = row == SwitchRow;
            break;
        case Layout::Other:
            // These modes have no sensor settings: the switch row stays, and so do the rows from
            // the gap on, with the arrows and the level bar.
            shown = row == SwitchRow || row >= GapRow;
            break;
        // With the mode off, shown stays false and every row in the loop is hidden.
        default:
            break;
        }
        childAt(row)->setVisible(shown);
    }
}

// Writes all widgets to the model, not just the changed one. With an unchanged sensor the range
// boxes are taken over; with a new sensor they are ignored and a default range is set, since
// numbers on the old scale would mean nothing.
void VarioForm::store(const FormComponent* changed)
{
    if (busy_)
        return;
    busy_ = true;
    {
        ModelEdit edit(model_);
        // A selection below ModeOff is stored as ModeOff.
        vario_.varioMode = std::max<int32_t>(mode_->selected, Vario::ModeOff);
        vario_.settingSwitch = switch_->source;
        const SensorRef e = selectedSensor();
        const int t = sensorType(e.id);
        VarioSetting& s = setting();
        // The decimals come from the telemetry item if the model has it, otherwise from the known
        // sensor, whose parameters are counted from 0 here, and are 0 for an unknown one.
        if (const Telemetry* item = itemOf(e))
            s.settingDecimals = item->decimals;
        else
            s.settingDecimals =
                t == UnknownSensor ? 0 : static_cast<uint8_t>(knownSensorDecimals(t, e.param - 1));
        if (s.sensorId == e.id && s.sensorParam == e.param) {
            int32_t a = minimum_->value;
            int32_t c = centre_->value;
            int32_t x = maximum_->value;
            // Keeps minimum <= centre <= maximum by moving the neighbours of the box just changed.
            // From -10, 0, 10, a new minimum of 20 gives 20, 20, 20, a new centre of -15 gives
            // -15, -15, 10, and a new maximum of -5 gives -10, -5, -5.
            if (changed == minimum_) {
                c = std::max(c, a);
                x = std::max(x, c);
            } else if (changed == centre_) {
                a = std::min(a, c);
                x = std::max(x, c);
            } else if (changed == maximum_) {
                c = std::min(c, x);
                a = std::min(a, c);
            }
            s.minimum = a;
            s.center = c;
            s.maximum = x;
        } else {
            s.sensorId = e.id;
            s.sensorParam = e.param;
            s.center = 0;
            if (t == UnknownSensor) {
                s.minimum = -LevelLimit;
                s.maximum = LevelLimit;
            } else if (const ClimbRate* rate = climbRate(t, e.param)) {
                // The limits in the table are scaled for the table's own decimals, so these
                // replace the decimals chosen above.
                s.minimum = rate->minimum;
                s.maximum = rate->maximum;
                s.settingDecimals = rate->decimals;
            } else {
                const uint8_t p = static_cast<uint8_t>(e.param - 1);
                // Clamped to what the range boxes can show.
                s.minimum = std::clamp(knownSensorMin(t, p), -ValueLimit, ValueLimit);
                s.maximum = std::clamp(knownSensorMax(t, p), -ValueLimit, ValueLimit);
                // Moves the centre to the middle unless the range runs from below 0 to 0 or more,
                // where it stays 0. A range of 10 to 50 gets 30, and 0 to 100 gets 50, as neither
                // end is negative.
                if ((s.minimum < 0) == (s.maximum < 0))
                    s.center = (s.minimum + s.maximum) / 2;
            }
        }
        // The dead zone is taken from its boxes in both cases, so it survives a change of sensor.
        s.deadZonePositive = deadPositive_->value;
        s.deadZoneNegative = deadNegative_->value;
        edit.markChanged();
    }
    busy_ = false;
    // Brings the corrected range and the new decimals back into the boxes; busy_ is cleared and
    // the ModelEdit has ended by then.
    refresh();
}

void VarioForm::onModeChanged()
{
    if (busy_)
        return;
    busy_ = true;
    {
        ModelEdit edit(model_);
        VarioSetting& s = setting();
        // On entering sensor mode without a sensor, the first climb rate in the list is chosen. A
        // sensor that is already set is left as it is.
        if (mode_->selected == Vario::ModeSensor && s.sensorId == 0) {
            for (uint16_t i = 0; i < sensorRefs_.count(); ++i) {
                const SensorRef& ref = sensorRefs_[i];
                // The entry for no sensor has no item and is passed over, as is any value that is
                // not in the climb rate table.
                const ClimbRate* rate =
                    itemOf(ref) ? climbRate(sensorType(ref.id), ref.param) : nullptr;
                if (!rate)
                    continue;
                // The boxes and the stored sensor are both set here, so that store() below finds
                // the sensor unchanged and takes the range from the boxes.
                minimum_->setValue(rate->minimum, true);
                maximum_->setValue(rate->maximum, true);
                centre_->setValue(0, true);
                sensor_->select(i);
                deadPositive_->setValue(1, true);
                deadNegative_->setValue(-1, true);
                s.settingDecimals = 1;
                s.sensorId = ref.id;
                s.sensorParam = ref.param;
                edit.markChanged();
                break;
            }
        }
    }
    // Has to be cleared first, or store() would return without writing the mode.
    busy_ = false;
    store(mode_);
}

void VarioForm::onEnabledPressed()
{
    if (busy_)
        return;
    busy_ = true;
    {
        ModelEdit edit(model_);
        VarioSetting& s = setting();
        // Any value other than 0 becomes 0, so the stored field ends up as 0 or 1.
        s.enabled = s.enabled ? 0 : 1;
        edit.markChanged();
        enabled_->icon = &checkIcon(s.enabled == 1);
    }
    busy_ = false;
    // Enabling changes only which rows are visible, so the boxes need no new values.
    updateVisibility();
}

bool VarioForm::handleEvent(int event, int repeat)
{
    return Form::handleEvent(event, repeat) || closeOnOkOrEsc(event);
}

bool VarioForm::update(int)
{
    // The active setting can change while the screen is open. The boxes are then loaded again, so
    // that later edits go to the setting now shown.
    if (vario_.activeSetting() != active_) {
        active_ = static_cast<uint8_t>(vario_.activeSetting());
        refresh();
    }
    const ModelEdit read(model_);
    const int16_t level = vario_.value(model_, nullptr, true, nullptr, 0, nullptr);
    // Cleared at each update, so the reading is blank outside sensor mode or when the model lacks
    // the stored sensor.
    reading_->text.assign("");
    const Telemetry* item = vario_.varioMode == Vario::ModeSensor
                                ? itemOf({setting().sensorId, setting().sensorParam})
                                : nullptr;
    if (item) {
        // Formatted with the telemetry item's own decimals, because the live value is on its scale
        // and not on that of the setting.
        reading_->text.appendFixed(model_.telemetryRuntime(*item).value, item->decimals,
                                   ValueChars);
        appendDeviceText(reading_->text, item->unit);
    }
    bar_->setValue(level, true);
    return true;
}

int32_t VarioForm::updatePeriod()
{
    return UpdateMs;
}
