/*
 * Lists the model's flight modes for editing, reordering, adding and choosing an announcement.
 * Modes 1 and up come first and mode 0, the default, is the last row, so row d stands for mode d +
 * 1 except at the end. The vectors of labels, delays, switches and audio buttons run parallel to
 * the rows. Field edits are stored directly from the focused row, while anything that can change
 * the order or number of modes ends in buildList(), followed by updateSoftKeys() because the
 * usable keys depend on focus and count.
 */
#include "mainmenu/finetun/FlightModesForm.h"

#include "graphics/BuiltinIcons.h"
#include "graphics/Font.h"
#include "gui/FormFactory.h"
#include "gui/FormHost.h"
#include "gui/Formatting.h"
#include "gui/Frame.h"
#include "gui/Keys.h"
#include "gui/ScreenManager.h"
#include "gui/widgets/AudioFilebox.h"
#include "gui/widgets/Buttonbox.h"
#include "gui/widgets/Inputbox.h"
#include "gui/widgets/Intbox.h"
#include "gui/widgets/Lbel.h"
#include "gui/widgets/Row.h"
#include "gui/widgets/Spacer.h"
#include "gui/widgets/Textbox.h"
#include "mainmenu/finetun/FineTuningWidgets.h"
#include "mainmenu/finetun/FlightModeDialogs.h"
#include "model/record/FlightModeFields.h"
#include "model/record/Model.h"
#include "model/record/ModelEdit.h"
#include "model/system/Config.h"
#include "platform/Locale.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int HelpPage = 27;
constexpr int16_t NumberColumn = 43;
constexpr int16_t DelayColumn = 120;
constexpr int16_t SwitchColumn = 91;
constexpr int16_t EndSpacer = 5;
constexpr int NumberWidth = 2;
constexpr int LabelLength = 15;
constexpr int DelayDigits = 4;
constexpr FieldRange DelayRange = fieldRange(FlightModeFields, "Delay");

enum SoftKeyIndex : int
{
    KeyDown = 0,
    KeyUp,
    KeyAdd,
    KeySettings,
    KeyOk,
};

// An empty name or one that begins with a dot counts as no announcement.
bool hasAudio(const char* audio)
{
    return audio[0] != '\0' && audio[0] != '.';
}

void setKind(SoftKey& key, bool active)
{
    key.kind = active ? SoftKey::IconKey : SoftKey::IconDisabled;
}

} // namespace

FlightModesForm::FlightModesForm(Model* model) : model_(model ? model : &appConfig().model)
{
    softKeys[KeyDown].setIcon(SoftKey::IconKey, &builtinIcon(BuiltinIcon::Down));
    softKeys[KeyUp].setIcon(SoftKey::IconKey, &builtinIcon(BuiltinIcon::Up));
    softKeys[KeyAdd].setIcon(SoftKey::IconKey, &builtinIcon(BuiltinIcon::Add));
    softKeys[KeySettings].setIcon(SoftKey::IconKey, &builtinIcon(BuiltinIcon::Tools));
    softKeys[KeyOk].setText(SoftKey::TextKey, &appLocale().text(TextId::Ok));
    helpPage = HelpPage;
    setTitle(&appLocale().text(TextId::FlightModes));

    Row* header = newDisabledRow();
    header->addChild(new Spacer(NumberColumn, -1), NumberColumn);
    header->addChild(newLabel(TextId::Label, 0, 0, 1, true));
    header->addChild(newLabel(TextId::Delay, 1, 0, 1, false), DelayColumn);
    header->addChild(newLabel(TextId::Switch, 1, 0, 1, false), SwitchColumn);
    header->addChild(newIconButton(builtinIcon(BuiltinIcon::Music)));
    header->addChild(new Spacer(EndSpacer, -1), EndSpacer);
    addChild(header);

    list_ = newListFrame();
    list_->notifyHandler = [this] { updateSoftKeys(); };
    addChild(list_);
    scrollFrame = list_;
    setPanelStyle(*this);
    buildList();
    updateSoftKeys();
}

// Recreates every row from the model and tries to keep the focused row index; if that row is gone
// or refuses the focus, focusing starts again from the top.
void FlightModesForm::buildList()
{
    labels_.clear();
    delays_.clear();
    switches_.clear();
    audioButtons_.clear();
    const int focused = list_->focusIndex;
    list_->clear();
    {
        ModelEdit edit(*model_);
        for (int f = 1; model_->flightModeAt(f); ++f)
            addRow(f, f);
        if (FlightMode* defaultMode = model_->flightModeAt(0)) {
            // The default mode has no switch of its own, so one that is still assigned, for
            // example after a swap moved another mode to index 0, is removed here. This is why
            // building the list needs an edit that can be marked changed.
            if (defaultMode->modeSwitch.isAssigned()) {
                defaultMode->modeSwitch.clear();
                edit.markChanged();
            }
            // The default is numbered after the others: with four modes the rows read 1, 2, 3 and
            // then 4 for mode 0.
            addRow(0, model_->flightModeCount);
        }
    }
    FormComponent* row = list_->childAt(focused);
    if (!row || !row->focus())
        list_->focusChild(true, 0);
}

// Appends exactly one entry to each widget vector, so that one row index fits them all.
void FlightModesForm::addRow(int mode, int number)
{
    const FlightMode& flightMode = *model_->flightModeAt(mode);
    const int32_t font = fontForRole(0);
    Row* row = new Row();
    String text;
    text.appendFixed(number, 0, NumberWidth);
    row->addChild(newLabel(text.c_str(), 1, 0, 0, false), NumberColumn);

    auto* label = new Textbox(String(flightMode.label.c_str()), LabelLength, font, false);
    label->flags |= FlagStretch;
    label->notifyHandler = [this] { storeRow(); };
    row->addChild(label);
    labels_.append(label);

    Intbox* delay = new Intbox(DelayRange.low, DelayRange.high, flightMode.delay, 1, DelayDigits,
                               nullptr, font);
    // The delay is a whole number shown with one decimal, so a stored 15 reads as 1.5.
    delay->setDecimals(1);
    delay->setUnitText(secondsUnit());
    delay->intFlags |= Intbox::NoMark;
    delay->notifyHandler = [this] { storeRow(); };
    row->addChild(delay, DelayColumn);
    delays_.append(delay);

    Inputbox* modeSwitch = nullptr;
    if (mode != 0) {
        modeSwitch = new Inputbox(&flightMode.modeSwitch, font);
        modeSwitch->notifyHandler = [this] { storeRow(); };
        row->addChild(modeSwitch, SwitchColumn);
    } else {
        row->addChild(new Spacer(SwitchColumn, -1), SwitchColumn);
    }
    // The default row adds a null here to keep the indices aligned; storeRow() checks for it.
    switches_.append(modeSwitch);

    Buttonbox* audio = newIconButton(
        builtinIcon(hasAudio(flightMode.audio) ? BuiltinIcon::SndOn : BuiltinIcon::SndOff));
    // Taken before the row is added, so the child count is the index this row is about to get.
    const int rowIndex = list_->childCount();
    onPress(*audio, [this, rowIndex] { chooseAudio(rowIndex); });
    row->addChild(audio);
    audioButtons_.append(audio);
    list_->addChild(row);
}

// Common handler of the label, delay and switch boxes. It does not know which one changed, so it
// stores the whole focused row.
void FlightModesForm::storeRow()
{
    const int row = list_->focusIndex;
    if (row < 0 || row >= labels_.count())
        return;
    ModelEdit edit(*model_);
    FlightMode* mode = model_->flightModeAt(flightModeOfRow(row, labels_.count()));
    if (!mode)
        return;
    edit.set(mode->delay, delayBox(row)->value);
    const char* label = labelBox(row)->text.c_str();
    if (std::strcmp(mode->label.c_str(), label) != 0) {
        mode->label = label;
        edit.markChanged();
    }
    if (const Inputbox* box = switchBox(row)) {
        mode->modeSwitch = box->source;
        edit.markChanged();
    }
}

// Lets the user pick an announcement file in a separate screen. The current name is copied out
// first, so that no edit is held while that screen is open, and the mode is looked up again before
// storing.
void FlightModesForm::chooseAudio(int row)
{
    const int modeIndex = flightModeOfRow(row, labels_.count());
    char audio[FlightMode::AudioSize] = {};
    {
        const ModelEdit read(*model_);
        const FlightMode* mode = model_->flightModeAt(modeIndex);
        if (!mode)
            return;
        std::memcpy(audio, mode->audio, sizeof audio);
    }
    AudioFileList files;
    Vector<const char*> names;
    rebuildAudioFileIndex(files, names);
    // This box lives on the stack and is handed to the selection screen by address; its `selected`
    // then carries the choice back. The name lists are declared before it and so outlive it.
    AudioFilebox box(names.begin(), names.count(), fontForRole(0));
    const int initial = std::max(files.find(static_cast<const char*>(audio)), 0);
    box.select(initial);
    ScreenManager& manager = screenManager();
    manager.pushForm(FormTable::create(form_key::AudioFileSelect, &box), true);
    // A zero result or an unchanged selection leaves the model untouched. A stored name missing
    // from the index started at entry 0, so confirming that entry keeps the name.
    if (manager.lastResult == 0 || box.selected == initial)
        return;
    {
        ModelEdit edit(*model_);
        FlightMode* mode = model_->flightModeAt(modeIndex);
        if (!mode)
            return;
        // Entry 0 means no file, so the cleared buffer stays empty. For other entries the clearing
        // supplies the terminator.
        std::memset(mode->audio, 0, sizeof mode->audio);
        if (box.selected > 0)
            std::strncpy(mode->audio, box.selectedName(), sizeof mode->audio - 1);
        edit.markChanged();
        audioButton(row)->icon =
            &builtinIcon(hasAudio(mode->audio) ? BuiltinIcon::SndOn : BuiltinIcon::SndOff);
    }
}

void FlightModesForm::move(int firstMode, int secondMode, int focusRow)
{
    {
        ModelEdit edit(*model_);
        model_->swapFlightModes(firstMode, secondMode);
        edit.markChanged();
    }
    // The focus moves first because buildList() reads it before clearing the list and then
    // restores it on the new rows.
    list_->focusChild(true, focusRow);
    buildList();
    updateSoftKeys();
}

bool FlightModesForm::handleEvent(int event, int repeat)
{
    if (Form::handleEvent(event, repeat))
        return true;
    const int d = list_->focusIndex;
    const int rows = labels_.count();
    switch (event) {
    case KEY_1:
        // The default row stays last, so the row just above it cannot move down. With four rows,
        // row 1 is mode 2: it swaps with mode 3 and the focus follows to row 2, the lowest that
        // works as a target.
        if (d >= 0 && d <= rows - 3)
            move(d + 1, d + 2, d + 1);
        return true;
    case KEY_2:
        // The reverse step: of four rows, row 2 swaps modes 3 and 2 and the focus goes to row 1.
        // The top row and the default row do not move.
        if (d >= 1 && d <= rows - 2)
            move(d + 1, d, d - 1);
        return true;
    case KEY_3: {
        if (model_->flightModeCount >= FlightMode::MaxModes)
            return false;
        // Without a focused row the index is -1, which makes the copy screen add a fresh mode
        // instead of asking.
        const int mode = d < 0 ? -1 : flightModeOfRow(d, rows);
        ScreenManager& manager = screenManager();
        manager.pushForm(FormTable::create(form_key::FlightModeCopy, {model_, mode}), true);
        const bool added = manager.lastResult != 0;
        buildList();
        // A new mode has the highest index and therefore sits just above the default: growing from
        // three to four modes puts mode 3 in row 2, which is 4 - 2.
        if (added)
            list_->focusChild(true, std::max(labels_.count() - 2, 0));
        updateSoftKeys();
        return true;
    }
    case KEY_4:
        if (d >= 0 && d < rows) {
            screenManager().pushForm(
                FormTable::create(form_key::FlightModeVoice, {model_, flightModeOfRow(d, rows)}),
                true);
            // The settings screen may have swapped, deleted or reset modes, so the old rows can no
            // longer be relied on.
            buildList();
            updateSoftKeys();
        }
        return true;
    case KEY_5:
    case KEY_ESC:
        closeForm();
        return true;
    default:
        return false;
    }
}

// Uses the same limits as handleEvent(), so a key looks active only where it has an effect; change
// both together.
void FlightModesForm::updateSoftKeys()
{
    const int d = list_->focusIndex;
    const int rows = labels_.count();
    setKind(softKeys[KeyDown], d >= 0 && d <= rows - 3);
    setKind(softKeys[KeyUp], d >= 1 && d <= rows - 2);
    setKind(softKeys[KeyAdd], model_->flightModeCount < FlightMode::MaxModes);
    setKind(softKeys[KeySettings], d >= 0);
}

bool FlightModesForm::update(int)
{
    // Repeated on every update so that the screen index follows the active flight mode.
    screenIndex = activeFlightMode(*model_);
    return true;
}

int32_t FlightModesForm::updatePeriod()
{
    return UpdateMs;
}
