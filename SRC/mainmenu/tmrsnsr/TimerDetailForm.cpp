/*
 * Edits one timer through a column of input boxes. build() creates the boxes and their choice
 * lists, fill() loads them from the timer, and later notifications from the boxes call store(),
 * which writes them all back in one ModelEdit. loading_ blocks store() until fill() is done, so
 * that loading cannot overwrite the timer from half-filled boxes. The flight mode choice is
 * translated both ways between a list position and the timer's binding through modeIds_. update()
 * refreshes the time on the first soft key and closes the form when the timer does not exist.
 */
#include "mainmenu/tmrsnsr/TimerDetailForm.h"

#include "gui/FormHost.h"
#include "gui/widgets/AdvPropsStyle.h"
#include "gui/widgets/BranchMark.h"
#include "gui/widgets/CaptionedRow.h"
#include "gui/widgets/Inputbox.h"
#include "gui/widgets/Lbel.h"
#include "gui/widgets/Paintbox.h"
#include "gui/widgets/Row.h"
#include "gui/widgets/Selectbox.h"
#include "gui/widgets/Spacer.h"
#include "gui/widgets/Textbox.h"
#include "gui/widgets/Timebox.h"
#include "mainmenu/tmrsnsr/TimerTexts.h"
#include "model/record/Model.h"
#include "model/record/ModelEdit.h"
#include "model/system/Config.h"
#include "platform/Clock.h"
#include "platform/Locale.h"

#include <iterator>

using namespace adv_props;

namespace {

constexpr CaptionColumn Captions = {200, 5};
constexpr uint8_t HelpPage = 79;
constexpr int TimeKey = 0;
constexpr int ClockDigits = 2;

// Pointers to the locale's texts of `ids`.
template <size_t N> void localeItems(const TextId (&ids)[N], const String** out)
{
    // `out` must have room for N pointers.
    for (size_t i = 0; i < N; ++i)
        out[i] = &appLocale().text(ids[i]);
}

// A missing cue list counts as one without vibration.
bool hasVibration(const Config::CueList* cues)
{
    if (!cues)
        return false;
    for (const SoundCue& cue : *cues) {
        if (cue.vibration != 0)
            return true;
    }
    return false;
}

} // namespace

TimerDetailForm::TimerDetailForm(ListItemIndex index) : model_(&appConfig().model), index_(index)
{
    setTitle(&appLocale().text(TextId::TimerDetail));
    helpPage = HelpPage;
    // The key is given the address of currentText_, so update() just rewrites that string.
    softKeys[TimeKey].setText(SoftKey::TextKey, &currentText_);
    softKeys[4].setText(SoftKey::TextKey, &appLocale().text(TextId::Ok));
    useBoxPanel(*this);
    build();
    fill();
    update(0);
}

// Adds a captioned selection whose changes call store(false). The box is given pointers, so the
// callers keep the arrays and their strings in static or member storage.
Selectbox* TimerDetailForm::addChoiceRow(TextId caption, const String* const* items, int count)
{
    auto* box = new Selectbox(items, count, fontForRole(0), true);
    box->notifyHandler = [this] { store(false); };
    addChild(captionedRow(appLocale().text(caption).c_str(), box, Captions, fontForRole(0)));
    return box;
}

void TimerDetailForm::build()
{
    Locale& texts = appLocale();
    const int32_t font = fontForRole(0);
    const auto notify = [this] { store(false); };

    labelBox = new Textbox(String(), LabelLength, font, false);
    labelBox->notifyHandler = notify;
    addChild(captionedRow(texts.text(TextId::Label).c_str(), labelBox, Captions, font));
    initBox = new Timebox(true, 0, font);
    initBox->notifyHandler = notify;
    addChild(captionedRow(texts.text(TextId::InitialValue).c_str(), initBox, Captions, font));
    destBox = new Timebox(true, 0, font);
    destBox->notifyHandler = notify;
    addChild(captionedRow(texts.text(TextId::TargetValue).c_str(), destBox, Captions, font));

    // Static storage outlives this call; the pointers are filled in again for each new form.
    static const String* typeItems[std::size(TimerTypeTexts)];
    localeItems(TimerTypeTexts, typeItems);
    typeBox = addChoiceRow(TextId::TimerType, typeItems, int(std::size(TimerTypeTexts)));

    localeItems(ReportTypeTexts, reportItems_);
    voiceUp_ = texts.text(TextId::Voice);
    voiceUp_.append(" (");
    voiceUp_.append(texts.text(TextId::Up));
    voiceUp_.append(")");
    // The last choice is put together from the voice text and the up text in brackets. It is a
    // member because the choice list points to it.
    reportItems_[ReportChoices - 1] = &voiceUp_;
    reportBox = addChoiceRow(TextId::ReportType, reportItems_, ReportChoices);
    // Replaces the handler set by addChoiceRow(), since a new report type can also show or hide
    // the vibration row.
    reportBox->notifyHandler = [this] { store(true); };

    static const String* vibrationItems[std::size(VibrationModeTexts)];
    localeItems(VibrationModeTexts, vibrationItems);
    vibrationBox = new Selectbox(vibrationItems, int(std::size(VibrationModeTexts)), font, true);
    vibrationBox->notifyHandler = notify;
    vibrationBox->flags |= FlagStretch;
    vibrationRow = new Row();
    // Spacer, branch mark and caption together take 5 + mark + (200 - 5 - mark) = 200, the caption
    // width of the other rows, so the boxes line up.
    vibrationRow->addChild(new Spacer(Captions.padding, 0), Captions.padding);
    vibrationRow->addChild(newBranchMark(), BranchMarkWidth);
    vibrationRow->addChild(label(texts.text(TextId::VibrationAlarm).c_str(), 0),
                           int16_t(Captions.width - Captions.padding - BranchMarkWidth));
    vibrationRow->addChild(vibrationBox, -1);
    addChild(vibrationRow);

    switchBox = new Inputbox(nullptr, font);
    switchBox->notifyHandler = notify;
    addChild(captionedRow(texts.text(TextId::Switch).c_str(), switchBox, Captions, font));
    resetSwitchBox = new Inputbox(nullptr, font);
    resetSwitchBox->notifyHandler = notify;
    addChild(captionedRow(texts.text(TextId::ResetSwitch).c_str(), resetSwitchBox, Captions, font));

    static const String* resetItems[std::size(ResetTypeTexts)];
    localeItems(ResetTypeTexts, resetItems);
    resetTypeBox = addChoiceRow(TextId::ResetType, resetItems, int(std::size(ResetTypeTexts)));

    modeItems_[AllModesChoice] = &texts.text(TextId::All);
    modeItems_[DisplayedChoice] = &texts.text(TextId::OnlyDisplayed);
    {
        const ModelEdit read(*model_);
        // The loop ends at the first null mode. Names and ids are copied because they are needed
        // after this scope. With 3 modes, modeCount_ becomes 3 and the list has 2 + 3 = 5 choices.
        for (int i = 0; const FlightMode* mode = model_->flightModeAt(i); ++i) {
            modeNames_[i] = mode->label;
            modeIds_[i] = mode->id;
            modeItems_[FirstModeChoice + i] = &modeNames_[i];
            modeCount_ = i + 1;
        }
    }
    modesBox = addChoiceRow(TextId::FlightModesActive, modeItems_, FirstModeChoice + modeCount_);
}

// Without a timer the boxes keep their initial state, and update() then closes the form.
void TimerDetailForm::fill()
{
    loading_ = true;
    {
        const ModelEdit read(*model_);
        if (const Timer* timer = model_->timer(index_)) {
            labelBox->text = timer->label;
            initBox->setMilliseconds(timer->initTime);
            destBox->setMilliseconds(timer->destTime);
            typeBox->select(timer->timerType());
            reportBox->select(timer->reportType());
            switchBox->source = timer->startSwitch;
            resetSwitchBox->source = timer->resetSwitch;
            resetTypeBox->select(timer->resetType());
            vibrationBox->select(timer->vibrationMode());
            // Binding 0 means all modes, a negative one the displayed choice and a positive one a
            // mode id. With ids {4, 7} and binding 7 the match is at i = 1, so choice 2 + 1 = 3 is
            // selected. An id without a match leaves the choice for all modes.
            int choice = AllModesChoice;
            if (timer->binding < 0)
                choice = DisplayedChoice;
            for (int i = 0; i < modeCount_ && timer->binding > 0; ++i) {
                if (modeIds_[i] == timer->binding)
                    choice = FirstModeChoice + i;
            }
            modesBox->select(choice);
        }
    }
    // Depends on the selected report type, so it comes after reportBox has been filled.
    showVibrationRow();
    loading_ = false;
}

void TimerDetailForm::showVibrationRow()
{
    vibrationRow->setVisible(hasVibration(appConfig().timerCueList(reportBox->selected)));
}

void TimerDetailForm::store(bool reportChanged)
{
    // Nothing is stored while loading or while no control has the focus.
    if (loading_ || focusIndex < 0)
        return;
    // The reverse of fill(): choice 0 gives binding 0, choice 1 gives -1 and choice 3 gives
    // modeIds_[1].
    int8_t binding = 0;
    if (modesBox->selected == DisplayedChoice)
        binding = -1;
    else if (modesBox->selected >= FirstModeChoice)
        binding = int8_t(modeIds_[modesBox->selected - FirstModeChoice]);
    {
        ModelEdit edit(*model_);
        Timer* timer = model_->timer(index_);
        // The timer can be gone by now; returning here leaves the model unmarked.
        if (!timer)
            return;
        timer->set(labelBox->text, initBox->milliseconds(), destBox->milliseconds(),
                   uint8_t(typeBox->selected), uint8_t(reportBox->selected), switchBox->source,
                   uint8_t(resetTypeBox->selected), uint8_t(vibrationBox->selected), binding,
                   resetSwitchBox->source);
        // The runtime state is replaced even when just the label changed. The index is valid here
        // because the timer was found.
        model_->runtime.timers[index_] = TimerRuntime();
        edit.markChanged();
    }
    // Runs after the edit scope has ended. The row depends on the report type, so other changes
    // skip it.
    if (reportChanged)
        showVibrationRow();
}

bool TimerDetailForm::update(int)
{
    DateTime clock{};
    {
        const ModelEdit read(*model_);
        const Timer* timer = model_->timer(index_);
        if (!timer) {
            closeForm();
            return false;
        }
        // The clock is a local copy, so the text is formatted after the ModelEdit scope has ended.
        timer->toClock(&clock, -1);
    }
    currentText_.clear();
    currentText_.appendFixed(clock.minute, 0, ClockDigits, '.', true);
    currentText_.append(":");
    currentText_.appendFixed(clock.second, 0, ClockDigits, '.', true);
    return true;
}

bool TimerDetailForm::handleEvent(int event, int repeat)
{
    // The close keys are tested before the base form gets the event, so a focused box cannot
    // consume them.
    if (closeOnOkOrEsc(event))
        return true;
    return Form::handleEvent(event, repeat);
}
