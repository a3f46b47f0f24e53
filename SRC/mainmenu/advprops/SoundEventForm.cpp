#include "mainmenu/advprops/SoundEventForm.h"

#include "graphics/BuiltinIcons.h"
#include "graphics/Canvas.h"
#include "gui/FormHost.h"
#include "gui/Keys.h"
#include "gui/widgets/AudioFilebox.h"
#include "gui/widgets/Inputbox.h"
#include "gui/widgets/Intbox.h"
#include "gui/widgets/Row.h"
#include "gui/widgets/Selectbox.h"
#include "mainmenu/advprops/AdvPropsStyle.h"
#include "model/record/Model.h"
#include "model/record/ModelEdit.h"
#include "model/record/SoundFields.h"
#include "model/system/Config.h"
#include "platform/Locale.h"

#include <algorithm>

using namespace adv_props;

namespace {

constexpr uint8_t HelpPage = 68;
constexpr int16_t SwitchColumn = 91;
constexpr int16_t DelayColumn = 101;
constexpr int16_t RepeatColumn = 91;
constexpr int DelayChars = 4;
constexpr FieldRange DelayRange = fieldRange(EventSoundFields, "Delay");

} // namespace

SoundEventForm::SoundEventForm() : model_(&appConfig().model)
{
    Locale& texts = appLocale();
    setIconKeysAndOk(*this,
                     {BuiltinIcon::Play, BuiltinIcon::Stop, BuiltinIcon::Add, BuiltinIcon::Delete});
    setTitle(&texts.text(TextId::SoundsOnEvent));
    helpPage = HelpPage;
    padding = 0;
    useBoxPanel(*this);
    seconds_.assign(texts.text(TextId::S));
    yesNo_[0] = &texts.text(TextId::No);
    yesNo_[1] = &texts.text(TextId::Yes);

    Row* header = new Row();
    header->flags &= uint8_t(~FlagEnabled);
    header->addChild(label(texts.text(TextId::Switch).c_str(), 1), SwitchColumn);
    Lbel* file = label(texts.text(TextId::File).c_str(), 1, 1);
    file->flags |= FlagStretch;
    header->addChild(file, -1);
    header->addChild(label(texts.text(TextId::Delay).c_str(), 1, 1), DelayColumn);
    header->addChild(label(texts.text(TextId::Repeat).c_str(), 1, 1), RepeatColumn);
    addChild(header);

    rows = new Frame(-1, 5, 1, 0);
    rows->height = int16_t(contentHeight - header->layoutHeight());
    addChild(rows);
    scrollFrame = rows;
    rebuild();
    refreshSoftKeys();
}

int SoundEventForm::focusedRow()
{
    if (focusIndex != 1 || rows->focusIndex < 0 || rows->focusIndex >= rows->childCount())
        return -1;
    return rows->focusIndex;
}

void SoundEventForm::rebuild()
{
    const int remembered = std::max(focusedRow(), 0);
    rows->clear();
    switchBoxes.clear();
    fileBoxes.clear();
    delayBoxes.clear();
    repeatBoxes.clear();
    files_.rebuild();
    {
        const ModelEdit read(*model_);
        for (int i = 0; const EventSound* sound = model_->eventSound(i); ++i)
            addRow(i, *sound);
    }
    if (rows->childCount() > 0) {
        focusChild(true, 1);
        rows->focusChild(true, std::min(remembered, int(rows->childCount()) - 1));
    }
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
    const bool playable = row >= 0 && fileBoxes[uint16_t(row)]->selected > 0;
    softKeys[0].kind = playable ? SoftKey::IconKey : SoftKey::IconDisabled;
    int count;
    {
        const ModelEdit read(*model_);
        count = model_->eventSounds.count();
    }
    softKeys[2].kind = count >= EventSound::MaxSounds ? SoftKey::IconDisabled : SoftKey::IconKey;
    softKeys[3].kind = row >= 0 ? SoftKey::IconKey : SoftKey::IconDisabled;
}

bool SoundEventForm::update(int)
{
    refreshSoftKeys();
    return false;
}

void SoundEventForm::paintForm(Canvas& canvas)
{
    rows->height = int16_t(std::max(canvas.height() - childAt(0)->layoutHeight(), int32_t{0}));
    Form::paintForm(canvas);
}

void SoundEventForm::addEntry()
{
    int added;
    {
        ModelEdit edit(*model_);
        added = model_->addEventSound();
        if (added == 0)
            edit.markChanged();
    }
    if (added != 0)
        return;
    rebuild();
    rows->focusChild(true, rows->childCount() - 1);
}

void SoundEventForm::deleteEntry(int index)
{
    {
        ModelEdit edit(*model_);
        model_->removeEventSound(index);
        edit.markChanged();
    }
    rebuild();
}

bool SoundEventForm::handleEvent(int event, int repeat)
{
    const bool handled = Form::handleEvent(event, repeat);
    if (!handled) {
        const int row = focusedRow();
        switch (event) {
        case KEY_1:
        case KEY_2:
            break;
        case KEY_3:
            addEntry();
            break;
        case KEY_4:
            if (row >= 0)
                deleteEntry(row);
            break;
        case KEY_5:
        case KEY_ESC:
            closeForm();
            return true;
        default:
            return false;
        }
    }
    refreshSoftKeys();
    return true;
}
