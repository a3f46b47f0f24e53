#pragma once

#include "gui/Form.h"
#include "platform/String.h"

#include <cstdint>

// The firmware's Lua console: the 11 lines of the Lua output ring (errors in
// theme colour 8), newest at the bottom; lines the ring broke for length are
// joined again and broken into rows as wide as the console, between words
// where they can. F1 toggles the memory report (its
// icon highlighted while on), F3 asks "Apply changes?" and reloads the
// applications, F4 ("Clr") empties the ring, F5 ("Ok") or Esc leaves: back to
// the opener, or to the home screen after a reload.
class LuaConsoleForm : public Form
{
public:
    LuaConsoleForm();

    bool handleEvent(int event, int repeat) override;
    bool update(int elapsedMs) override;
    int32_t updatePeriod() override;
    int64_t result() override;
    void paintForm(Canvas& canvas) override;

private:
    void showMemoryReportKey();
    void reload();
    void leave();

    String titleText_{"Console"};
    uint8_t reloaded_ = 0;
};
