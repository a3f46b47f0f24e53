#pragma once

#include "gui/Form.h"

#include <cstdint>

class Frame;
struct LuaApp;

// The User Applications screen: the Lua applications of the running model
// with their version, peak CPU load and state. Enter opens the focused
// application's first form, F1 the Lua console, F2 reloads every
// application after a question, F3 adds an application file of ./Apps to the
// model, F4 removes the focused application from the model (its file stays),
// F5 or Esc leaves: back to the home screen after a change, else to the
// opener. Opened from the Applications menu.
class UserAppsForm : public Form
{
public:
    static constexpr int32_t UpdatePeriodMs = 500;

    UserAppsForm();

    bool handleEvent(int event, int repeat) override;
    // Refreshes the state column; never asks for a redraw itself.
    bool update(int elapsedMs) override;
    int32_t updatePeriod() override;

    // One row per application, in table order.
    Frame& list() const { return *list_; }
    // A reload, an addition or a removal was confirmed in this visit.
    bool changed() const { return changed_ != 0; }

private:
    void buildList();
    // F3 and F4 look inactive while they cannot be used.
    void updateSoftKeys();
    void afterChange();
    // The application of the focused row, or null.
    LuaApp* focusedApp() const;

    void openFocusedForm();
    void openConsole();
    void reloadAll();
    void addApp();
    void removeFocusedApp();

    Frame* list_;
    uint8_t changed_ = 0;
};
