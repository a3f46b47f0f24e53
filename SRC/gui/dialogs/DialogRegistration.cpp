/*
 * Connects form keys with functions that build the dialogs, so code that opens a form needs only a
 * key and a request, not the dialog's class. Each creator unpacks its request into constructor
 * arguments and returns the form as a unique_ptr. Pop-ups that need nothing but their widget share
 * the createChoice template; the others have a function of their own. A null result means that no
 * form was made.
 */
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

std::unique_ptr<Form> createMessageBox(MessageBoxRequest box)
{
    // The constructor's fifth parameter has the opposite sense of yesNo, hence the negation.
    return std::make_unique<MessageBoxForm>(box.title, box.text, box.extra, box.timeoutMs,
                                            !box.yesNo, box.keyDelayMs);
}

std::unique_ptr<Form> createRcSwitchQuestion(RcSwitchQuestionRequest question)
{
    return std::make_unique<RcSwitchQuestionForm>(question.turnOn, question.requested);
}

// A pop-up that sets a widget's value; none without its widget.
template <typename Popup, typename Target> std::unique_ptr<Form> createChoice(Target* target)
{
    // Checked before construction because a pop-up may use its widget at once: AudioFileSelectForm
    // reads target->selected in its constructor.
    if (!target)
        return nullptr;
    return std::make_unique<Popup>(target);
}

// The keyboard of the user-interface language: pinyin for Chinese, kana
// for Japanese (neither has accents to leave out), Latin otherwise.
std::unique_ptr<Form> createTextKeyboard(TextKeyboardRequest request)
{
    if (!request.target)
        return nullptr;
    // Read for each new keyboard, so a change of language applies to the next one opened.
    const int selected = appConfig().languageIndex;
    if (appLocale().isChinese(selected))
        return std::make_unique<PinyinKeyboard>(request.target, request.maxLength,
                                                request.noAccents, request.countBytes);
    if (appLocale().isJapanese(selected))
        return std::make_unique<KanaKeyboard>(request.target, request.maxLength, request.noAccents,
                                              request.countBytes);
    // Reached for every language that is neither Chinese nor Japanese. All three keyboards take
    // the same four arguments, so a new request field has to be passed on in each branch.
    return std::make_unique<KeyboardForm>(request.target, request.maxLength, request.noAccents,
                                          request.countBytes);
}

std::unique_ptr<Form> createFileChoice(FileChoiceRequest choice)
{
    // Tests one bit of the request's options.
    const auto has = [&choice](FileSelector::Option option) {
        return (choice.options & option) != 0;
    };
    // The four flags are plain bools, so the compiler would not notice two of them swapped: the
    // order is delete, hide extensions, date, browse. A null target is passed on, as the
    // FileSelector constructor tests for it.
    return std::make_unique<FileSelector>(
        choice.target, choice.extensions, has(FileSelector::AllowDelete),
        has(FileSelector::HideExtensions), has(FileSelector::ShowDate),
        has(FileSelector::BrowseFolders));
}

std::unique_ptr<Form> createBusy()
{
    // Opened by key there is no title or text, only the hourglass, so no borrowed string has to
    // outlive the form.
    return std::make_unique<BusyForm>(nullptr, nullptr);
}

} // namespace

void registerDialogForms()
{
    FormTable::add(form_key::MessageBox, createMessageBox);
    FormTable::add(form_key::RcSwitchQuestion, createRcSwitchQuestion);
    // The second template argument is the widget type that the pop-up's constructor accepts; a
    // wrong pairing does not compile.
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
