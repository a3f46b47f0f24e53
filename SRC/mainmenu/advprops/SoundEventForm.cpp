/*
 * Fills the generic entry list of EntryListForm with the model's event sounds, through overrides
 * that clear, add, count, append and remove entries. addRow makes the widgets of one row and
 * appends each to its own vector, so one index finds the same row in all four vectors and in the
 * model. The handlers carry that index into store, which writes the row back. As the index is
 * fixed when a row is made, the rows must be made anew once a removal has shifted the entries.
 */
#include "mainmenu/advprops/SoundEventForm.h"

#include "graphics/BuiltinIcons.h"
#include "gui/Keys.h"
#include "gui/widgets/AdvPropsStyle.h"
#include "gui/widgets/AudioFilebox.h"
#include "gui/widgets/Inputbox.h"
#include "gui/widgets/Intbox.h"
#include "gui/widgets/Row.h"
#include "gui/widgets/Selectbox.h"
#include "model/record/Model.h"
#include "model/record/ModelEdit.h"
#include "model/record/SoundFields.h"
#include "model/system/Config.h"
#include "platform/Locale.h"

using namespace adv_props;

namespace {

constexpr uint8_t HelpPage = 68;
constexpr int16_t SwitchColumn = 91;
constexpr int16_t DelayColumn = 101;
constexpr int16_t RepeatColumn = 91;
constexpr int DelayChars = 4;
constexpr FieldRange DelayRange = fieldRange(EventSoundFields, "Delay");

} // namespace

SoundEventForm::SoundEventForm() : EntryListForm(appConfig().model, EventSound::MaxSounds)
{
    Locale& texts = appLocale();
    softKeys[0].setIcon(SoftKey::IconKey, &builtinIcon(BuiltinIcon::Play));
    softKeys[1].setIcon(SoftKey::IconKey, &builtinIcon(BuiltinIcon::Stop));
    setTitle(&texts.text(TextId::SoundsOnEvent));
    helpPage = HelpPage;
    padding = 0;
    useBoxPanel(*this);
    seconds_.assign(texts.text(TextId::S));
    yesNo_[0] = &texts.text(TextId::No);
    yesNo_[1] = &texts.text(TextId::Yes);

    Row* header = new Row();
    header->addChild(label(texts.text(TextId::Switch).c_str(), 1), SwitchColumn);
    Lbel* file = label(texts.text(TextId::File).c_str(), 1, 1);
    file->flags |= FlagStretch;
    header->addChild(file, -1);
    header->addChild(label(texts.text(TextId::Delay).c_str(), 1, 1), DelayColumn);
    header->addChild(label(texts.text(TextId::Repeat).c_str(), 1, 1), RepeatColumn);
    addHeadingAndRows(header);
    // This has to run in this constructor: virtual calls made while the base class is being
    // constructed would not reach the overrides below.
    rebuild();
    refreshSoftKeys();
}

// The four vectors are emptied together, so that the next addRow starts at index 0 in each of
// them.
void SoundEventForm::clearRows()
{
    switchBoxes.clear();
    fileBoxes.clear();
    delayBoxes.clear();
    repeatBoxes.clear();
    files_.rebuild();
}

void SoundEventForm::addRows()
{
    // The null that eventSound returns past the last entry ends the loop, so an empty list adds no
    // rows.
    for (int i = 0; const EventSound* sound = model_->eventSound(i); ++i)
        addRow(i, *sound);
}

int SoundEventForm::entryCount() const
{
    return model_->eventSounds.count();
}

int SoundEventForm::appendEntry()
{
    return model_->addEventSound();
}

void SoundEventForm::removeEntry(int index)
{
    model_->removeEventSound(index);
}

void SoundEventForm::addRow(int index, const EventSound& sound)
{
    const int32_t font = fontForRole(0);
    Row* row = new Row();
    auto* switchBox = new Inputbox(&sound.eventSwitch, font);
    switchBox->notifyHandler = [this, index] { store(index, false); };
    row->addChild(switchBox, SwitchColumn);
    AudioFilebox* fileBox = files_.newBox(sound.file, font);
    fileBox->flags |= FlagStretch;
    fileBox->notifyHandler = [this, index] { store(index, true); };
    row->addChild(fileBox, -1);
    auto* delayBox =
        new Intbox(DelayRange.low, DelayRange.high, sound.delay, 1, DelayChars, &seconds_, font);
    // With one decimal the whole number in sound.delay counts tenths: 15 reads as 1.5. store
    // writes the box value back without scaling.
    delayBox->setDecimals(1);
    delayBox->notifyHandler = [this, index] { store(index, false); };
    row->addChild(delayBox, DelayColumn);
    auto* repeatBox = new Selectbox(yesNo_, 2, font, true);
    repeatBox->select(sound.repeat ? 1 : 0);
    repeatBox->notifyHandler = [this, index] { store(index, false); };
    row->addChild(repeatBox, RepeatColumn);
    rows->addChild(row);
    switchBoxes.append(switchBox);
    fileBoxes.append(fileBox);
    delayBoxes.append(delayBox);
    repeatBoxes.append(repeatBox);
}

// Switch, delay and repeat are passed on whichever box changed, while the file waits for
// fileChanged. If the model has no entry at this index, the null test returns before a box is
// read.
void SoundEventForm::store(int index, bool fileChanged)
{
    ModelEdit edit(*model_);
    EventSound* sound = model_->eventSound(index);
    if (!sound)
        return;
    edit.set(sound->delay, delayBoxes[uint16_t(index)]->value);
    if (storeSource(sound->eventSwitch, switchBoxes[uint16_t(index)]->source))
        edit.markChanged();
    edit.set(sound->repeat, repeatBoxes[uint16_t(index)]->selected == 1 ? 1 : 0);
    if (fileChanged &&
        AudioFileChoice::store(*fileBoxes[uint16_t(index)], sound->file, sizeof sound->file))
        edit.markChanged();
}

void SoundEventForm::refreshSoftKeys()
{
    const int row = focusedRow();
    // The row test must come first: a row of -1, cast to uint16_t, would index the vector at
    // 65535. Entry 0 of the file list does not count as a file to play.
    const bool playable = row >= 0 && fileBoxes[uint16_t(row)]->selected > 0;
    softKeys[0].kind = playable ? SoftKey::IconKey : SoftKey::IconDisabled;
    EntryListForm::refreshSoftKeys();
}

bool SoundEventForm::handleEvent(int event, int repeat)
{
    if (event != KEY_1 && event != KEY_2)
        return EntryListForm::handleEvent(event, repeat);
    // These two keys bypass EntryListForm and go straight to Form. Its result is dropped, so both
    // always count as handled.
    Form::handleEvent(event, repeat);
    refreshSoftKeys();
    return true;
}
