#include "gui/dialogs/DialogRegistration.h"

#include "gui/FormFactory.h"
#include "gui/dialogs/AudioFileSelectForm.h"
#include "gui/dialogs/BusyForm.h"
#include "gui/dialogs/FileSelector.h"
#include "gui/dialogs/InputSelectDialog.h"
#include "gui/dialogs/MessageBoxForm.h"
#include "gui/dialogs/OptionListDialog.h"
#include "gui/dialogs/SelectOptionPopup.h"
#include "gui/dialogs/TrimModeSelectForm.h"
#include "gui/help/HelpPageForm.h"
#include "gui/keyboards/KanaKeyboard.h"
#include "gui/keyboards/KeyboardForm.h"
#include "gui/keyboards/PinyinKeyboard.h"
#include "model/system/Config.h"
#include "platform/Locale.h"

namespace {

Form* createMessageBox(MessageBoxRequest box)
{
    return new MessageBoxForm(box.title, box.text, box.extra, box.timeoutMs, !box.yesNo,
                              box.keyDelayMs);
}

Form* createRcSwitchQuestion(RcSwitchQuestionRequest question)
{
    return new RcSwitchQuestionForm(question.turnOn, question.requested);
}

// A pop-up that sets a widget's value; none without its widget.
template <typename Popup, typename Target> Form* createChoice(Target* target)
{
    return target ? new Popup(target) : nullptr;
}

// The keyboard of the user-interface language: pinyin for Chinese, kana
// for Japanese (neither has accents to leave out), Latin otherwise.
Form* createTextKeyboard(TextKeyboardRequest request)
{
    if (!request.target)
        return nullptr;
    const int selected = appConfig().languageIndex;
    if (appLocale().isChinese(selected))
        return new PinyinKeyboard(request.target, request.maxLength, request.noAccents,
                                  request.countBytes);
    if (appLocale().isJapanese(selected))
        return new KanaKeyboard(request.target, request.maxLength, request.noAccents,
                                request.countBytes);
    return new KeyboardForm(request.target, request.maxLength, request.noAccents,
                            request.countBytes);
}

Form* createFileChoice(FileChoiceRequest choice)
{
    const auto has = [&choice](FileSelector::Option option) {
        return (choice.options & option) != 0;
    };
    return new FileSelector(choice.target, choice.extensions, has(FileSelector::AllowDelete),
                            has(FileSelector::HideExtensions), has(FileSelector::ShowDate),
                            has(FileSelector::BrowseFolders));
}

Form* createBusy()
{
    return new BusyForm(nullptr, nullptr);
}

} // namespace

void registerDialogForms()
{
    FormTable::add(form_key::MessageBox, createMessageBox);
    FormTable::add(form_key::RcSwitchQuestion, createRcSwitchQuestion);
    FormTable::add(form_key::OptionList, createChoice<OptionListDialog, Selectbox>);
    FormTable::add(form_key::SelectOption, createChoice<SelectOptionPopup, OptionSelector>);
    FormTable::add(form_key::AudioFileSelect, createChoice<AudioFileSelectForm, AudioFilebox>);
    FormTable::add(form_key::InputSelect, createChoice<InputSelectDialog, SwitchItem>);
    FormTable::add(form_key::TextKeyboard, createTextKeyboard);
    FormTable::add(form_key::FileChoice, createFileChoice);
    FormTable::add(form_key::TrimModeSelect, newForm<TrimModeSelectForm, TrimModeValue>);
    FormTable::add(form_key::Busy, createBusy);
    FormTable::add(form_key::HelpPage, newForm<HelpPageForm, PagePath>);
}
