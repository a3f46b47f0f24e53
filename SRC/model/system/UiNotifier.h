#pragma once

// The screen manager's services the model and settings code calls: toasts,
// the periodic warnings and the colour scheme. The GUI installs its
// implementation with setUiNotifier(); until then the calls do nothing.

#include <cstdint>

class String;

class UiNotifier
{
public:
    virtual ~UiNotifier() = default;
    // Shows the text as a toast over the current form for the given seconds;
    // null clears the toast.
    virtual void showToastText(const char* text, int seconds) = 0;
    // As showToastText, keeping an alert (message class and message byte)
    // with the toast for the status monitor's voice message. Without an
    // alert store the toast alone is shown.
    virtual void showToastAlertText(const char* text, uint8_t /*messageClass*/,
                                    uint8_t /*messageByte*/, int seconds)
    {
        showToastText(text, seconds);
    }
    // Once per raised alert: true with its class and byte; false (outputs
    // untouched) when none is pending.
    virtual bool takeToastAlert(uint8_t* /*messageClass*/, uint8_t* /*messageByte*/)
    {
        return false;
    }
    // Raises the countdown of the periodic warnings to at least `ms`.
    virtual void deferWarnings(int32_t ms) = 0;
    // Makes the colour scheme with that id current.
    virtual void selectColourScheme(int schemeId) = 0;
};

// Installs the implementation (null: none). It must outlive its use.
void setUiNotifier(UiNotifier* notifier);
UiNotifier* uiNotifier();

// Forwarders to the installed implementation; without one they do nothing.
void showToast(const String* text, int seconds);
void showToastText(const char* text, int seconds);
// UiNotifier::showToastAlertText and UiNotifier::takeToastAlert.
void showAlertToast(const char* text, uint8_t messageClass, uint8_t messageByte, int seconds);
bool takeAlertToast(uint8_t* messageClass, uint8_t* messageByte);
void deferWarnings(int32_t ms);
void selectColourScheme(int schemeId);
