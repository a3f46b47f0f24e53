#pragma once

#include "gui/Form.h"

// The games menu: "Snake", "Tetris", "Gomoku" and "Chess", each opening its
// game screen on Enter, then the forms Lua applications registered for the
// games menu; Esc closes.
class GamesForm : public Form
{
public:
    static constexpr int AppMenuGroup = 7;

    GamesForm();

    bool handleEvent(int event, int repeat) override;
};
