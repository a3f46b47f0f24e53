/*
 * Runs the keyboard form modally on the caller's string and reduces two results, how the push
 * ended and lastResult, to one answer.
 */
#include "gui/keyboards/TextKeyboardChoice.h"

#include "gui/Form.h"
#include "gui/FormFactory.h"
#include "gui/ScreenManager.h"

bool editTextWithKeyboard(String* target, int maxLength, bool noAccents, bool countBytes)
{
    ScreenManager& manager = screenManager();
    const int pushed = manager.pushForm(
        FormTable::create(form_key::TextKeyboard, {target, maxLength, noAccents, countBytes}),
        true);
    return pushed == ScreenManager::PushDone && manager.lastResult == 1;
}
