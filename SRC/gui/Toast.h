#pragma once

#include "platform/String.h"

#include <cstdint>

class Canvas;

// The toast: one short message at a time (at most one line break) that
// covers the top of the current form and fades out during its last 255 ms.
// The state is global and outlives every form. Times come from the host
// clock (hostClockMs). Firmware thread only.
//
// Model and settings code show toasts through showToast / showToastText of
// the UI notifier (model/UiNotifier.h), whose GUI implementation calls
// setToastText.

// Buffer size of the toast text: a toast shows at most 59 bytes.
inline constexpr int ToastTextCapacity = 60;

extern String toastText;       // the message (fixed buffer); empty = none
extern bool toastShown;        // a toast text was set and not yet taken
extern int64_t toastEndMs;     // host clock time at which the toast disappears
extern uint8_t toastAlert[2];  // alert values the status monitor may attach
extern bool toastAlertChanged; // the alert values changed since they were taken

// Shows the text for `seconds`: the alerts become 0 and unchanged. An empty
// text empties the toast (nothing is drawn); null also ends it now.
void setToastText(const char* text, int seconds);

// As setToastText, but the alert bytes become a and b, and
// toastAlertChanged is set when they differ from the stored ones (a null
// text clears the toast as above).
void showToastAlert(const String* text, uint8_t a, uint8_t b, int seconds);
void showToastAlertText(const char* text, uint8_t a, uint8_t b, int seconds);

// When the alerts changed: clears the change mark, writes them out and
// answers true; otherwise leaves the outputs untouched (false).
bool takeToastAlert(uint8_t* a, uint8_t* b);

// When a toast was set and not yet taken: clears toastShown, appends the text
// to `out` and writes the alerts out; otherwise does nothing.
void takeToast(String* out, uint8_t* a, uint8_t* b);

// Draws the toast at the top of the canvas (its visible width) while the
// host clock is before toastEndMs and the text is not empty; otherwise
// clears the whole toast state.
void paintToast(Canvas& canvas);

// Makes setToastText, showToastAlertText and takeToastAlert the GUI
// notifier's toast handlers, so that the toasts and alerts of the model
// (model/UiNotifier.h) reach the toast once the GUI notifier is installed.
void installToastHandler();
