/*
 * Builds one row per letter and ties it to that letter's sound file and enable flag in the model.
 * Rows keep fixed positions, so the handlers find their letter from the focus alone, through
 * focusedLetter(). The rows are created once; the main switch only shows or hides them. loading_
 * starts true and drops at the end of the constructor, so notifications raised while the widgets
 * are being built store no letter.
 */
#include "mainmenu/tmrsnsr/MorseAlarmsForm.h"

#include "graphics/BuiltinIcons.h"
#include "gui/FormHost.h"
#include "gui/Keys.h"
#include "gui/widgets/AdvPropsStyle.h"
#include "gui/widgets/AudioFilebox.h"
#include "gui/widgets/Buttonbox.h"
#include "gui/widgets/Lbel.h"
#include "gui/widgets/Row.h"
#include "gui/widgets/Spacer.h"
#include "mainmenu/tmrsnsr/TimerAlarmParts.h"
#include "model/record/ModelEdit.h"
#include "model/system/Config.h"
#include "platform/Locale.h"

using namespace adv_props;

namespace {

constexpr uint8_t HelpPage = 6;
constexpr int16_t SpacerHeight = 8;
constexpr int16_t LetterColumn = 100;
// Shared by the heading and the letter buttons so that they line up.
constexpr int16_t EnabledColumn = 106;

// International Morse code of A..Z.
constexpr const char* MorseCodes[Model::MorseLetters] = {
    ".-",   "-...", "-.-.", "-..",  ".",   "..-.", "--.",  "....", "..",
    ".---", "-.-",  ".-..", "--",   "-.",  "---",  ".--.", "--.-", ".-.",
    "...",  "-",    "..-",  "...-", ".--", "-..-", "-.--", "--..",
};

} // namespace

MorseAlarmsForm::MorseAlarmsForm() : model_(&appConfig().model)
{
    Locale& texts = appLocale();
    setTitle(&texts.text(TextId::Alarms));
    helpPage = HelpPage;
    softKeys[0].setIcon(SoftKey::IconKey, &builtinIcon(BuiltinIcon::Play));
    softKeys[1].setIcon(SoftKey::IconKey, &builtinIcon(BuiltinIcon::Stop));
    softKeys[4].setText(SoftKey::TextKey, &texts.text(TextId::Back));
    useBoxPanel(*this);
    const int32_t font = fontForRole(0);
    // Has to precede the newBox() calls below, which draw on this list.
    files_.rebuild();

    const ModelEdit read(*model_);
    const bool enabled = model_->globalOption(Model::OptMorseAlarms);
    Row* enable = new Row();
    Lbel* caption = label(texts.text(TextId::EnableMorseCodeAlarms).c_str(), 0);
    caption->flags |= FlagStretch;
    enable->addChild(caption, -1);
    enableButton = timer_alarm::newOnOffButton(enabled, font);
    enableButton->notifyHandler = [this] { toggleEnabled(); };
    enable->addChild(enableButton, -1);
    addChild(enable);

    Spacer* gap = new Spacer(-1, SpacerHeight);
    // Clears FlagEnabled along with the rest, so the focus skips the gap. It still counts as a row
    // in FirstLetterRow.
    gap->flags = 0;
    addChild(gap);
    Row* heading = new Row();
    heading->flags &= uint8_t(~FlagEnabled);
    Lbel* file = label(texts.text(TextId::File).c_str(), 0, 1);
    file->flags |= FlagStretch;
    heading->addChild(file, -1);
    heading->addChild(label(texts.text(TextId::Enabled).c_str(), 0, 1), EnabledColumn);
    addChild(heading);

    for (int letter = 0; letter < Model::MorseLetters; ++letter) {
        Row* row = new Row();
        String name;
        // Letter 1, for instance, gives the caption B "-...".
        name.append(char('A' + letter));
        name.append(" \"");
        name.append(MorseCodes[letter]);
        name.append("\"");
        row->addChild(label(name.c_str(), 0), LetterColumn);
        fileBoxes[letter] = files_.newBox(model_->morseFile(letter), font);
        fileBoxes[letter]->flags |= FlagStretch;
        // Both handlers of a row store the whole letter; only the button's passes true, which
        // makes storeLetter() look for a press.
        fileBoxes[letter]->notifyHandler = [this] { storeLetter(false); };
        row->addChild(fileBoxes[letter], -1);
        letterButtons[letter] =
            timer_alarm::newOnOffButton(model_->morseAlarmEnabled(letter), font);
        letterButtons[letter]->notifyHandler = [this] { storeLetter(true); };
        row->addChild(letterButtons[letter], EnabledColumn);
        addChild(row);
    }
    // Comes after the loop because it walks the children that exist at that moment.
    showLetterRows(enabled);
    loading_ = false;
    refreshPlayKey();
}

// Rows 0 to 2 are not letters: focus 3 gives 0 (A), focus 28 gives 25 (Z), and focus 2 gives -1.
// Adding a row above the letters means raising FirstLetterRow.
int MorseAlarmsForm::focusedLetter()
{
    const int letter = focusIndex - FirstLetterRow;
    return letter >= 0 && letter < Model::MorseLetters ? letter : -1;
}

// Starts at 1 so that the main switch in row 0 stays reachable; the gap and the heading are hidden
// with the letters.
void MorseAlarmsForm::showLetterRows(bool shown)
{
    for (int row = 1; row < childCount(); ++row)
        childAt(row)->setVisible(shown);
}

void MorseAlarmsForm::toggleEnabled()
{
    if (!timer_alarm::takePress(*enableButton))
        return;
    ModelEdit edit(*model_);
    // The new state is derived from the model and then shown on the button, so the two cannot
    // drift apart.
    const bool on = !model_->globalOption(Model::OptMorseAlarms);
    model_->setGlobalOption(Model::OptMorseAlarms, on);
    timer_alarm::showOnOff(*enableButton, on);
    showLetterRows(on);
    edit.markChanged();
}

void MorseAlarmsForm::storeLetter(bool pressed)
{
    const int letter = focusedLetter();
    // The order of the tests keeps -1 from being used as an index into letterButtons.
    const bool taken = pressed && letter >= 0 && timer_alarm::takePress(*letterButtons[letter]);
    if (loading_ || letter < 0)
        return;
    ModelEdit edit(*model_);
    if (taken) {
        const bool on = !model_->morseAlarmEnabled(letter);
        model_->setMorseAlarmEnabled(letter, on);
        timer_alarm::showOnOff(*letterButtons[letter], on);
    }
    // Written on every call, also after a button press, so one path serves both widgets.
    model_->setMorseFile(letter, fileBoxes[letter]->selectedName());
    edit.markChanged();
}

void MorseAlarmsForm::refreshPlayKey()
{
    const int letter = focusedLetter();
    // Entry 0 and a negative selection both count as nothing to play.
    const bool playable = letter >= 0 && fileBoxes[letter]->selected > 0;
    softKeys[0].kind = playable ? SoftKey::IconKey : SoftKey::IconDisabled;
}

bool MorseAlarmsForm::update(int)
{
    refreshPlayKey();
    return false;
}

bool MorseAlarmsForm::handleEvent(int event, int repeat)
{
    // Swallowed here so that neither key reaches the focused widget.
    if (event == KEY_1 || event == KEY_2)
        return true;
    if (closeOnOkOrEsc(event))
        return true;
    const bool handled = Form::handleEvent(event, repeat);
    // The event may have moved the focus or changed the chosen file, and both decide the key's
    // face.
    refreshPlayKey();
    return handled;
}
