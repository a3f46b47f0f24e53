/*
 * Passes toasts, alerts, warning delays and colour scheme changes on to the one installed
 * notifier, which is held as a plain pointer and not owned here. Until one is installed the calls
 * have no effect, and takeAlertToast returns false with its outputs untouched.
 */
#include "model/system/UiNotifier.h"

#include "platform/String.h"

namespace {
UiNotifier* installedNotifier = nullptr;
}

void setUiNotifier(UiNotifier* notifier)
{
    installedNotifier = notifier;
}

UiNotifier* uiNotifier()
{
    return installedNotifier;
}

void showToast(const String* text, int seconds)
{
    // A null String goes on as null, which clears the toast.
    showToastText(text ? text->c_str() : nullptr, seconds);
}

void showToastText(const char* text, int seconds)
{
    if (installedNotifier) {
        installedNotifier->showToastText(text, seconds);
    }
}

void showAlertToast(const char* text, uint8_t messageClass, uint8_t messageByte, int seconds)
{
    if (installedNotifier) {
        installedNotifier->showToastAlertText(text, messageClass, messageByte, seconds);
    }
}

bool takeAlertToast(uint8_t* messageClass, uint8_t* messageByte)
{
    return installedNotifier && installedNotifier->takeToastAlert(messageClass, messageByte);
}

void deferWarnings(int32_t ms)
{
    if (installedNotifier) {
        installedNotifier->deferWarnings(ms);
    }
}

void selectColourScheme(int schemeId)
{
    if (installedNotifier) {
        installedNotifier->selectColourScheme(schemeId);
    }
}
