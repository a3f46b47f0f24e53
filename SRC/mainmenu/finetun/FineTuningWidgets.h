#pragma once

#include "platform/TextId.h"

#include <cstdint>
#include <functional>

class Buttonbox;
class Form;
class Frame;
class ImageData;
class Intbox;
class Lbel;
class Model;
class Row;

// Pieces the fine-tuning screens share: the panel style of their content,
// the scrolling list, header labels, percentage boxes, the scope and check
// icons and the question asked before a setting becomes global.

// Content on the rounded panel (theme colour 6), no padding, not scrolling.
void setPanelStyle(Form& form);
// A scrolling frame (padding 5) that keeps the focus in view.
Frame* newListFrame();
// A disabled row (headers and pictures).
Row* newDisabledRow();
// A label in font role `role`; `stretch` takes the row's free width.
Lbel* newLabel(const char* text, int32_t align, uint8_t padding, int role, bool stretch);
Lbel* newLabel(TextId text, int32_t align, uint8_t padding, int role, bool stretch);
// A value box with the unit "%", at least `minChars` digits, no edit mark,
// font role 0.
Intbox* newPercentBox(int32_t min, int32_t max, int32_t value, int32_t minChars = 4);
// A black line one pixel high across the form, below a gap of `gap` pixels;
// both are added to `form`.
void addSeparatorLine(Form& form, int16_t gap);
// A button without label showing `icon`.
Buttonbox* newIconButton(const ImageData& icon);

// True once for each press of a push button: clears its pressed state.
bool takePress(Buttonbox& button);
// The unit texts of the fine-tuning value boxes.
const char* percentUnit();
const char* secondsUnit();
// Runs `action` when the button reports a press (its pressed state, which
// is cleared first); other notifications are ignored.
void onPress(Buttonbox& button, std::function<void()> action);

// ":global" or ":single".
const ImageData& scopeIcon(bool global);
// ":ok" or ":cross".
const ImageData& checkIcon(bool on);
// "Apply changes?" / "Global": true when confirmed. Pushes a message box:
// no model edit may be held.
bool confirmGlobal();
// The F1 key "Sym.", on while symmetric editing is on.
void setSymmetricSoftKey(Form& form);
// F1 toggles symmetric editing and shows its state; true when handled.
bool handleSymmetricKey(Form& form, int event);
// The model's active flight-mode index.
int16_t activeFlightMode(Model& model);
// Takes the model's active flight-mode index into `shown`: true when it
// changed.
bool followActiveFlightMode(Model& model, int16_t& shown);
// Pushes the receiver output monitor.
void openReceiverMonitor();
