#include "mainmenu/model/ModelMenuDialogs.h"

#include "gui/ScreenManager.h"
#include "gui/dialogs/MessageBoxForm.h"

bool askYesNo(const String* title, const String* text)
{
    ScreenManager& manager = screenManager();
    manager.pushForm(new MessageBoxForm(title, text, nullptr, 0, false, 0), true);
    return manager.lastResult == 1;
}

void showNotice(const String* title, const String* text, int timeoutMs)
{
    screenManager().pushForm(new MessageBoxForm(title, nullptr, text, timeoutMs, true, 0), true);
}
