#pragma once

// The GUI's side of the services the model and settings code calls through
// UiNotifier (model/UiNotifier.h). The colour scheme is handled here; toasts
// and the periodic warnings are passed to handlers that the form base and the
// screen manager register, and are dropped while none is registered.
//
// Used on the firmware thread only.

#include "model/UiNotifier.h"

#include <cstdint>

class GuiNotifier : public UiNotifier
{
public:
    using ToastHandler = void (*)(const char* text, int seconds);
    using DeferWarningsHandler = void (*)(int32_t ms);

    // Shows a toast through the registered toast handler (null text clears).
    void showToastText(const char* text, int seconds) override;
    // Passes the delay to the registered warnings handler.
    void deferWarnings(int32_t ms) override;
    // Makes the scheme current (applyColourScheme, gui/ColourScheme.h).
    void selectColourScheme(int schemeId) override;

    // Hooks for the toast state of the forms and the warnings countdown of
    // the screen manager; null unregisters.
    void setToastHandler(ToastHandler handler) { toastHandler_ = handler; }
    void setDeferWarningsHandler(DeferWarningsHandler handler) { deferHandler_ = handler; }

private:
    ToastHandler toastHandler_ = nullptr;
    DeferWarningsHandler deferHandler_ = nullptr;
};

// The one notifier of the GUI.
GuiNotifier& guiNotifier();
// Installs guiNotifier() with setUiNotifier(); idempotent.
void installGuiNotifier();
