/*
 * Builds a message box without a heading argument and pushes it as a modal form.
 */
#include "mainmenu/model/ModelMenuDialogs.h"

#include "gui/ScreenManager.h"
#include "gui/dialogs/MessageBoxForm.h"

void showNotice(const String* title, const String* text, int timeoutMs)
{
    screenManager().pushForm(new MessageBoxForm(title, nullptr, text, timeoutMs, true, 0), true);
}
