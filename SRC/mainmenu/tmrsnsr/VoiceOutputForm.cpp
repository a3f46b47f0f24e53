/*
 * Shows and edits the running model's VoiceSettings. The constructor copies the timers' labels,
 * ids and types into arrays of the form, builds the widgets on them, and then load() fills the
 * widgets from the model. Most widgets report to store(), which writes the timer, switches and
 * interval together and sets the elapsed time to zero; the previous-lap button is bound to its own
 * field instead. update() reads that elapsed time back for the F1 text. loading_ stops store()
 * while load() is filling the widgets.
 */
#include "mainmenu/tmrsnsr/VoiceOutputForm.h"

#include "gui/FormFactory.h"
#include "gui/FormHost.h"
#include "gui/Keys.h"
#include "gui/ModelFieldBinding.h"
#include "gui/ScreenManager.h"
#include "gui/widgets/AdvPropsStyle.h"
#include "gui/widgets/Buttonbox.h"
#include "gui/widgets/Inputbox.h"
#include "gui/widgets/Intbox.h"
#include "gui/widgets/Row.h"
#include "gui/widgets/Selectbox.h"
#include "gui/widgets/Spacer.h"
#include "gui/widgets/TextLabel.h"
#include "mainmenu/tmrsnsr/VoiceScreens.h"
#include "model/record/Model.h"
#include "model/record/ModelEdit.h"
#include "model/system/Config.h"
#include "platform/Locale.h"

using namespace adv_props;
using namespace voice_screens;

namespace {

constexpr int HeadingRole = 1;
constexpr int16_t SectionGap = 16;
constexpr int16_t EntryGap = 4;
constexpr int16_t SwitchColumn = 130;
constexpr int IntervalChars = 3;
constexpr int32_t MaxInterval = 120;
constexpr int ElapsedChars = 3;
constexpr int32_t MsPerSecond = 1000;

} // namespace

VoiceOutputForm::VoiceOutputForm() : model_(&appConfig().model)
{
    Locale& texts = appLocale();
    setTitle(&texts.text(TextId::VoiceOutput));
    helpPage = VoiceHelpPage;
    useBoxPanel(*this);
    // The key is given the address of elapsedText_, whose content update() rewrites.
    softKeys[0].setText(SoftKey::TextKey, &elapsedText_);
    softKeys[4].setText(SoftKey::TextKey, &texts.text(TextId::Ok));
    seconds_.assign(texts.text(TextId::S));

    buildTimerRows();
    addChild(new Spacer(-1, SectionGap));
    buildTelemetryRows();
    addChild(new Spacer(-1, SectionGap));
    buildEntries();
    load();
    // Fills the F1 text at once instead of leaving it empty until the first periodic update.
    update(0);
}

void VoiceOutputForm::buildTimerRows()
{
    Locale& texts = appLocale();
    const int32_t font = fontForRole(0);
    {
        const ModelEdit read(*model_);
        // Item 0 stands for no timer, so timer i is item i + 1: the third timer has index 2 and is
        // item 3. load() and store() convert with the same offset.
        timerItems_[0] = &texts.text(TextId::Ellipsis);
        for (int i = 0; const Timer* timer = model_->timer(i); ++i) {
            // The labels are copied because the items are pointers to strings, which this way
            // belong to the form and not to the model's timers.
            timerLabels_[i].assign(timer->label.c_str());
            timerItems_[i + 1] = &timerLabels_[i];
            timerIds_[i] = timer->id;
            timerTypes_[i] = timer->timerType();
            timerCount_ = i + 1;
        }
    }
    timerBox = new Selectbox(timerItems_, timerCount_ + 1, font, true);
    timerBox->notifyHandler = [this] { store(); };
    timerSwitchBox = new Inputbox(nullptr, font);
    timerSwitchBox->notifyHandler = [this] { store(); };
    addChild(pairedRow(label(texts.text(TextId::Timer).c_str(), HeadingRole), timerBox,
                       label(texts.text(TextId::Switch).c_str(), 0), timerSwitchBox, SwitchColumn));

    previousLapRow = new Row();
    Lbel* caption = label(texts.text(TextId::ReportPreviousLap).c_str(), 0);
    caption->flags |= FlagStretch;
    previousLapRow->addChild(caption, -1);
    previousLapBox = newOnOffButton();
    previousLapRow->addChild(previousLapBox, -1);
    addChild(previousLapRow);
    // This field is written through its binding and not by store(), so switching it does not
    // restart the repeat interval.
    bindModelField(
        *previousLapBox, *model_, [](const Model& m) { return m.voiceSettings.timerPrevious != 0; },
        [](Model& m, bool on) { m.voiceSettings.timerPrevious = on ? 1 : 0; });
}

void VoiceOutputForm::buildTelemetryRows()
{
    Locale& texts = appLocale();
    const int32_t font = fontForRole(0);
    addChild(label(texts.text(TextId::Telemetry).c_str(), HeadingRole));
    // Limits the interval to 0 to 120 seconds, which fits the three characters given to the box.
    intervalBox = new Intbox(0, MaxInterval, 0, 1, IntervalChars, &seconds_, font);
    intervalBox->notifyHandler = [this] { store(); };
    repeatSwitchBox = new Inputbox(nullptr, font);
    repeatSwitchBox->notifyHandler = [this] { store(); };
    addChild(pairedRow(label(texts.text(TextId::RepeatEvery).c_str(), 0), intervalBox,
                       label(texts.text(TextId::Switch).c_str(), 0), repeatSwitchBox,
                       SwitchColumn));
    triggerSwitchBox = new Inputbox(nullptr, font);
    triggerSwitchBox->notifyHandler = [this] { store(); };
    Row* triggerRow = new Row();
    Lbel* caption = label(texts.text(TextId::TriggerSwitch).c_str(), 0);
    caption->flags |= FlagStretch;
    triggerRow->addChild(caption, -1);
    triggerRow->addChild(triggerSwitchBox, SwitchColumn);
    addChild(triggerRow);
}

void VoiceOutputForm::buildEntries()
{
    Locale& texts = appLocale();
    String priorities(texts.text(TextId::SensorsVariables));
    priorities.append(" >>");
    prioritiesEntry = new TextLabel(priorities, false, 5, fontForRole(HeadingRole));
    prioritiesEntry->notifyHandler = [this] {
        // The form's model goes along, so the opened screen edits the same one.
        screenManager().pushForm(FormTable::create(form_key::VoicePriority, model_), true);
    };
    addChild(prioritiesEntry);
    addChild(new Spacer(-1, EntryGap));
    singleEntry = new TextLabel(texts.text(TextId::SingleVoiceAnnouncements), false, 5,
                                fontForRole(HeadingRole));
    singleEntry->notifyHandler = [this] {
        screenManager().pushForm(FormTable::create(form_key::VoiceOutputEdit, model_), true);
    };
    addChild(singleEntry);
}

void VoiceOutputForm::load()
{
    // Selecting a timer or setting the interval could notify store(), which would then write the
    // switch boxes not yet filled over the model's switches.
    loading_ = true;
    bool lapTimer = false;
    {
        ModelEdit read(*model_);
        VoiceSettings& settings = model_->voiceSettings;
        int chosen = 0;
        if (settings.timerId != 0) {
            // The setting holds a timer's id, not its position, so the id is searched for among
            // the copies made when the screen was built.
            for (int i = 0; i < timerCount_; ++i)
                if (timerIds_[i] == settings.timerId)
                    chosen = i + 1;
            // No listed timer has this id, so the setting goes back to 0, none, in agreement with
            // the "..." that is shown.
            if (chosen == 0)
                settings.timerId = 0;
        }
        timerBox->select(chosen);
        // The offset of one again: item 3 has its type at index 2. Item 0 has none, and testing it
        // first avoids reading index -1.
        lapTimer = chosen > 0 && timerTypes_[chosen - 1] == Timer::TypeLaps;
        timerSwitchBox->source = settings.timerSwitch;
        intervalBox->setValue(settings.timeout, true);
        repeatSwitchBox->source = settings.repeatSwitch;
        triggerSwitchBox->source = settings.triggerSwitch;
    }
    // Called after the block, when the ModelEdit has ended, as it touches only widgets.
    showPreviousLap(lapTimer);
    loading_ = false;
}

void VoiceOutputForm::store()
{
    if (loading_)
        return;
    const int chosen = timerBox->selected;
    const bool lapTimer = chosen > 0 && timerTypes_[chosen - 1] == Timer::TypeLaps;
    {
        ModelEdit edit(*model_);
        VoiceSettings& settings = model_->voiceSettings;
        // Choosing "..." stores id 0, which load() reads as no timer.
        const int16_t timerId = chosen > 0 ? timerIds_[chosen - 1] : int16_t{0};
        if (settings.timerId != timerId) {
            settings.timerId = timerId;
            edit.markChanged();
        }
        // The first two results go into variables so that all three switches are stored. Were the
        // calls chained with ||, the first changed switch would keep the later ones from being
        // written.
        const bool timerSwitch = storeSource(settings.timerSwitch, timerSwitchBox->source);
        const bool repeatSwitch = storeSource(settings.repeatSwitch, repeatSwitchBox->source);
        if (storeSource(settings.triggerSwitch, triggerSwitchBox->source) || timerSwitch ||
            repeatSwitch)
            edit.markChanged();
        edit.set(settings.timeout, intervalBox->value);
        // Happens on every store, whether or not a value differs, so the interval counts from the
        // latest notification.
        model_->runtime.voiceOutput.elapsedMs = 0;
    }
    showPreviousLap(lapTimer);
}

void VoiceOutputForm::showPreviousLap(bool lapTimer)
{
    // Both steps are needed: the flag on the row itself, and the visibility of its children, the
    // caption and the button.
    if (lapTimer)
        previousLapRow->flags |= FlagEnabled;
    else
        previousLapRow->flags &= uint8_t(~FlagEnabled);
    for (int i = 0; i < previousLapRow->childCount(); ++i)
        previousLapRow->childAt(i)->setVisible(lapTimer);
}

bool VoiceOutputForm::update(int)
{
    int32_t elapsedMs;
    {
        // The scope covers only the read; the text is put together from the copy afterwards.
        const ModelEdit read(*model_);
        elapsedMs = model_->runtime.voiceOutput.elapsedMs;
    }
    elapsedText_.clear();
    // The division drops the fraction: 12500 ms shows as 12, and 999 ms still as 0.
    elapsedText_.appendFixed(elapsedMs / MsPerSecond, 0, ElapsedChars);
    return true;
}

bool VoiceOutputForm::handleEvent(int event, int repeat)
{
    // The focused widget gets the event first, and closing is tried only when it was not handled.
    return Form::handleEvent(event, repeat) || closeOnOkOrEsc(event);
}
