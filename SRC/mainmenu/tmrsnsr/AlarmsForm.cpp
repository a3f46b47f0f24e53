/*
 * Shows the alarms as rows built from the model and turns keys into edits of it. Each action works
 * on the focused row, changes the model or opens another form, then calls rebuild(), which throws
 * all rows away and reads the model again. Row position is the only link between a row and its
 * alarm, so the fixed rows at the top must agree with FirstAlarmRow. Model access sits in short
 * ModelEdit blocks that end before another form is pushed.
 */
#include "mainmenu/tmrsnsr/AlarmsForm.h"

#include "graphics/BuiltinIcons.h"
#include "gui/FormFactory.h"
#include "gui/FormHost.h"
#include "gui/Keys.h"
#include "gui/ScreenManager.h"
#include "gui/widgets/AdvPropsStyle.h"
#include "gui/widgets/Buttonbox.h"
#include "gui/widgets/Lbel.h"
#include "gui/widgets/Row.h"
#include "gui/widgets/Spacer.h"
#include "gui/widgets/TextLabel.h"
#include "mainmenu/tmrsnsr/AlarmTexts.h"
#include "mainmenu/tmrsnsr/TimerAlarmParts.h"
#include "model/record/Model.h"
#include "model/record/ModelEdit.h"
#include "model/system/Config.h"
#include "platform/Locale.h"

using namespace adv_props;

namespace {

constexpr int16_t PositionColumn = 38;
constexpr int16_t ConditionColumn = 144;
constexpr int16_t SpacerHeight = 10;
constexpr uint8_t MorsePadding = 5;

enum SoftKeyIndex : int
{
    AddKey = 1,
    DeleteKey = 2,
    EditKey = 3,
};

} // namespace

AlarmsForm::AlarmsForm() : model_(&appConfig().model)
{
    Locale& texts = appLocale();
    setTitle(&texts.text(TextId::Alarms));
    helpPage = HelpPage;
    softKeys[AddKey].setIcon(SoftKey::IconKey, &builtinIcon(BuiltinIcon::Add));
    softKeys[DeleteKey].setIcon(SoftKey::IconKey, &builtinIcon(BuiltinIcon::Delete));
    softKeys[EditKey].setText(SoftKey::TextKey, &texts.text(TextId::Edit));
    softKeys[4].setText(SoftKey::TextKey, &texts.text(TextId::Ok));
    useBoxPanel(*this);
    rebuild();
}

int AlarmsForm::focusedAlarm()
{
    // With two rows ahead of the alarms, focus 2 is alarm 0 and focus 5 is alarm 3. The upper
    // bound guards against a focus index beyond the last child.
    return focusIndex >= FirstAlarmRow && focusIndex < childCount() ? focusIndex - FirstAlarmRow
                                                                    : -1;
}

void AlarmsForm::rebuild()
{
    // The focus is saved before clear() removes the rows it refers to.
    const int remembered = focusIndex;
    clear();
    Locale& texts = appLocale();
    const int32_t font = fontForRole(0);
    addChild(new TextLabel(texts.text(TextId::MorseCodeAlarms), false, MorsePadding, font));
    Spacer* gap = new Spacer(-1, SpacerHeight);
    gap->flags = 0;
    addChild(gap);
    {
        // Held over the whole loop because describe() needs the lock and the alarm pointers point
        // into the model.
        const ModelEdit read(*model_);
        String sensor;
        String condition;
        // The loop ends at the first index for which the model returns no alarm.
        for (int i = 0; const AlarmSound* alarm = model_->alarm(i); ++i) {
            Row* row = new Row();
            String position;
            timer_alarm::appendPosition(position, i);
            row->addChild(label(position.c_str(), 0), PositionColumn);
            alarm_texts::describe(*model_, *alarm, sensor, condition);
            Lbel* name = label(sensor.c_str(), 0);
            name->flags |= FlagStretch;
            row->addChild(name, -1);
            row->addChild(label(condition.c_str(), 0), ConditionColumn);
            Buttonbox* active =
                timer_alarm::newOnOffButton(alarm->hasState(AlarmSound::StateActive), font);
            // The button only displays the state; without the enabled flag it can't be operated
            // from the list.
            active->flags &= uint8_t(~FlagEnabled);
            row->addChild(active, -1);
            addChild(row);
        }
    }
    timer_alarm::refocusRow(*this, remembered < 0 ? 0 : remembered);
    refreshSoftKeys();
}

void AlarmsForm::refreshSoftKeys()
{
    bool full;
    {
        const ModelEdit read(*model_);
        full = model_->alarms.count() >= AlarmSound::MaxAlarms;
    }
    softKeys[AddKey].kind = full ? SoftKey::IconDisabled : SoftKey::IconKey;
    // Alarm 0 and "no alarm" (-1) both disable the key, matching the test in deleteAlarm().
    softKeys[DeleteKey].kind = focusedAlarm() > 0 ? SoftKey::IconKey : SoftKey::IconDisabled;
}

void AlarmsForm::addAlarm()
{
    int result;
    int added;
    {
        ModelEdit edit(*model_);
        result = model_->addAlarm(AlarmSound());
        // The index of the new alarm, which is last in the list; it is used only when the add
        // succeeded.
        added = model_->alarms.count() - 1;
        if (result == 0)
            edit.markChanged();
    }
    if (result != 0)
        return;
    screenManager().pushForm(FormTable::create(form_key::AlarmEdit, added), true);
    rebuild();
    // rebuild() returns to the row focused before the add, so the focus is moved to the last row,
    // the new alarm, and the delete key is worked out again for it.
    timer_alarm::refocusRow(*this, childCount() - 1);
    refreshSoftKeys();
}

void AlarmsForm::deleteAlarm()
{
    const int index = focusedAlarm();
    // Checked here as well, because KEY_3 arrives whatever the soft key looks like.
    if (index <= 0)
        return;
    {
        ModelEdit edit(*model_);
        model_->removeAlarm(index);
        edit.markChanged();
    }
    rebuild();
}

void AlarmsForm::edit()
{
    if (focusIndex == 0)
        screenManager().pushForm(FormTable::create(form_key::MorseAlarms), true);
    else if (focusedAlarm() >= 0)
        screenManager().pushForm(FormTable::create(form_key::AlarmEdit, focusedAlarm()), true);
    else
        return;
    // Reached only after a form was pushed; focus on the spacer returns above and leaves the list
    // alone.
    rebuild();
}

bool AlarmsForm::handleEvent(int event, int repeat)
{
    switch (event) {
    case KEY_1:
        return true;
    case KEY_2:
        addAlarm();
        return true;
    case KEY_3:
        deleteAlarm();
        return true;
    case KEY_4:
    case KEY_ENTER:
        edit();
        return true;
    default:
        break;
    }
    if (closeOnOkOrEsc(event))
        return true;
    const bool handled = Form::handleEvent(event, repeat);
    // The base form may have moved the focus, and the delete key depends on it.
    refreshSoftKeys();
    return handled;
}
