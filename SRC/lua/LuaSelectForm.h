#pragma once

#include "gui/Form.h"

#include <cstdint>

class LuaSelectbox;

// The option list of a Lua option box: one row per option (at most
// LuaSelectbox::MaxOptions, each read once), the selected one bold and
// focused. F5 or Enter selects the focused option in the box (the
// result is 1 when that changed the selection), F1 or Esc closes unchanged.
class LuaSelectForm : public Form
{
public:
    // The box is borrowed and must outlive the form.
    explicit LuaSelectForm(LuaSelectbox* box);

    bool handleEvent(int event, int repeat) override;
    int32_t updatePeriod() override;
    int64_t result() override;

private:
    LuaSelectbox* box_;
    uint8_t changed_ = 0;
};
