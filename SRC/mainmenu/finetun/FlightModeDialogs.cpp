/*
 * Implements two sub-screens opened from the flight mode list, one that adds a flight mode and one
 * that edits or removes one. Both receive a model and a flight mode index and look the mode up
 * again whenever they need it. The copy screen only remembers whether something was added and
 * hands that back through its result. The settings screen writes its announcement and switch boxes
 * to the model on every change, while its three action rows ask first, act inside one edit and
 * then close the screen.
 */
#include "mainmenu/finetun/FlightModeDialogs.h"

#include "graphics/BuiltinIcons.h"
#include "graphics/Font.h"
#include "gui/FormHost.h"
#include "gui/Keys.h"
#include "gui/dialogs/YesNoQuestion.h"
#include "gui/widgets/AudioFilebox.h"
#include "gui/widgets/Buttonbox.h"
#include "gui/widgets/Inputbox.h"
#include "gui/widgets/Lbel.h"
#include "gui/widgets/Row.h"
#include "gui/widgets/Spacer.h"
#include "mainmenu/finetun/FineTuningWidgets.h"
#include "model/record/Model.h"
#include "model/record/ModelEdit.h"
#include "model/system/Config.h"
#include "platform/Locale.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int HelpPage = 27;
constexpr int16_t QuestionTop = 30;
constexpr int16_t SmallGap = 8;
constexpr int16_t SeparatorGap = 5;

// Soft keys are indexed from zero, so F3 is entry 2 and F5 is entry 4; both forms share these
// positions.
enum SoftKeyIndex : int
{
    KeyF1 = 0,
    KeyF3 = 2,
    KeyF5 = 4,
};

void setUpForm(Form& form)
{
    form.setTitle(&appLocale().text(TextId::FlightModes));
    form.helpPage = HelpPage;
    setPanelStyle(form);
}

Row* textRow(TextId text)
{
    Row* row = new Row();
    row->addChild(newLabel(text, 0, 0, 0, true));
    return row;
}

} // namespace

// --- FlightModeCopyForm ---

FlightModeCopyForm::FlightModeCopyForm(Model* model, int index)
    : model_(model ? model : &appConfig().model), index_(index)
{
    setUpForm(*this);
    ModelEdit edit(*model_);
    const FlightMode* mode = model_->flightModeAt(index_);
    // With nothing to copy there is no question to ask, for instance when the list had no focused
    // row and passed -1.
    if (!mode) {
        added_ = addFresh(*model_);
        if (added_)
            edit.markChanged();
        closeForm();
        return;
    }
    softKeys[KeyF1].setText(SoftKey::TextKey, &appLocale().text(TextId::Esc));
    softKeys[KeyF3].setText(SoftKey::TextKey, &appLocale().text(TextId::No));
    softKeys[KeyF5].setText(SoftKey::TextKey, &appLocale().text(TextId::Yes));
    addChild(new Spacer(-1, QuestionTop));
    addChild(newLabel(TextId::CopyHighlightedFlightMode, 0, 0, 0, false));
    addChild(new Spacer(-1, SmallGap));
    addChild(newLabel(mode->label.c_str(), 0, 0, 1, false));
}

// Appends a copy of flight mode 0 so that the new one starts with usable settings, then strips
// what belongs to that mode alone. The caller holds the edit and marks it changed when this
// returns true.
bool FlightModeCopyForm::addFresh(Model& model)
{
    const FlightMode* defaultMode = model.flightModeAt(0);
    if (!defaultMode || model.addFlightMode(*defaultMode) != 0)
        return false;
    // The new mode is at the end: with three modes before the call it is index 3 of 4. It is
    // looked up afresh after the append.
    FlightMode* fresh = model.flightModeAt(model.flightModeCount - 1);
    fresh->label = "";
    fresh->delay = 0;
    fresh->modeSwitch.clear();
    std::memset(fresh->audio, 0, sizeof fresh->audio);
    return true;
}

// Yes and No each record their outcome in added_ before closing. Escape and F1 leave it false, so
// the result tells the caller that nothing was added.
bool FlightModeCopyForm::handleEvent(int event, int repeat)
{
    if (Form::handleEvent(event, repeat))
        return true;
    switch (event) {
    case KEY_5: {
        ModelEdit edit(*model_);
        added_ = model_->copyFlightMode(index_) == 0;
        if (added_)
            edit.markChanged();
        closeForm();
        return true;
    }
    case KEY_3: {
        ModelEdit edit(*model_);
        added_ = addFresh(*model_);
        if (added_)
            edit.markChanged();
        closeForm();
        return true;
    }
    case KEY_1:
    case KEY_ESC:
        closeForm();
        return true;
    default:
        return false;
    }
}

int64_t FlightModeCopyForm::result()
{
    return added_ ? 1 : 0;
}

// --- FlightModeVoiceForm ---

FlightModeVoiceForm::FlightModeVoiceForm(Model* model, int index)
    : model_(model ? model : &appConfig().model), index_(index)
{
    setUpForm(*this);
    softKeys[KeyF1].setText(SoftKey::TextKey, &appLocale().text(TextId::Back));
    softKeys[KeyF5].setText(SoftKey::TextKey, &appLocale().text(TextId::Ok));
    // The file index must be filled before build(), which passes the start and count of names_ to
    // the file box. Both containers are members so that they last as long as the form.
    rebuildAudioFileIndex(files_, names_);
    build();
}

// The order of the children is fixed, because handleEvent() compares the focus with the indices in
// the Child enum. Label, spacer and caption are 0 to 2, the announcement row is 3, the separator
// adds 4 and 5, the next spacer is 6, and the action rows follow as 7, 8 and 9. Inserting a child
// means adjusting the enum.
void FlightModeVoiceForm::build()
{
    const ModelEdit read(*model_);
    const FlightMode* mode = model_->flightModeAt(index_);
    if (!mode)
        return;
    const int32_t font = fontForRole(0);
    addChild(newLabel(mode->label.c_str(), 0, 0, 1, false));
    addChild(new Spacer(-1, SmallGap));
    addChild(newLabel(TextId::AnnounceCurrentFlightMode, 0, 0, 1, false));

    Row* announcement = new Row();
    Buttonbox* icon = newIconButton(builtinIcon(BuiltinIcon::SndOn));
    icon->setDisabled(true);
    announcement->addChild(icon);
    audioBox_ = new AudioFilebox(names_.begin(), names_.count(), font);
    audioBox_->flags |= FlagStretch;
    // A file name that is not in the index selects entry 0, which store() treats as no
    // announcement.
    audioBox_->select(std::max(files_.find(static_cast<const char*>(mode->audio)), 0));
    audioBox_->notifyHandler = [this] { store(); };
    announcement->addChild(audioBox_);
    announcement->addChild(newLabel(TextId::Switch, 1, 0, 0, false));
    announceSwitch_ = new Inputbox(&model_->flightModeAnnounceSwitch, font);
    announceSwitch_->notifyHandler = [this] { store(); };
    announcement->addChild(announceSwitch_);
    addChild(announcement);

    addSeparatorLine(*this, SeparatorGap);
    addChild(new Spacer(-1, SmallGap));
    Row* setDefault = textRow(TextId::SetAsDefaultFlight);
    Row* remove = textRow(TextId::DeleteFlightMode);
    addChild(setDefault);
    addChild(remove);
    addChild(textRow(TextId::ResetAllFlightModes));
    // The default mode can neither be promoted nor deleted. Its two rows are hidden rather than
    // left out, so the reset row keeps index 9.
    if (index_ == 0) {
        setDefault->setVisible(false);
        remove->setVisible(false);
    }
}

// Shared by both boxes, so a change in either one writes both values.
void FlightModeVoiceForm::store()
{
    ModelEdit edit(*model_);
    FlightMode* mode = model_->flightModeAt(index_);
    if (!mode)
        return;
    // Clearing the whole buffer first leaves an empty name for entry 0 and guarantees a terminator
    // after the copy, which stops one byte short of the end.
    std::memset(mode->audio, 0, sizeof mode->audio);
    if (audioBox_->selected > 0)
        std::strncpy(mode->audio, audioBox_->selectedName(), sizeof mode->audio - 1);
    // This switch belongs to the model, so changing it here changes it for every flight mode.
    model_->flightModeAnnounceSwitch = announceSwitch_->source;
    edit.markChanged();
}

template <class Action>
void FlightModeVoiceForm::confirmThen(TextId title, const TextId* text, Action action)
{
    // The question comes before the edit is opened, so the model is not held while the user
    // decides. Without `text` the title stands alone, as it does for deleting.
    if (!askYesNo(title, text ? std::optional<TextId>(*text) : std::nullopt))
        return;
    {
        ModelEdit edit(*model_);
        action();
        edit.markChanged();
    }
    closeForm();
}

bool FlightModeVoiceForm::handleEvent(int event, int repeat)
{
    if (Form::handleEvent(event, repeat))
        return true;
    const int focused = focusIndex;
    const bool onAction =
        focused == ChildSetDefault || focused == ChildDelete || focused == ChildResetAll;
    switch (event) {
    case KEY_5:
        // On an action row F5 is consumed without closing the screen; those rows respond to Enter.
        if (!onAction)
            closeForm();
        return true;
    case KEY_ENTER: {
        if (focused == ChildSetDefault && index_ != 0) {
            constexpr TextId Text = TextId::SetAsDefaultFlight;
            // The chosen mode becomes the default by trading places with index 0, so the former
            // default stays in the model at index_.
            confirmThen(TextId::ApplyChanges, &Text,
                        [this] { model_->swapFlightModes(0, index_); });
        } else if (focused == ChildDelete && index_ != 0) {
            confirmThen(TextId::ReallyDelete, nullptr,
                        [this] { model_->removeFlightMode(index_); });
        } else if (focused == ChildResetAll) {
            constexpr TextId Text = TextId::ResetAllFlightModes;
            confirmThen(TextId::ApplyChanges, &Text, [this] { model_->unifyFlightModes(); });
        } else {
            return false;
        }
        return true;
    }
    case KEY_1:
    case KEY_ESC:
        closeForm();
        return true;
    default:
        return false;
    }
}
