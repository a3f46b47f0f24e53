#include "gui/keyboards/TextKeyboardChoice.h"

#include "gui/Form.h"
#include "gui/FormFactory.h"
#include "gui/ScreenManager.h"

bool editTextWithKeyboard(String* target, int maxLength, bool noAccents, bool countBytes)
{
    ScreenManager& manager = screenManager();
    Form* keyboard =
        FormTable::create(form_key::TextKeyboard, {target, maxLength, noAccents, countBytes});
    if (manager.pushForm(keyboard, true) != ScreenManager::PushDone) {
        delete keyboard;
        return false;
    }
    return manager.lastResult == 1;
}
