#pragma once

// The GUI's side of the services the model and settings code calls through
// UiNotifier (model/UiNotifier.h). The colour scheme is handled here; toasts
// and the periodic warnings are passed to handlers that the form base and the
// screen manager register, and are dropped while none is registered.
//
// Used on the firmware thread only.

#include "model/system/UiNotifier.h"

#include <cstdint>

class GuiNotifier : public UiNotifier
{
public:
    using ToastHandler = void (*)(const char* text, int seconds);
    using AlertToastHandler = void (*)(const char* text, uint8_t messageClass, uint8_t messageByte,
                                       int seconds);
    using TakeAlertHandler = bool (*)(uint8_t* messageClass, uint8_t* messageByte);
    using DeferWarningsHandler = void (*)(int32_t ms);

    // Shows a toast through the registered toast handler (null text clears).
    void showToastText(const char* text, int seconds) override;
    // Shows a toast with its alert through the registered alert handler.
    void showToastAlertText(const char* text, uint8_t messageClass, uint8_t messageByte,
                            int seconds) override;
    // Takes a raised alert through the registered handler; false without one.
    bool takeToastAlert(uint8_t* messageClass, uint8_t* messageByte) override;
    // Passes the delay to the registered warnings handler.
    void deferWarnings(int32_t ms) override;
    // Makes the scheme current (applyColourScheme, gui/ColourScheme.h).
    void selectColourScheme(int schemeId) override;

    // Hooks for the toast state of the forms and the warnings countdown of
    // the screen manager; null unregisters.
    void setToastHandler(ToastHandler handler) { toastHandler_ = handler; }
    void setAlertToastHandlers(AlertToastHandler show, TakeAlertHandler take)
    {
        alertHandler_ = show;
        takeAlertHandler_ = take;
    }
    void setDeferWarningsHandler(DeferWarningsHandler handler) { deferHandler_ = handler; }

private:
    ToastHandler toastHandler_ = nullptr;
    AlertToastHandler alertHandler_ = nullptr;
    TakeAlertHandler takeAlertHandler_ = nullptr;
    DeferWarningsHandler deferHandler_ = nullptr;
};

// The one notifier of the GUI.
GuiNotifier& guiNotifier();
// Installs guiNotifier() with setUiNotifier(); idempotent.
void installGuiNotifier();
