/*
 * Edits voice command settings kept in two places: the mode, the push-to-talk switch and the
 * enabled bits belong to the running model, the command names to the global configuration. The
 * constructor builds the rows once, load fills them from both places, and showRowsForMode hides
 * those the mode does not use. Later edits arrive in onChanged, which compares the widgets with
 * the stored values and writes the differences, or in onEnabledToggled, which flips one bit. The
 * loading_ flag silences both while load runs. Learning and the keyword settings open as separate
 * forms.
 */
#include "mainmenu/advprops/VoiceCommandsForm.h"

#include "graphics/BuiltinIcons.h"
#include "graphics/Font.h"
#include "gui/FormFactory.h"
#include "gui/FormHost.h"
#include "gui/Keys.h"
#include "gui/ScreenManager.h"
#include "gui/dialogs/YesNoQuestion.h"
#include "gui/widgets/Buttonbox.h"
#include "gui/widgets/Inputbox.h"
#include "gui/widgets/Lbel.h"
#include "gui/widgets/Row.h"
#include "gui/widgets/Selectbox.h"
#include "gui/widgets/Spacer.h"
#include "gui/widgets/TextLabel.h"
#include "gui/widgets/Textbox.h"
#include "mainmenu/advprops/VoiceCommandQuestions.h"
#include "model/record/Model.h"
#include "model/record/ModelEdit.h"
#include "model/system/Config.h"
#include "platform/Locale.h"

#include <cstring>

namespace {

// Values end at the right edge of their rows, like the numbers.
constexpr bool ValuesRightAligned = true;

constexpr uint8_t HelpPage = 89;
constexpr int16_t LabelColumn = 60;
constexpr int16_t LearnColumn = 125;
constexpr int16_t EnabledHeaderExtra = 135;
constexpr int16_t ModeLabelColumn = 230;

VoiceCommandSet& commandSet()
{
    return appConfig().voiceCommands;
}

Lbel* label(const char* text, int role)
{
    return new Lbel(text, 0, 5, fontForRole(role));
}

} // namespace

VoiceCommandsForm::VoiceCommandsForm() : model_(&appConfig().model)
{
    Locale& texts = appLocale();
    // Passed by address: refreshSoftKeys later rewrites this string in place without calling
    // setText again.
    softKeys[0].setText(SoftKey::TextKey, &resultText_);
    softKeys[1].setIcon(SoftKey::IconKey, &builtinIcon(BuiltinIcon::GraphBig));
    softKeys[2].setIcon(SoftKey::IconKey, &builtinIcon(BuiltinIcon::Delete));
    softKeys[3].setText(SoftKey::TextKey, &texts.text(TextId::Edit));
    softKeys[4].setText(SoftKey::TextKey, &texts.text(TextId::Ok));
    setTitle(&texts.text(TextId::VoiceCommands));
    helpPage = HelpPage;
    // The order matters: load writes through the widget pointers that build sets, and
    // refreshSoftKeys needs the finished rows to judge the focus.
    build();
    load();
    refreshSoftKeys();
}

// The order of the rows is fixed, because showRowsForMode and focusedCommand find them by index:
// mode 0, switch 1, keyword 2, spacer 3, header 4, then the commands from 5 on.
void VoiceCommandsForm::build()
{
    Locale& texts = appLocale();
    // The position in this list is the stored recognitionMode: 0 off, 1 push to talk, 2 keyword.
    modeItems_[0] = &texts.text(TextId::Off);
    modeItems_[1] = &texts.text(TextId::PushToTalk);
    modeItems_[2] = &texts.text(TextId::Keyword);

    Row* row = new Row();
    row->addChild(label(texts.text(TextId::Mode).c_str(), 0), ModeLabelColumn);
    modeBox = new Selectbox(modeItems_, 3, fontForRole(0), ValuesRightAligned);
    modeBox->flags |= FlagStretch;
    modeBox->notifyHandler = [this] { onChanged(true); };
    row->addChild(modeBox, -1);
    addChild(row);

    row = new Row();
    row->addChild(label(texts.text(TextId::PushToTalkSwitch).c_str(), 0), ModeLabelColumn);
    switchBox = new Inputbox(nullptr, fontForRole(0));
    switchBox->flags |= FlagStretch;
    switchBox->notifyHandler = [this] { onChanged(false); };
    row->addChild(switchBox, -1);
    addChild(row);

    keywordEntry = new TextLabel(texts.text(TextId::KeywordSettings), false, 5, fontForRole(0));
    keywordEntry->notifyHandler = [this] { onLearn(0); };
    addChild(keywordEntry);

    addChild(new Spacer(-1, int16_t(fontHeight(fontForRole(0)) / 2)));

    row = new Row();
    // The header has nothing to operate, so its enabled flag is cleared and the other flags are
    // kept.
    row->flags &= uint8_t(~FlagEnabled);
    Lbel* nameHeader = label(texts.text(TextId::Label).c_str(), 1);
    nameHeader->flags |= FlagStretch;
    row->addChild(nameHeader, -1);
    row->addChild(label(texts.text(TextId::Enabled).c_str(), 1),
                  int16_t(fontHeight(fontForRole(0)) + EnabledHeaderExtra));
    addChild(row);

    // Command 0 is the keyword, which has its own entry above, so the table starts at 1.
    for (int command = 1; command < VoiceCommandSet::CommandCount; ++command)
        addCommandRow(command);
}

// Adds one row and records its widgets at command - 1, since command 0 has no row. Name edits
// share onChanged, while the other two handlers capture the command number.
void VoiceCommandsForm::addCommandRow(int command)
{
    Row* row = new Row();
    row->addChild(label(VoiceCommandSet::label(command), 1), LabelColumn);
    Textbox* name = new Textbox(String(), VoiceCommandSet::NameLength, fontForRole(0), false);
    name->flags |= FlagStretch;
    name->notifyHandler = [this] { onChanged(false); };
    row->addChild(name, -1);
    Buttonbox* enable = new Buttonbox(nullptr, &builtinIcon(BuiltinIcon::Cross), fontForRole(0));
    enable->notifyHandler = [this, command] { onEnabledToggled(command); };
    enable->isToggle = 1;
    row->addChild(enable, -1);
    String learn = appLocale().text(TextId::Learn);
    learn.append(" >>");
    TextLabel* entry = new TextLabel(learn, false, 5, fontForRole(0));
    entry->notifyHandler = [this, command] { onLearn(command); };
    row->addChild(entry, LearnColumn);
    addChild(row);
    nameBoxes[command - 1] = name;
    enableBoxes[command - 1] = enable;
}

void VoiceCommandsForm::load()
{
    // Filling the widgets must not be taken for user input, so both change handlers return while
    // this is set.
    loading_ = true;
    {
        const ModelEdit read(*model_);
        shownMode_ = model_->voiceRec.recognitionMode;
        modeBox->select(shownMode_);
        switchBox->source = model_->voiceRec.pushToTalk;
        for (int command = 1; command < VoiceCommandSet::CommandCount; ++command) {
            // Bit n of active belongs to command n: a value of 10 (binary 1010) enables commands 1
            // and 3. The unsigned cast keeps the shift free of sign bits.
            const bool on = (uint32_t(model_->voiceRec.active) >> command) & 1u;
            enableBoxes[command - 1]->isChecked = on;
            enableBoxes[command - 1]->icon =
                &builtinIcon(on ? BuiltinIcon::Ok : BuiltinIcon::Cross);
        }
    }
    for (int command = 1; command < VoiceCommandSet::CommandCount; ++command)
        nameBoxes[command - 1]->text.assign(commandSet().name(command));
    showRowsForMode(shownMode_);
    loading_ = false;
}

// Mode 0 leaves only the mode row. Modes 1 and 2 each add their own row, and both show everything
// below the keyword row.
void VoiceCommandsForm::showRowsForMode(int mode)
{
    childAt(SwitchRow)->setVisible(mode == 1);
    childAt(KeywordRow)->setVisible(mode == 2);
    for (int index = KeywordRow + 1; index < childCount(); ++index)
        childAt(index)->setVisible(mode != 0);
}

// Serves the mode box, the switch box and every name box. It does not need to know which one
// changed, as it compares them all; fromMode only decides about the message.
void VoiceCommandsForm::onChanged(bool fromMode)
{
    if (loading_)
        return;
    // No selection counts as Off.
    const int mode = modeBox->selected < 0 ? 0 : modeBox->selected;
    // shownMode_ still holds the previous mode here, so the message appears on a change from 0 to
    // 1 or 2, but not from 1 to 2.
    if (fromMode && shownMode_ == 0 && mode != 0) {
        Locale& texts = appLocale();
        showMessage(texts.text(TextId::VoiceCommands), &texts.text(TextId::CommandsAreGlobalAmong),
                    &texts.text(TextId::ChooseWhichAreEnabled));
    }
    {
        ModelEdit edit(*model_);
        edit.set(model_->voiceRec.recognitionMode, mode);
        // Compares the whole switch item byte by byte, so an unchanged switch does not mark the
        // model as changed.
        if (std::memcmp(&model_->voiceRec.pushToTalk, &switchBox->source, sizeof(SwitchItem)) !=
            0) {
            model_->voiceRec.pushToTalk = switchBox->source;
            edit.markChanged();
        }
    }
    // The names are not part of the model, so a difference marks the configuration as changed
    // instead.
    Config& config = appConfig();
    for (int command = 1; command < VoiceCommandSet::CommandCount; ++command) {
        String* name = config.voiceCommands.nameAt(command);
        if (std::strcmp(name->c_str(), nameBoxes[command - 1]->text.c_str()) != 0) {
            name->assign(nameBoxes[command - 1]->text);
            config.markChanged();
        }
    }
    // Updated only after the comparison with the previous mode above.
    shownMode_ = mode;
    showRowsForMode(mode);
}

void VoiceCommandsForm::onEnabledToggled(int command)
{
    if (loading_)
        return;
    bool on;
    {
        ModelEdit edit(*model_);
        // Flips only this command's bit: with active 10 and command 3, 10 ^ 8 gives 2, so the
        // command is now off. The icon follows the stored bit, not the button's own state.
        model_->voiceRec.active ^= int32_t(1u << command);
        on = (uint32_t(model_->voiceRec.active) >> command) & 1u;
        edit.markChanged();
    }
    enableBoxes[command - 1]->icon = &builtinIcon(on ? BuiltinIcon::Ok : BuiltinIcon::Cross);
}

void VoiceCommandsForm::onLearn(int command)
{
    screenManager().pushForm(FormTable::create(form_key::VoiceKeyword, command), true);
    // onChanged writes back whatever the switch box holds, so the box is brought in line with the
    // model; an outdated copy would overwrite the model's switch at the next edit.
    const ModelEdit read(*model_);
    switchBox->source = model_->voiceRec.pushToTalk;
}

// Maps the focused row to a command: the keyword row gives 0, the third command row gives 3, and
// other rows give -1. As 0 is a valid command, callers must test for >= 0.
int VoiceCommandsForm::focusedCommand()
{
    if (focusIndex == KeywordRow)
        return 0;
    if (focusIndex >= FirstCommandRow && focusIndex < FirstCommandRow + CommandRows)
        return focusIndex - FirstCommandRow + 1;
    return -1;
}

void VoiceCommandsForm::refreshSoftKeys()
{
    const int32_t result = commandSet().recognisedCommand;
    // A negative value means there is no result to show; result 3 appears as "3)".
    if (result < 0) {
        resultText_.assign(appLocale().text(TextId::Ellipsis));
    } else {
        resultText_.clear();
        resultText_.appendFixed(result, 0);
        resultText_.append(")");
    }
    // Delete and Edit act on a command, so they are disabled on rows without one, such as the mode
    // row.
    const bool onCommand = focusedCommand() >= 0;
    softKeys[2].kind = onCommand ? SoftKey::IconKey : SoftKey::IconDisabled;
    softKeys[3].kind = onCommand ? SoftKey::TextKey : SoftKey::TextDisabled;
}

bool VoiceCommandsForm::update(int)
{
    // Polls the recognised command and the focus, as no handler in this form reports a change of
    // either.
    refreshSoftKeys();
    return false;
}

// The flag is handed to the new form as its creation argument; the first two soft keys open the
// same form and differ only in it.
void VoiceCommandsForm::openSettings(bool distancesHidden)
{
    screenManager().pushForm(FormTable::create(form_key::VoiceKeywordSettings, distancesHidden),
                             true);
}

bool VoiceCommandsForm::handleEvent(int event, int repeat)
{
    if (Form::handleEvent(event, repeat))
        return true;
    const int command = focusedCommand();
    switch (event) {
    case KEY_1:
        openSettings(false);
        return true;
    case KEY_2:
        openSettings(true);
        return true;
    // Without a focused command this key and the next do nothing, but still count as handled.
    case KEY_3:
        if (command >= 0)
            askResetVoiceCommand(command);
        return true;
    case KEY_4:
        if (command >= 0)
            onLearn(command);
        return true;
    case KEY_5:
    case KEY_ESC:
        closeForm();
        return true;
    default:
        return false;
    }
}
