/*
 * Edits one telemetry control of the running model and writes each change straight into it. The
 * constructor collects the sensor choices, builds the rows of both kinds and fills them through
 * load(). From then on a widget's handler calls store(), which copies the widgets into the
 * control, reloads the others with load() and lets refreshRows() show the rows that fit. The flags
 * loading_ and storing_ keep these steps from setting each other off again. Rows are picked by
 * child position, so the build order has to agree with RowIndex.
 */
#include "mainmenu/advprops/TelControlEditForm.h"

#include "graphics/BuiltinIcons.h"
#include "gui/FormHost.h"
#include "gui/Formatting.h"
#include "gui/Keys.h"
#include "gui/TelemetryItemList.h"
#include "gui/widgets/AdvPropsStyle.h"
#include "gui/widgets/Buttonbox.h"
#include "gui/widgets/Inputbox.h"
#include "gui/widgets/Intbox.h"
#include "gui/widgets/OptionSelector.h"
#include "gui/widgets/Row.h"
#include "gui/widgets/Selectbox.h"
#include "gui/widgets/Spacer.h"
#include "gui/widgets/Textbox.h"
#include "mainmenu/advprops/ItemEditorHead.h"
#include "model/record/Model.h"
#include "model/record/ModelEdit.h"
#include "model/system/Config.h"
#include "model/telemetry/TelemetryControlRuntime.h"
#include "platform/DeviceText.h"
#include "platform/Locale.h"

#include <algorithm>

using namespace adv_props;

namespace {

constexpr uint8_t HelpPage = 76;
// Shared, like UnitColumn, by the range row and the arrows row below it, so that the marks line up
// with the three boxes.
constexpr int16_t CaptionColumn = 96;
constexpr int16_t UnitColumn = 67;
constexpr int LimitChars = 5;
constexpr int HysteresisChars = 3;
constexpr int DelayChars = 4;
constexpr int SmoothingChars = 2;
constexpr int DefaultChars = 4;
constexpr int32_t DefaultLimit = 100;
constexpr int PercentWidth = 4;
constexpr uint8_t SwitchMargin = 5;
// The position is the stored compareMode, so reordering would change the meaning of stored
// controls. The list box is told to expect MaxCompareMode + 1 entries, and the array must have at
// least that many.
constexpr const char* ModeItems[] = {"X < ", "X > ", "X = "};

// The built-in receiver values: voltage in volts with two decimals and its
// range, the antenna bars, the link quality.
constexpr uint8_t VoltageDecimals = 2;
constexpr int32_t VoltageRange[] = {450, 600, 840};
constexpr int32_t AntennaRange[] = {0, 5, 9};
constexpr int32_t QualityRange[] = {0, 50, 100};

// The sensor choices of the receiver values: a text (when named), a suffix.
struct BuiltinSensor
{
    // When false, text is ignored and the suffix alone makes up the name, so the TextId in such an
    // entry is only a filler.
    bool named;
    TextId text;
    const char* suffix;
    // Compared with the control's param; together with sensor id 0 it identifies a value of the
    // receiver itself.
    uint8_t param;
};
constexpr BuiltinSensor BuiltinSensors[] = {
    {true, TextId::VoltageRx, " (Rx1)", ReceiverParamVoltage},
    {true, TextId::Antenna, " 1 & 2 (Rx1)", ReceiverParamAntenna},
    {false, TextId::Ellipsis, "Q (Rx1)", ReceiverParamQuality},
};

// A gap of a fixed width that does not stretch.
Spacer* fixedGap(int16_t width)
{
    auto* gap = new Spacer(width, -1);
    gap->flags = 0;
    return gap;
}

} // namespace

// The sensor choices are collected before load(), which searches them for the control's sensor. An
// index without a control leaves through the early return, before load() and refreshRows() would
// dereference it, and no widgets exist then.
TelControlEditForm::TelControlEditForm(int index) : model_(&appConfig().model), index_(index)
{
    Locale& texts = appLocale();
    softKeys[4].setText(SoftKey::TextKey, &texts.text(TextId::Ok));
    setTitle(&texts.text(TextId::TelemetryControls));
    helpPage = HelpPage;
    useBoxPanel(*this);
    typeItems_[0] = &texts.text(TextId::Switch);
    typeItems_[1] = &texts.text(TextId::Proportional);
    buildSensorChoices();
    {
        // Limited to this block, so the edit has ended when load() and refreshRows() open their
        // own.
        const ModelEdit read(*model_);
        const TelemetryControl* item = model_->telemetryControl(index_);
        if (!item)
            return;
        build(*item);
    }
    load(nullptr);
    refreshRows();
}

// The names are allocated with new while the choices are built and the vector holds bare pointers,
// so they have to be deleted one by one.
TelControlEditForm::~TelControlEditForm()
{
    for (String* name : sensorNames_)
        delete name;
}

// Fills sensors_ with what each choice stands for and sensorNames_ with its text. The empty choice
// goes in first, then the receiver values under item id 0, then whatever buildTelemetryItemList()
// adds for the model. load() relies on the empty choice being entry 0.
void TelControlEditForm::buildSensorChoices()
{
    Locale& texts = appLocale();
    addTelemetryChoice(sensorNames_, sensors_, new String(texts.text(TextId::Ellipsis)),
                       TimerTelemList::TypeEmpty, 0, 0);
    for (const BuiltinSensor& sensor : BuiltinSensors) {
        // The voltage entry, for example, becomes the translated text followed by " (Rx1)", while
        // the quality entry is just "Q (Rx1)".
        auto* name = new String();
        if (sensor.named)
            name->append(texts.text(sensor.text));
        name->append(sensor.suffix);
        addTelemetryChoice(sensorNames_, sensors_, name, TimerTelemList::TypeTelemetry, 0,
                           sensor.param);
    }
    buildTelemetryItemList(*model_, sensorNames_, sensors_, ListTelemetry | ListServoTelemetry);
}

// Creates a number box whose handler passes the box itself to store(), which is how store() and
// load() learn which widget the user is changing. The pointer is captured by value, because the
// local variable is gone by the time the handler runs.
Intbox* TelControlEditForm::intbox(int32_t min, int32_t max, int chars)
{
    auto* box = new Intbox(min, max, 0, 1, chars, nullptr, fontForRole(0));
    box->notifyHandler = [this, box] { store(box, false); };
    return box;
}

// Adds the rows in the order RowIndex counts on: after range at 6 and arrows at 7 a spacer takes
// 8, then come filtering at 9, condition at 10 and duration at 11. A row added or moved here needs
// new numbers there.
void TelControlEditForm::build(const TelemetryControl& item)
{
    buildTopRows(item);
    buildProportionalRows();
    buildSwitchRows();
    buildDefaultRow();
}

void TelControlEditForm::buildTopRows(const TelemetryControl& item)
{
    Locale& texts = appLocale();
    const int32_t font = fontForRole(0);
    // The label handler names its box as the source, so load() does not rewrite the text during
    // typing. The Enabled handler passes true instead, because store() flips that flag rather than
    // reading it from a widget.
    head.addTo(
        *this, item.shortLabel, item.label, [this] { store(head.labelBox, false); },
        [this] { store(head.enabledBox, true); });

    Row* sensorRow = new Row();
    sensorRow->addChild(label(texts.text(TextId::Sensor).c_str(), 1), -1);
    sensorRow->addChild(new Spacer(-1, -1), -1);
    sensorBox = new OptionSelector(&sensors_, &sensorNames_, fontForRole(1), true);
    sensorBox->notifyHandler = [this] { store(sensorBox, false); };
    sensorRow->addChild(sensorBox, -1);
    addChild(sensorRow);

    Row* typeRow = new Row();
    Lbel* typeCaption = label(texts.text(TextId::TypeOfControl).c_str(), 0);
    typeCaption->flags |= FlagStretch;
    typeRow->addChild(typeCaption, -1);
    // Entry 0 is the switch kind and entry 1 the proportional one; load() and store() use these
    // numbers directly.
    typeBox = new Selectbox(typeItems_, 2, font, true);
    typeBox->notifyHandler = [this] { store(typeBox, false); };
    typeRow->addChild(typeBox, -1);
    addChild(typeRow);
}

void TelControlEditForm::buildProportionalRows()
{
    Locale& texts = appLocale();
    // Fixed widths rather than fixed columns, so the two spacers share the
    // free width evenly and the centre box stands in the middle.
    Row* range = new Row();
    Lbel* caption = label(texts.text(TextId::Range).c_str(), 0);
    caption->width = CaptionColumn;
    range->addChild(caption, -1);
    for (int limit = 0; limit < LimitCount; ++limit) {
        if (limit > 0)
            range->addChild(new Spacer(-1, -1), -1);
        // Created in Limit order, so the index of a box is also the index into the arrays filled
        // by knownRange().
        limitBoxes[limit] = intbox(-LimitRange, LimitRange, LimitChars);
        limitBoxes[limit]->intFlags |= Intbox::NoMark;
        range->addChild(limitBoxes[limit], -1);
    }
    rangeUnit = label("", 0, 1);
    rangeUnit->width = UnitColumn;
    range->addChild(rangeUnit, -1);
    addChild(range);

    Row* arrows = new Row();
    // Nothing in this row can be set, so it gives up FlagEnabled.
    arrows->flags &= uint8_t(~FlagEnabled);
    arrows->addChild(fixedGap(CaptionColumn), -1);
    arrows->addChild(label("\xE2\x9D\xAE \xE2\x9D\xAE \xE2\x9D\xAE \xE2\x9D\xAE", 3), -1);
    Lbel* middle = label("\xE2\x9D\x98 \xE2\x9D\x99 \xE2\x9D\x98", 3);
    middle->setCentered(true);
    middle->flags |= FlagStretch;
    arrows->addChild(middle, -1);
    arrows->addChild(label("\xE2\x9D\xAF \xE2\x9D\xAF \xE2\x9D\xAF \xE2\x9D\xAF", 3, 1), -1);
    arrows->addChild(fixedGap(UnitColumn), -1);
    addChild(arrows);
    addChild(new Spacer(-1, int16_t(fontHeight(fontForRole(3)))));

    Row* filtering = new Row();
    Lbel* filteringCaption = label(texts.text(TextId::Filtering).c_str(), 0);
    filteringCaption->flags |= FlagStretch;
    filtering->addChild(filteringCaption, -1);
    filteringBox = intbox(0, TelemetryProportional::MaxSmoothing, SmoothingChars);
    filtering->addChild(filteringBox, -1);
    addChild(filtering);
}

void TelControlEditForm::buildSwitchRows()
{
    Locale& texts = appLocale();
    const int32_t font = fontForRole(0);
    Row* condition = new Row();
    condition->addChild(label(texts.text(TextId::Condition).c_str(), 0), -1);
    modeBox = new Selectbox(ModeItems, TelemetryTwoState::MaxCompareMode + 1, font, false);
    modeBox->notifyHandler = [this] { store(modeBox, false); };
    condition->addChild(modeBox, -1);
    valueBox = intbox(-LimitRange, LimitRange, LimitChars);
    valueBox->flags |= FlagStretch;
    condition->addChild(valueBox, -1);
    condition->addChild(label(",", 0, 0, 0), -1);
    Lbel* plusMinus = label("\xC2\xB1", 0, 1, 0);
    plusMinus->flags |= FlagStretch;
    condition->addChild(plusMinus, -1);
    hysteresisBox = intbox(-LimitRange, LimitRange, HysteresisChars);
    condition->addChild(hysteresisBox, -1);
    conditionUnit = label("", 0);
    condition->addChild(conditionUnit, -1);
    addChild(condition);

    Row* duration = new Row();
    Lbel* caption = label(texts.text(TextId::Duration).c_str(), 0);
    caption->flags |= FlagStretch;
    duration->addChild(caption, -1);
    delayBox = intbox(0, TelemetryTwoState::MaxDelay, DelayChars);
    // The delay is kept in tenths of a second: a stored 15 reads as 1.5 s.
    delayBox->setDecimals(1);
    delayBox->setUnitText(texts.text(TextId::S).c_str());
    duration->addChild(delayBox, -1);
    addChild(duration);
}

void TelControlEditForm::buildDefaultRow()
{
    Locale& texts = appLocale();
    Row* row = new Row();
    row->addChild(label(texts.text(TextId::Default).c_str(), 0), -1);
    defaultBox = intbox(-DefaultLimit, DefaultLimit, DefaultChars);
    defaultBox->setUnitText(texts.text(TextId::Percent).c_str());
    row->addChild(defaultBox, -1);
    liveLabel = label("", 3);
    row->addChild(liveLabel, -1);
    Lbel* caption = label(texts.text(TextId::Switch).c_str(), 0, 1, SwitchMargin);
    caption->flags |= FlagStretch;
    row->addChild(caption, -1);
    // Starts without a source; load() puts in the control's enableSwitch afterwards.
    switchBox = new Inputbox(nullptr, fontForRole(0));
    switchBox->notifyHandler = [this] { store(switchBox, false); };
    row->addChild(switchBox, -1);
    addChild(row);
}

// Looks up the usual limits of a sensor and writes them in Limit order. On false the array is
// untouched, so a caller that uses it regardless must pass it zeroed. Sensor id 0 means the
// receiver, whose param picks one of the constant tables; other ids are looked up by their low 16
// bits.
bool TelControlEditForm::knownRange(uint32_t sensorId, uint8_t param, int32_t range[LimitCount])
{
    if (sensorId == 0) {
        const int32_t* builtin = param == ReceiverParamVoltage   ? VoltageRange
                                 : param == ReceiverParamAntenna ? AntennaRange
                                 : param == ReceiverParamQuality ? QualityRange
                                                                 : nullptr;
        if (!builtin)
            return false;
        std::copy(builtin, builtin + LimitCount, range);
        return true;
    }
    const int type = knownSensorType(uint16_t(sensorId));
    // A negative type means that the sensor is not known. Param 0 must be turned away before param
    // - 1 is formed below, which would wrap to 255.
    if (param == 0 || type < 0)
        return false;
    const int32_t low =
        std::clamp(knownSensorMin(type, uint8_t(param - 1)), -KnownRangeLimit, KnownRangeLimit);
    const int32_t high =
        std::clamp(knownSensorMax(type, uint8_t(param - 1)), -KnownRangeLimit, KnownRangeLimit);
    range[LimitMin] = low;
    range[LimitMax] = high;
    // The centre is 0 when the limits have different signs, otherwise it is their middle: -50 and
    // 150 give 0, 20 and 80 give 50. Zero counts as not negative, so 0 and 100 give 50. The clamps
    // above also keep the sum far from overflow.
    range[LimitCentre] = (low < 0) != (high < 0) ? 0 : (low + high) / 2;
    return true;
}

void TelControlEditForm::setRangeBoxes(const int32_t range[LimitCount])
{
    for (int limit = 0; limit < LimitCount; ++limit)
        limitBoxes[limit]->setValue(range[limit], true);
}

// Works out the unit once and gives it to both the range row and the condition row, whichever is
// visible. A sensor that findTelemetry() does not find gets the ellipsis text in place of a unit.
void TelControlEditForm::showUnit(const TelemetryControl& item)
{
    unit_.clear();
    if (item.sensorId == 0) {
        if (item.param == ReceiverParamVoltage)
            unit_.assign(appLocale().text(TextId::V));
        else if (item.param == ReceiverParamAntenna)
            unit_.assign(" ");
        else if (item.param == ReceiverParamQuality)
            unit_.assign(appLocale().text(TextId::Percent));
    } else if (const Telemetry* sensor = model_->findTelemetry(item.sensorId, item.param)) {
        appendDeviceText(unit_, sensor->unit);
    } else {
        unit_.assign(appLocale().text(TextId::Ellipsis));
    }
    rangeUnit->text.assign(unit_);
    conditionUnit->text.assign(unit_);
}

// Runs under loading_, so that a handler set off by filling a widget returns from store() at once.
// The control must exist.
void TelControlEditForm::load(const FormComponent* source)
{
    loading_ = true;
    {
        const ModelEdit read(*model_);
        const TelemetryControl& item = *model_->telemetryControl(index_);
        const bool enabled = (item.flags & TelemetryControl::FlagEnabled) != 0;
        const bool proportional = (item.flags & TelemetryControl::FlagProportional) != 0;
        head.showEnabled(enabled);
        if (source != head.labelBox)
            head.labelBox->text.assign(item.label.c_str());
        typeBox->select(proportional ? 1 : 0);
        // The decimals change with the sensor, so all five value boxes take them from the control
        // at each load. The limits are put back after setDecimals() and before any value goes in.
        for (Intbox* box : {limitBoxes[0], limitBoxes[1], limitBoxes[2], valueBox, hysteresisBox}) {
            box->setDecimals(item.decimals);
            box->min = -LimitRange;
            box->max = LimitRange;
        }
        const auto show = [source](Intbox* box, int32_t value) {
            // The reload after a store() must not write over what the user is just entering.
            if (box != source)
                box->setValue(value, true);
        };
        if (proportional) {
            const TelemetryProportional& data = item.data.proportional;
            show(limitBoxes[LimitMin], data.lowerValue);
            show(limitBoxes[LimitCentre], data.middleValue);
            show(limitBoxes[LimitMax], data.upperValue);
            show(filteringBox, data.smoothing);
        } else {
            const TelemetryTwoState& data = item.data.twoState;
            modeBox->select(int(data.compareMode));
            show(valueBox, data.threshold);
            show(hysteresisBox, data.hysteresis);
            show(delayBox, data.delay);
            int32_t range[LimitCount] = {};
            // A switch control has no limits of its own, so at the first load the hidden range
            // boxes get the sensor's known range, or zeros if there is none. If the user then
            // picks the proportional kind, store() takes its limits from these boxes. Later loads
            // leave them alone.
            if (!loadedOnce_) {
                knownRange(item.sensorId, item.param, range);
                setRangeBoxes(range);
            }
        }
        show(defaultBox, item.defaultValue);
        if (source != switchBox)
            switchBox->source = item.enableSwitch;
        // Starts after the empty choice. If no entry matches, the selection stays as it was.
        for (int entry = 1; entry < sensors_.count(); ++entry) {
            const TimerTelemList& choice = sensors_[uint16_t(entry)];
            if (uint32_t(choice.itemId) == item.sensorId && choice.itemParam == item.param) {
                sensorBox->select(entry);
                break;
            }
        }
        showUnit(item);
    }
    loadedOnce_ = true;
    loading_ = false;
}

// Has to run before store() reads the range boxes: a proportional control then stores the limits
// set here in the same pass. The new decimals reach the boxes only in the load() that follows.
void TelControlEditForm::takeSensor(TelemetryControl& item, const TimerTelemList& entry)
{
    item.sensorId = uint32_t(entry.itemId);
    item.param = entry.itemParam;
    int32_t range[LimitCount] = {};
    const Telemetry* sensor =
        item.sensorId != 0 ? model_->findTelemetry(item.sensorId, item.param) : nullptr;
    if (item.sensorId == 0) {
        const bool voltage = item.param == ReceiverParamVoltage;
        item.decimals = voltage ? VoltageDecimals : 0;
        if (voltage)
            knownRange(0, item.param, range);
        setRangeBoxes(range);
    } else if (item.param != 0) {
        const int type = knownSensorType(uint16_t(item.sensorId));
        // A sensor found in the model supplies its own decimals. Failing that, the known sensor
        // types do, where params count from 1 and values from 0, and an unknown type gets 0.
        if (sensor)
            item.decimals = sensor->decimals;
        else
            item.decimals = type < 0 ? 0 : uint8_t(knownSensorDecimals(type, item.param - 1));
        if (knownRange(item.sensorId, item.param, range))
            setRangeBoxes(range);
    } else {
        item.decimals = sensor ? sensor->decimals : 0;
    }
}

// Copies the common widgets and those of the chosen kind, not just the one that changed; source
// only decides how the limits give way and what load() skips. The guard turns away nested calls,
// such as those that setRangeBoxes() might set off during a sensor change.
void TelControlEditForm::store(const FormComponent* source, bool enabledPressed)
{
    if (loading_ || storing_)
        return;
    storing_ = true;
    {
        ModelEdit edit(*model_);
        TelemetryControl& item = *model_->telemetryControl(index_);
        if (enabledPressed) {
            item.flags ^= TelemetryControl::FlagEnabled;
            edit.markChanged();
        }
        edit.set(item.label, head.labelBox->text);
        edit.set(item.defaultValue, defaultBox->value);
        if (storeSource(item.enableSwitch, switchBox->source))
            edit.markChanged();
        const int chosen = sensorBox->selected;
        // A negative selection means that nothing is chosen, and the control then keeps its
        // sensor.
        if (chosen >= 0 && chosen < sensors_.count()) {
            const TimerTelemList& entry = sensors_[uint16_t(chosen)];
            // Without this comparison every store would run takeSensor() and replace limits that
            // the user has typed.
            if (uint32_t(entry.itemId) != item.sensorId || entry.itemParam != item.param) {
                takeSensor(item, entry);
                edit.markChanged();
            }
        }
        const bool proportional = typeBox->selected == 1;
        // Derived from item.flags after the Enabled flip above, so that flip is kept.
        const uint8_t flags = proportional
                                  ? uint8_t(item.flags | TelemetryControl::FlagProportional)
                                  : uint8_t(item.flags & ~TelemetryControl::FlagProportional);
        edit.set(item.flags, flags);
        if (proportional) {
            int32_t low = limitBoxes[LimitMin]->value;
            int32_t centre = limitBoxes[LimitCentre]->value;
            int32_t high = limitBoxes[LimitMax]->value;
            // Keeps low <= centre <= high by moving the other two limits out of the way of the
            // changed one. From 0, 50, 100, a minimum of 70 gives 70, 70, 100, and a maximum of
            // -20 gives -20, -20, -20. In the first and last case the far limit is compared with
            // the centre already corrected, so the order of the two lines matters.
            if (source == limitBoxes[LimitMin]) {
                centre = std::max(centre, low);
                high = std::max(high, centre);
            } else if (source == limitBoxes[LimitCentre]) {
                low = std::min(low, centre);
                high = std::max(high, centre);
            } else if (source == limitBoxes[LimitMax]) {
                centre = std::min(centre, high);
                low = std::min(low, centre);
            }
            // Starts as a copy of the stored data, so members not set here keep their values and
            // the model is marked only if something differs.
            TelemetryProportional data = item.data.proportional;
            data.lowerValue = low;
            data.middleValue = centre;
            data.upperValue = high;
            data.smoothing = uint8_t(filteringBox->value);
            if (std::memcmp(&data, &item.data.proportional, sizeof data) != 0) {
                item.data.proportional = data;
                edit.markChanged();
            }
        } else {
            TelemetryTwoState data = item.data.twoState;
            // Without a selection the index would be negative; mode 0 is stored instead.
            data.compareMode = std::max(int(modeBox->selected), 0);
            data.hysteresis = hysteresisBox->value;
            data.threshold = valueBox->value;
            data.delay = uint8_t(delayBox->value);
            if (std::memcmp(&data, &item.data.twoState, sizeof data) != 0) {
                item.data.twoState = data;
                edit.markChanged();
            }
        }
    }
    // Shows what store() itself has altered, such as neighbouring limits, decimals and the unit.
    // storing_ stays set until this is finished.
    load(source);
    refreshRows();
    storing_ = false;
}

// Switches all children after the first with Enabled, then hides the rows of the other kind. The
// second loop must come last, as the first has just made those rows visible too. The closing
// update(0) refreshes the live value without waiting for the next period.
void TelControlEditForm::refreshRows()
{
    bool enabled;
    bool proportional;
    {
        const ModelEdit read(*model_);
        const TelemetryControl& item = *model_->telemetryControl(index_);
        enabled = (item.flags & TelemetryControl::FlagEnabled) != 0;
        proportional = (item.flags & TelemetryControl::FlagProportional) != 0;
    }
    for (int i = 1; i < childCount(); ++i)
        childAt(i)->setVisible(enabled);
    if (enabled) {
        for (int row : {RowCondition, RowDuration, RowRange, RowArrows, RowFiltering}) {
            const bool proportionalRow = row == RowRange || row == RowArrows || row == RowFiltering;
            childAt(row)->setVisible(proportionalRow == proportional);
        }
    }
    update(0);
}

bool TelControlEditForm::update(int)
{
    // Still null when the constructor found no control and build() never ran. The test has to come
    // before the control is dereferenced below.
    if (!head.enabledBox) {
        closeForm();
        return false;
    }
    const ModelEdit read(*model_);
    const TelemetryControl& item = *model_->telemetryControl(index_);
    if (!(item.flags & TelemetryControl::FlagEnabled))
        return false;
    liveLabel->text.assign("(");
    liveLabel->text.appendFixed(
        Model::valueToPercent(model_->runtime.telemetryControls[index_].output), 0, PercentWidth);
    liveLabel->text.append(")");
    return true;
}

bool TelControlEditForm::handleEvent(int event, int repeat)
{
    // KEY_5 belongs to the Ok text in softKeys[4]. Closing needs no saving, since store() has
    // written each change already.
    if (event == KEY_5 || event == KEY_ESC) {
        closeForm();
        return true;
    }
    return Form::handleEvent(event, repeat);
}
