#include "gui/keyboards/TextKeyboardChoice.h"

#include "gui/ScreenManager.h"
#include "gui/keyboards/KanaKeyboard.h"
#include "gui/keyboards/KeyboardForm.h"
#include "gui/keyboards/PinyinKeyboard.h"
#include "model/system/Config.h"
#include "platform/Locale.h"

Form* createTextKeyboard(String* target, int maxLength, bool noAccents, bool countBytes)
{
    const int selected = appConfig().languageIndex;
    if (appLocale().isChinese(selected))
        return new PinyinKeyboard(target, maxLength, noAccents, countBytes);
    if (appLocale().isJapanese(selected))
        return new KanaKeyboard(target, maxLength, noAccents, countBytes);
    return new KeyboardForm(target, maxLength, noAccents, countBytes);
}

bool editTextWithKeyboard(String* target, int maxLength, bool noAccents, bool countBytes)
{
    ScreenManager& manager = screenManager();
    Form* keyboard = createTextKeyboard(target, maxLength, noAccents, countBytes);
    if (manager.pushForm(keyboard, true) != ScreenManager::PushDone) {
        delete keyboard;
        return false;
    }
    return manager.lastResult == 1;
}
