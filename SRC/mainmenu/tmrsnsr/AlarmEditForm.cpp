/*
 * Edits one alarm of the current model, found by its list index, through rows of widgets. The
 * constructor gathers files and sensor choices, build() makes the widgets from the record, and
 * their handlers write changes back at once: the boxes through store(), the on/off buttons through
 * toggleState(), toggleThrottleIdle() and stepRepeat(). Each of these looks the alarm up again
 * under a ModelEdit, and update() closes the form when the alarm is gone. While editing_ is set,
 * these handlers leave the record alone, so the form can fill its own widgets.
 */
#include "mainmenu/tmrsnsr/AlarmEditForm.h"

#include "graphics/BuiltinIcons.h"
#include "gui/FormHost.h"
#include "gui/Keys.h"
#include "gui/TelemetryItemList.h"
#include "gui/dialogs/YesNoQuestion.h"
#include "gui/widgets/AdvPropsStyle.h"
#include "gui/widgets/AudioFilebox.h"
#include "gui/widgets/Buttonbox.h"
#include "gui/widgets/Inputbox.h"
#include "gui/widgets/Intbox.h"
#include "gui/widgets/Lbel.h"
#include "gui/widgets/OptionSelector.h"
#include "gui/widgets/Row.h"
#include "gui/widgets/Selectbox.h"
#include "mainmenu/tmrsnsr/AlarmTexts.h"
#include "mainmenu/tmrsnsr/TimerAlarmParts.h"
#include "model/record/Model.h"
#include "model/record/ModelEdit.h"
#include "model/record/ServoTelemetry.h"
#include "model/system/Config.h"
#include "platform/DeviceText.h"
#include "platform/Locale.h"

#include <iterator>

using namespace adv_props;

namespace {

constexpr uint8_t HelpPage = 6;
constexpr int HeadRole = 1;
constexpr int ValueRole = 3;
constexpr int ThresholdChars = 3;
constexpr int32_t VoltageStep = 10;
constexpr uint8_t ServoTelemetryKind = 3;
constexpr uint8_t RepeatModes = 3;
constexpr uint8_t RepeatThreeTimes = 2;
constexpr int16_t RuleHeight = 1;

// Kinds 2 (telemetry) and 3 (servo telemetry) count as the same sensor kind.
bool sameKind(uint8_t a, uint8_t b)
{
    // A record of kind 2 therefore matches a list entry of kind 3 and the reverse, while other
    // kinds must be equal: (2, 3) is true, (1, 2) is false.
    const auto sensorKind = [](uint8_t k) {
        return k == AlarmSound::TypeBusSensor || k == ServoTelemetryKind;
    };
    return a == b || (sensorKind(a) && sensorKind(b));
}

// The rows the receiver-voltage alarm never shows.
bool hiddenForReceiverVoltage(int row)
{
    return row == AlarmEditForm::ValueRow || row == AlarmEditForm::SwitchRow ||
           row == AlarmEditForm::RepeatRow || row == AlarmEditForm::PreflightRow;
}

// For rows that only show something, the separator and the current value.
Row* disabledRow()
{
    Row* row = new Row();
    row->flags &= uint8_t(~FormComponent::FlagEnabled);
    return row;
}

} // namespace

AlarmEditForm::AlarmEditForm(ListItemIndex index) : model_(&appConfig().model), index_(index)
{
    Locale& texts = appLocale();
    setTitle(&texts.text(TextId::Alarm));
    helpPage = HelpPage;
    softKeys[0].setIcon(SoftKey::IconKey, &builtinIcon(BuiltinIcon::Play));
    softKeys[1].setIcon(SoftKey::IconKey, &builtinIcon(BuiltinIcon::Stop));
    softKeys[4].setText(SoftKey::TextKey, &texts.text(TextId::Ok));
    useBoxPanel(*this);
    for (size_t i = 0; i < std::size(alarm_texts::VibrationTexts); ++i)
        vibrationItems_[i] = &texts.text(alarm_texts::VibrationTexts[i]);

    // Both lists must be ready before build(), which makes fileBox from files_ and sensorBox from
    // the sensor lists.
    files_.rebuild();
    buildSensorChoices();
    {
        ModelEdit read(*model_);
        AlarmSound* alarm = model_->alarm(index_);
        // Without an alarm no widgets are built; the first update() finds the same and closes the
        // form.
        if (!alarm)
            return;
        receiverVoltage_ = alarm->watchesReceiverVoltage();
        // This alarm takes its decimals from a constant, not from a telemetry item. They are set
        // before build() and setUpThreshold() use the record.
        if (receiverVoltage_)
            alarm->decimals = alarm_texts::ReceiverVoltageDecimals;
        build(*alarm);
        showRows(alarm->hasState(AlarmSound::StateActive));
    }
    // showRows() hides the separator along with the rest for an inactive alarm, so it is shown
    // again here.
    rows[RuleRow]->setVisible(true);
    setUpThreshold();
    refreshValue();
    // Cleared last, when all widgets exist, because store() reads most of them without a null
    // test.
    editing_ = false;
}

AlarmEditForm::~AlarmEditForm()
{
    for (String* name : sensorNames_)
        delete name;
}

void AlarmEditForm::buildSensorChoices()
{
    buildTelemetryItemList(*model_, sensorNames_, sensors_,
                           ListNone | ListTelemetry | ListServoTelemetry);
}

int AlarmEditForm::sensorChoiceOf(const AlarmSound& alarm) const
{
    // Id, parameter and kind must all agree. When the alarm's sensor is not in the list the result
    // is entry 0, which setUpThreshold() treats as no sensor.
    for (int i = 0; i < sensors_.count(); ++i) {
        const TimerTelemList& entry = sensorEntry(i);
        if (uint32_t(entry.itemId) == alarm.sensorId && entry.itemParam == alarm.sensorParam &&
            sameKind(entry.type(), alarm.sensorType()))
            return i;
    }
    return 0;
}

void AlarmEditForm::addRow(RowIndex index, Row* row)
{
    // The array lets showRows() reach a row by its RowIndex; the child list makes it part of the
    // form.
    rows[index] = row;
    addChild(row);
}

Buttonbox* AlarmEditForm::addButtonRow(RowIndex index, TextId caption, bool on,
                                       FormComponent* beforeButton)
{
    Row* row = new Row();
    Lbel* text = label(appLocale().text(caption).c_str(), 0);
    text->flags |= FlagStretch;
    row->addChild(text, -1);
    // Goes between caption and button, as the 3x label of the repeat row does. The caller sets the
    // button's handler on the returned pointer.
    if (beforeButton)
        row->addChild(beforeButton, -1);
    Buttonbox* button = timer_alarm::newOnOffButton(on, fontForRole(0));
    row->addChild(button, -1);
    addRow(index, row);
    return button;
}

// Makes every row, even those the receiver-voltage alarm hides, because showRows() walks the rows
// and store() reads switchBox without a null test.
void AlarmEditForm::build(const AlarmSound& alarm)
{
    Locale& texts = appLocale();
    const int32_t font = fontForRole(0);

    Row* sensor = new Row();
    sensor->addChild(label(texts.text(TextId::Sensor).c_str(), HeadRole), -1);
    // A fixed caption replaces the selector, so sensorBox is not created for this alarm and other
    // methods test it before use.
    if (receiverVoltage_) {
        Lbel* fixed = label(texts.text(TextId::VoltageRx).c_str(), HeadRole, 1);
        fixed->flags |= FlagStretch;
        sensor->addChild(fixed, -1);
    } else {
        sensorBox = new OptionSelector(&sensors_, &sensorNames_, fontForRole(HeadRole), true);
        sensorBox->select(sensorChoiceOf(alarm));
        sensorBox->flags |= FlagStretch;
        sensorBox->notifyHandler = [this] { store(); };
        sensor->addChild(sensorBox, -1);
    }
    addRow(SensorRow, sensor);

    enabledButton =
        addButtonRow(EnabledRow, TextId::Enabled, alarm.hasState(AlarmSound::StateActive));
    enabledButton->notifyHandler = [this] { toggleState(*enabledButton, AlarmSound::StateActive); };

    Row* rule = disabledRow();
    Frame* line = separatorLine();
    line->height = RuleHeight;
    line->flags |= FlagStretch;
    rule->addChild(line, -1);
    addRow(RuleRow, rule);

    Row* condition = new Row();
    Lbel* caption = label(texts.text(TextId::Condition).c_str(), 0);
    caption->flags |= FlagStretch;
    condition->addChild(caption, -1);
    conditionBox = new Selectbox(alarm_texts::ConditionTexts,
                                 int(std::size(alarm_texts::ConditionTexts)), font, true);
    // Index 1 stands for the greater-than bit and index 0 for its absence; store() maps it back
    // the same way.
    conditionBox->select(alarm.hasSetup(AlarmSound::SetupGreater) ? 1 : 0);
    conditionBox->notifyHandler = [this] { store(); };
    if (receiverVoltage_) {
        // The condition is not selectable for the receiver voltage. store() skips this box then,
        // so the greater-than bit in the record stays as it is.
        conditionBox->select(0);
        conditionBox->setVisible(false);
        conditionBox->flags &= uint8_t(~FlagEnabled);
    }
    condition->addChild(conditionBox, -1);
    thresholdBox = new Intbox(-ThresholdLimit, ThresholdLimit, alarm.threshold, 1, ThresholdChars,
                              nullptr, font);
    if (receiverVoltage_)
        thresholdBox->setDecimals(alarm_texts::ReceiverVoltageDecimals);
    thresholdBox->notifyHandler = [this] { store(); };
    condition->addChild(thresholdBox, -1);
    addRow(ConditionRow, condition);

    Row* value = disabledRow();
    // Starts empty; refreshValue() writes the text, first at the end of the constructor and then
    // with each update().
    valueLabel = label("", ValueRole, 1);
    valueLabel->flags |= FlagStretch;
    value->addChild(valueLabel, -1);
    addRow(ValueRow, value);

    Row* file = new Row();
    file->addChild(label(texts.text(TextId::File).c_str(), 0), -1);
    fileBox = files_.newBox(alarm.file, font);
    fileBox->flags |= FlagStretch;
    fileBox->notifyHandler = [this] { store(); };
    file->addChild(fileBox, -1);
    addRow(FileRow, file);

    Row* activation = new Row();
    Lbel* switchCaption = label(texts.text(TextId::ActivationSwitch).c_str(), 0);
    switchCaption->flags |= FlagStretch;
    activation->addChild(switchCaption, -1);
    switchBox = new Inputbox(&alarm.alarmSwitch, font);
    switchBox->notifyHandler = [this] { store(); };
    activation->addChild(switchBox, -1);
    addRow(SwitchRow, activation);

    // Made before its row because addButtonRow() has to insert it ahead of the button. Only repeat
    // mode 2 shows it.
    threeTimesLabel = label("3x", HeadRole, 1);
    threeTimesLabel->setVisible(alarm.repeatMode() == RepeatThreeTimes);
    repeatButton =
        addButtonRow(RepeatRow, TextId::Repeat, alarm.repeatMode() != 0, threeTimesLabel);
    repeatButton->notifyHandler = [this] { stepRepeat(); };

    voiceButton = addButtonRow(VoiceRow, TextId::AnnounceCurrentValue,
                               alarm.hasState(AlarmSound::StateVoice));
    voiceButton->notifyHandler = [this] { toggleState(*voiceButton, AlarmSound::StateVoice); };
    throttleIdleButton = addButtonRow(ThrottleIdleRow, TextId::SetThrotleIdle,
                                      alarm.hasSetup(AlarmSound::SetupThrottleIdle));
    throttleIdleButton->notifyHandler = [this] { toggleThrottleIdle(); };
    preflightButton = addButtonRow(PreflightRow, TextId::UseOnlyDuringPreflight,
                                   alarm.hasState(AlarmSound::StatePreflight));
    preflightButton->notifyHandler = [this] {
        toggleState(*preflightButton, AlarmSound::StatePreflight);
    };

    Row* vibration = new Row();
    Lbel* vibrationCaption = label(texts.text(TextId::VibrationAlarm).c_str(), 0);
    vibrationCaption->flags |= FlagStretch;
    vibration->addChild(vibrationCaption, -1);
    vibrationBox = new ValueSelectbox(vibrationItems_, int(std::size(vibrationItems_)), font, true);
    // The record holds the vibration value, not a position in the list, so selectValue() and
    // selectedValue() are used as a pair.
    vibrationBox->selectValue(alarm.vibration);
    vibrationBox->notifyHandler = [this] { store(); };
    vibration->addChild(vibrationBox, -1);
    addRow(VibrationRow, vibration);
}

void AlarmEditForm::showRows(bool active)
{
    // Starts at RuleRow, so rows with a lower index keep their visibility. An inactive alarm hides
    // all rows from here on; for an active one only the receiver-voltage exceptions stay hidden.
    for (int row = RuleRow; row < RowCount; ++row) {
        const bool hidden = receiverVoltage_ && hiddenForReceiverVoltage(row);
        rows[row]->setVisible(active && !hidden);
    }
}

void AlarmEditForm::setUpThreshold()
{
    // Changing the box below may call its handler, and editing_ keeps that from ending in store(),
    // which itself calls this method. The former value is put back at the end instead of a plain
    // false, so a caller that had it set still has it set.
    const bool wasEditing = editing_;
    editing_ = true;
    {
        const ModelEdit read(*model_);
        const AlarmSound* alarm = model_->alarm(index_);
        if (alarm) {
            thresholdBox->setDecimals(alarm->decimals);
            thresholdBox->step = 1;
            // Without a sensorBox the choice is -1, and both -1 and 0 give kind 0. The receiver
            // voltage must be tested first, or it would fall into the no-sensor branch and show a
            // threshold of 0.
            const int choice = sensorBox ? sensorBox->selected : -1;
            const uint8_t kind = choice > 0 ? sensorEntry(choice).type() : 0;
            if (receiverVoltage_) {
                thresholdBox->setUnitText(appLocale().text(TextId::V).c_str());
                thresholdBox->step = VoltageStep;
            } else if (kind == 0) {
                thresholdBox->setUnit(nullptr);
                thresholdBox->setValue(0, true);
            } else {
                const TelemetrySample sample =
                    model_->telemetryValue(alarm->sensorId, alarm->sensorParam);
                // Servo telemetry counts as present without a look at the sample. Other kinds need
                // a sensorId that is not 0, otherwise the unit is left alone.
                const bool exists = kind == ServoTelemetryKind || sample.item.sensorId != 0;
                if (exists) {
                    String unit;
                    appendDeviceText(unit, sample.item.unit);
                    thresholdBox->setUnitText(unit.c_str());
                }
            }
        }
    }
    editing_ = wasEditing;
}

void AlarmEditForm::store()
{
    // Stops calls that come from the form's own changes to its widgets.
    if (editing_)
        return;
    {
        ModelEdit edit(*model_);
        AlarmSound* alarm = model_->alarm(index_);
        if (!alarm)
            return;
        if (sensorBox && sensorBox->selected >= 0) {
            const TimerTelemList& entry = sensorEntry(sensorBox->selected);
            // Only a changed sensor rewrites type and decimals; any other change leaves them as
            // they are.
            if (uint32_t(entry.itemId) != alarm->sensorId ||
                entry.itemParam != alarm->sensorParam) {
                alarm->sensorId = uint32_t(entry.itemId);
                alarm->sensorParam = entry.itemParam;
                // The type takes just the bits of SetupTypeMask; the condition, repeat and
                // throttle bits in the same byte must survive.
                alarm->setup = uint8_t((alarm->setup & ~AlarmSound::SetupTypeMask) | entry.type());
                if (entry.type() == AlarmSound::TypeBusSensor) {
                    if (const Telemetry* item =
                            model_->findTelemetry(alarm->sensorId, alarm->sensorParam))
                        alarm->decimals = item->decimals;
                } else if (entry.type() == ServoTelemetryKind) {
                    // Parameters of servo items count from 1 and the lookup from 0, so parameter 1
                    // reads item 0. If no item is found, the old decimals stay.
                    if (const ServoTelemetryItem* item =
                            model_->servoTelemetryItem(entry.itemParam - 1))
                        alarm->decimals = item->decimals;
                }
            }
        }
        if (!receiverVoltage_)
            alarm->setSetup(AlarmSound::SetupGreater, conditionBox->selected == 1);
        alarm->threshold = thresholdBox->value;
        storeSource(alarm->alarmSwitch, switchBox->source);
        AudioFileChoice::store(*fileBox, alarm->file, sizeof alarm->file);
        alarm->vibration = uint8_t(vibrationBox->selectedValue());
        edit.markChanged();
    }
    // Runs after the edit has ended and takes its own ModelEdit. It is needed because a new sensor
    // can bring another unit and other decimals.
    setUpThreshold();
}

void AlarmEditForm::toggleState(Buttonbox& button, uint8_t bit)
{
    // takePress() stands first in the test, so it is called even while editing_ blocks the change.
    if (!timer_alarm::takePress(button) || editing_)
        return;
    ModelEdit edit(*model_);
    AlarmSound* alarm = model_->alarm(index_);
    if (!alarm)
        return;
    // The new state comes from the record rather than from the button, which is then drawn to
    // match.
    const bool on = !alarm->hasState(bit);
    alarm->setState(bit, on);
    timer_alarm::showOnOff(button, on);
    // Only the active bit decides which rows can be seen.
    if (bit == AlarmSound::StateActive)
        showRows(on);
    edit.markChanged();
}

void AlarmEditForm::toggleThrottleIdle()
{
    if (!timer_alarm::takePress(*throttleIdleButton) || editing_)
        return;
    // Worked out in a short read of its own, so no ModelEdit is open while the question is on the
    // screen.
    bool on;
    {
        const ModelEdit read(*model_);
        const AlarmSound* alarm = model_->alarm(index_);
        if (!alarm)
            return;
        on = !alarm->hasSetup(AlarmSound::SetupThrottleIdle);
    }
    // Only switching on needs a confirmation. A no turns the value back to false, and the code
    // below stores that.
    if (on)
        on = askYesNo(TextId::SetThrotleIdle, TextId::ApplyChanges);
    ModelEdit edit(*model_);
    // Looked up a second time because the alarm may have gone while the question was open.
    AlarmSound* alarm = model_->alarm(index_);
    if (!alarm)
        return;
    alarm->setSetup(AlarmSound::SetupThrottleIdle, on);
    timer_alarm::showOnOff(*throttleIdleButton, on);
    edit.markChanged();
}

void AlarmEditForm::stepRepeat()
{
    if (!timer_alarm::takePress(*repeatButton) || editing_)
        return;
    ModelEdit edit(*model_);
    AlarmSound* alarm = model_->alarm(index_);
    if (!alarm)
        return;
    // Steps 0, 1, 2 and back to 0, since (2 + 1) % 3 is 0. Modes 1 and 2 both show the button as
    // on, and the 3x label tells them apart.
    const uint8_t mode = uint8_t((alarm->repeatMode() + 1) % RepeatModes);
    // The old mode is masked out first; otherwise going from 1 to 2 would leave both bits set and
    // give 3.
    alarm->setup = uint8_t((alarm->setup & ~AlarmSound::SetupRepeatMask) |
                           (mode << AlarmSound::SetupRepeatShift));
    timer_alarm::showOnOff(*repeatButton, mode != 0);
    threeTimesLabel->setVisible(mode == RepeatThreeTimes);
    edit.markChanged();
}

void AlarmEditForm::refreshValue()
{
    // fileBox is tested because it does not exist when the constructor found no alarm. Selection 0
    // or below counts as no file and disables the key.
    softKeys[0].kind = fileBox && fileBox->selected > 0 ? SoftKey::IconKey : SoftKey::IconDisabled;
    // The value row is never shown for this alarm, so there is no text to refresh.
    if (receiverVoltage_)
        return;
    const ModelEdit read(*model_);
    const AlarmSound* alarm = model_->alarm(index_);
    if (!alarm)
        return;
    alarm_texts::currentValue(*model_, *alarm, valueLabel->text);
}

bool AlarmEditForm::update(int)
{
    // Checked at each update because the alarm is known only by its index. The result is carried
    // out of the block so that closeForm() runs after the ModelEdit has ended.
    bool exists;
    {
        const ModelEdit read(*model_);
        exists = model_->alarm(index_) != nullptr;
    }
    if (!exists) {
        closeForm();
        return false;
    }
    refreshValue();
    return true;
}

bool AlarmEditForm::handleEvent(int event, int repeat)
{
    if (event == KEY_1) {
        // The pattern is copied out so that the vibration starts after the ModelEdit has ended. It
        // stays 0, meaning no vibration, when the alarm is gone.
        uint8_t pattern = 0;
        {
            const ModelEdit read(*model_);
            if (const AlarmSound* alarm = model_->alarm(index_))
                pattern = alarm->vibration;
        }
        if (pattern != 0)
            appConfig().startVibration(pattern);
        return true;
    }
    if (event == KEY_2)
        return true;
    if (closeOnOkOrEsc(event))
        return true;
    return Form::handleEvent(event, repeat);
}
