/*
 * Edits the settings of one sequencer and writes each change to the model at once. The constructor
 * fills the choice lists, builds the boxes and loads them; after that the label, channel and path
 * boxes report to store, and the two on/off buttons to toggle. If the sequencer does not exist, no
 * box is built, and a null labelBox tells the other methods so. loading_ keeps store and toggle
 * from writing while load fills the boxes.
 */
#include "mainmenu/advprops/SequencerAdvancedForm.h"

#include "graphics/BuiltinIcons.h"
#include "gui/FormFactory.h"
#include "gui/FormHost.h"
#include "gui/Keys.h"
#include "gui/ScreenManager.h"
#include "gui/dialogs/YesNoQuestion.h"
#include "gui/widgets/AdvPropsStyle.h"
#include "gui/widgets/Buttonbox.h"
#include "gui/widgets/ChannelChoices.h"
#include "gui/widgets/Row.h"
#include "gui/widgets/Selectbox.h"
#include "gui/widgets/Spacer.h"
#include "gui/widgets/Textbox.h"
#include "model/record/Model.h"
#include "model/record/ModelEdit.h"
#include "model/system/Config.h"
#include "platform/Locale.h"

using namespace adv_props;

namespace {

constexpr int LabelLength = 10;
constexpr int16_t TopGap = 15;
// Bit of the flags that survives a reset.
constexpr uint8_t KeptFlags = 0x80;
constexpr int32_t CloseCheckMs = 100;

// An on/off button showing its state as the check mark or the cross.
void showState(Buttonbox& box, bool on)
{
    // The button's own checked state is cleared so that only the icon tells whether the setting is
    // on.
    box.isChecked = 0;
    box.icon = &builtinIcon(on ? BuiltinIcon::Ok : BuiltinIcon::Cross);
}

} // namespace

SequencerAdvancedForm::SequencerAdvancedForm(int index) : model_(&appConfig().model), index_(index)
{
    Locale& texts = appLocale();
    softKeys[1].setIcon(SoftKey::IconKey, &builtinIcon(BuiltinIcon::Servo));
    softKeys[2].setText(SoftKey::TextKey, &texts.text(TextId::Clr));
    softKeys[4].setText(SoftKey::TextKey, &texts.text(TextId::Ok));
    setTitle(&texts.text(TextId::SequencerAdvanced));
    useBoxPanel(*this);
    pathItems_[0] = &texts.text(TextId::Symmetrical);
    pathItems_[1] = &texts.text(TextId::Asymmetrical);
    // Leaves every box pointer null; update then closes the form, and reset is not reached.
    if (!model_->sequencer(index_))
        return;
    // Must come before build, which hands the channel box the list's start and count. Adding names
    // later could move the list and would leave the box with an outdated count.
    appendChannelChoices(*model_, channelNames_);
    build();
    load();
}

SequencerAdvancedForm::~SequencerAdvancedForm()
{
    // The list holds bare pointers, so the form frees the channel names itself. The path items
    // belong to the locale and are not freed.
    for (String* name : channelNames_)
        delete name;
}

void SequencerAdvancedForm::build()
{
    Locale& texts = appLocale();
    const int32_t font = fontForRole(0);
    Row* top = new Row();
    String number("[ Q");
    number.appendFixed(index_ + 1, 0);
    number.append(" ]  ");
    top->addChild(label(number.c_str(), 1), -1);
    top->addChild(label(texts.text(TextId::Label).c_str(), 0), -1);
    labelBox = new Textbox(String(), LabelLength, font, false);
    labelBox->flags |= FlagStretch;
    labelBox->notifyHandler = [this] { store(); };
    top->addChild(labelBox, -1);
    addChild(top);
    addChild(new Spacer(-1, TopGap));

    const auto settingRow = [this](TextId caption, FormComponent* widget) {
        Row* row = new Row();
        Lbel* text = label(appLocale().text(caption).c_str(), 0);
        text->flags |= FlagStretch;
        row->addChild(text, -1);
        row->addChild(widget, -1);
        addChild(row);
    };
    channelBox = new Selectbox(channelNames_.begin(), channelNames_.count(), font, true);
    channelBox->opensList = 1;
    channelBox->notifyHandler = [this] { store(); };
    settingRow(TextId::OverwriteChannel, channelBox);
    pathBox = new Selectbox(pathItems_, 2, font, true);
    pathBox->notifyHandler = [this] { store(); };
    settingRow(TextId::TypeOfPath, pathBox);
    cycleBox = new Buttonbox(nullptr, &builtinIcon(BuiltinIcon::Cross), font);
    cycleBox->isToggle = 1;
    cycleBox->notifyHandler = [this] { toggle(Sequencer::FlagCycle); };
    settingRow(TextId::Cycling, cycleBox);
    finishBox = new Buttonbox(nullptr, &builtinIcon(BuiltinIcon::Cross), font);
    finishBox->isToggle = 1;
    finishBox->notifyHandler = [this] { toggle(Sequencer::FlagFinish); };
    settingRow(TextId::AlwaysFinishSequence, finishBox);
}

void SequencerAdvancedForm::load()
{
    // Set before the first box is touched and cleared after the last, so a notification raised in
    // between cannot write half-loaded boxes over the model.
    loading_ = true;
    const ModelEdit read(*model_);
    const Sequencer& sequencer = *model_->sequencer(index_);
    labelBox->text.assign(sequencer.label.c_str());
    // The stored channel number is used directly as the position in the choice list, and store
    // writes the position back the same way.
    channelBox->select(sequencer.overrideChannel);
    pathBox->select(sequencer.hasFlag(Sequencer::FlagAsymmetric) ? 1 : 0);
    showState(*cycleBox, sequencer.hasFlag(Sequencer::FlagCycle));
    showState(*finishBox, sequencer.hasFlag(Sequencer::FlagFinish));
    loading_ = false;
}

// Writes all three settings whichever box changed; this relies on load having filled every box
// first.
void SequencerAdvancedForm::store()
{
    if (loading_)
        return;
    ModelEdit edit(*model_);
    Sequencer& sequencer = *model_->sequencer(index_);
    // Only the path bit is replaced. The cycling and finishing bits, which toggle owns, pass
    // through unchanged.
    const uint8_t flags = pathBox->selected == 1
                              ? uint8_t(sequencer.flags | Sequencer::FlagAsymmetric)
                              : uint8_t(sequencer.flags & ~Sequencer::FlagAsymmetric);
    edit.set(sequencer.flags, flags);
    edit.set(sequencer.label, labelBox->text);
    // A negative position means nothing is selected; the stored channel is then kept.
    if (channelBox->selected >= 0)
        edit.set(sequencer.overrideChannel, channelBox->selected);
}

// Flips the flag in the model rather than copying the button's state, then shows what the model
// now holds. A flag other than FlagCycle updates the finish button, so a third flag would need its
// own case.
void SequencerAdvancedForm::toggle(uint8_t flag)
{
    if (loading_)
        return;
    bool on;
    {
        ModelEdit edit(*model_);
        Sequencer& sequencer = *model_->sequencer(index_);
        sequencer.setFlag(flag, !sequencer.hasFlag(flag));
        on = sequencer.hasFlag(flag);
        edit.markChanged();
    }
    showState(flag == Sequencer::FlagCycle ? *cycleBox : *finishBox, on);
}

void SequencerAdvancedForm::reset()
{
    Locale& texts = appLocale();
    String label;
    {
        // The label is copied so that the guard can end before the question is shown; the model is
        // not held while the user decides.
        const ModelEdit read(*model_);
        label.assign(model_->sequencer(index_)->label.c_str());
    }
    if (!askYesNo(texts.text(TextId::ReallyResetSequencer), &label))
        return;
    {
        ModelEdit edit(*model_);
        Sequencer& sequencer = *model_->sequencer(index_);
        // Taken before the record is overwritten. Flags of 0x83, for example, become 0x80, while
        // label, channel and points return to their defaults.
        const uint8_t kept = sequencer.flags & KeptFlags;
        sequencer = Sequencer();
        sequencer.flags = kept;
        // The running state is cleared along with the settings, so no position or direction from
        // the old sequence is left over.
        model_->runtime.sequencers[index_] = SequencerRuntime();
        edit.markChanged();
    }
    load();
}

bool SequencerAdvancedForm::update(int)
{
    // The constructor runs before the form is pushed, so a form without a sequencer can close only
    // from here.
    if (!labelBox)
        closeForm();
    return false;
}

int32_t SequencerAdvancedForm::updatePeriod()
{
    return labelBox ? 0 : CloseCheckMs;
}

bool SequencerAdvancedForm::handleEvent(int event, int repeat)
{
    switch (event) {
    case KEY_2:
        screenManager().pushForm(FormTable::create(form_key::RxOutput), true);
        return true;
    case KEY_3:
        // Without boxes there is nothing to reset, but the key still counts as handled.
        if (labelBox)
            reset();
        return true;
    case KEY_5:
    case KEY_ESC:
        closeForm();
        return true;
    default:
        return Form::handleEvent(event, repeat);
    }
}
