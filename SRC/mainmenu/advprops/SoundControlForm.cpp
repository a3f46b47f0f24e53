/*
 * Shows a fixed table of rows, each pairing a watched control with a kind of signal and a sound
 * file, and writes changes back to the model's controlSounds. The constructor builds the widgets
 * first and then loads the records into them. From then on each widget's handler hands its row
 * index to store, which compares the row with the record. While load fills the boxes, loading_
 * makes store return at once, so filling them is not taken for user input.
 */
#include "mainmenu/advprops/SoundControlForm.h"

#include "gui/FormHost.h"
#include "gui/Keys.h"
#include "gui/widgets/AdvPropsStyle.h"
#include "gui/widgets/AudioFilebox.h"
#include "gui/widgets/Inputbox.h"
#include "gui/widgets/Row.h"
#include "gui/widgets/Selectbox.h"
#include "model/record/Model.h"
#include "model/record/ModelEdit.h"
#include "model/record/SoundFields.h"
#include "model/system/Config.h"
#include "platform/Locale.h"

using namespace adv_props;

namespace {

constexpr uint8_t HelpPage = 69;
constexpr int16_t HeaderColumn = 120;
constexpr uint8_t HeaderMargin = 20;
constexpr int16_t ControlColumn = 72;
constexpr int16_t ModeColumn = 168;
constexpr TextId ModeTexts[] = {TextId::None, TextId::CenterBeep, TextId::Voice,
                                TextId::VibrationAlarm};
constexpr uint16_t ModeValues[] = {0, 1, 2, 3};
// The mode numbers must run without a gap up to the field's upper limit. A wider mode range in the
// record stops the build here until the table grows with it.
static_assert(std::size(ModeValues) == sound_fields::ModeRange.high + 1);

} // namespace

SoundControlForm::SoundControlForm() : model_(&appConfig().model)
{
    Locale& texts = appLocale();
    softKeys[4].setText(SoftKey::TextKey, &texts.text(TextId::Ok));
    setTitle(&texts.text(TextId::SoundOfPropControls));
    helpPage = HelpPage;
    padding = 0;
    useBoxPanel(*this);
    build();
    load();
}

void SoundControlForm::build()
{
    Locale& texts = appLocale();
    Row* header = new Row();
    header->flags &= uint8_t(~FlagEnabled);
    header->addChild(label(texts.text(TextId::Control).c_str(), 1), HeaderColumn);
    header->addChild(label(texts.text(TextId::Mode).c_str(), 1, 1, HeaderMargin), HeaderColumn);
    Lbel* file = label(texts.text(TextId::File).c_str(), 1, 1, HeaderMargin);
    file->flags |= FlagStretch;
    header->addChild(file, -1);
    addChild(header);

    for (int i = 0; i < 4; ++i)
        modeItems_[i] = &texts.text(ModeTexts[i]);
    files_.rebuild();
    Frame* rows = new Frame(-1, 5, 1, 0);
    const int32_t font = fontForRole(0);
    for (int i = 0; i < Rows; ++i) {
        Row* row = new Row();
        controlBoxes[i] = new Inputbox(nullptr, font);
        // The handler holds its own copy of i, so each row goes on storing under its own index
        // after the loop has ended.
        controlBoxes[i]->notifyHandler = [this, i] { store(i, false); };
        row->addChild(controlBoxes[i], ControlColumn);
        modeBoxes[i] = new ValueSelectbox(modeItems_, 4, font, false);
        modeBoxes[i]->values = ModeValues;
        modeBoxes[i]->notifyHandler = [this, i] { store(i, false); };
        row->addChild(modeBoxes[i], ModeColumn);
        fileBoxes[i] = files_.newBox("", font);
        fileBoxes[i]->flags |= FlagStretch;
        fileBoxes[i]->notifyHandler = [this, i] { store(i, true); };
        row->addChild(fileBoxes[i], -1);
        rows->addChild(row);
    }
    addChild(rows);
}

void SoundControlForm::load()
{
    loading_ = true;
    const ModelEdit read(*model_);
    for (int i = 0; i < Rows; ++i) {
        const SoundOfControl& sound = model_->controlSounds[i];
        controlBoxes[i]->source = sound.control;
        modeBoxes[i]->selectValue(sound.mode);
        files_.show(*fileBoxes[i], sound.file);
        // Hiding the box leaves sound.file alone. A row switched from voice to beep and back to
        // voice still has its old file.
        fileBoxes[i]->setVisible(sound.mode == ModeVoice);
    }
    loading_ = false;
}

// Marks the model as changed only where a field really differs: going from mode 1 to mode 2 writes
// 2, marks the change and then shows the file box. The control and mode handlers pass false for
// fileChanged, so they never touch the stored file name.
void SoundControlForm::store(int index, bool fileChanged)
{
    if (loading_)
        return;
    const int mode = modeBoxes[index]->selectedValue();
    {
        ModelEdit edit(*model_);
        SoundOfControl& sound = model_->controlSounds[index];
        if (storeSource(sound.control, controlBoxes[index]->source))
            edit.markChanged();
        if (sound.mode != mode) {
            sound.mode = mode;
            edit.markChanged();
        }
        if (fileChanged && AudioFileChoice::store(*fileBoxes[index], sound.file, sizeof sound.file))
            edit.markChanged();
    }
    fileBoxes[index]->setVisible(mode == ModeVoice);
}

bool SoundControlForm::handleEvent(int event, int repeat)
{
    // The base form sees the event first. Closing needs no save step, because store has already
    // written each change.
    if (Form::handleEvent(event, repeat))
        return true;
    if (event == KEY_5 || event == KEY_ESC) {
        closeForm();
        return true;
    }
    return false;
}
