/*
 * Forwards each toast and warning call through its function pointer if one is set, and hands
 * colour schemes straight to applyColourScheme().
 */
#include "gui/GuiNotifier.h"

#include "gui/ColourScheme.h"

void GuiNotifier::showToastText(const char* text, int seconds)
{
    if (toastHandler_) {
        toastHandler_(text, seconds);
    }
}

void GuiNotifier::showToastAlertText(const char* text, uint8_t messageClass, uint8_t messageByte,
                                     int seconds)
{
    if (alertHandler_) {
        alertHandler_(text, messageClass, messageByte, seconds);
    }
}

bool GuiNotifier::takeToastAlert(uint8_t* messageClass, uint8_t* messageByte)
{
    // Without a handler both output bytes stay unwritten, so callers must test the result first.
    return takeAlertHandler_ && takeAlertHandler_(messageClass, messageByte);
}

void GuiNotifier::deferWarnings(int32_t ms)
{
    if (deferHandler_) {
        deferHandler_(ms);
    }
}

void GuiNotifier::selectColourScheme(int schemeId)
{
    applyColourScheme(schemeId);
}

GuiNotifier& guiNotifier()
{
    // Built on the first call, so handlers can be registered before installGuiNotifier() runs.
    static GuiNotifier notifier;
    return notifier;
}

void installGuiNotifier()
{
    setUiNotifier(&guiNotifier());
}
