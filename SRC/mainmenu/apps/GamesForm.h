#pragma once

#include "gui/Form.h"

// The games menu: "Snake", "Tetris", "Gomoku" and "Chess", each opening its
// game screen on Enter; Esc closes.
class GamesForm : public Form
{
public:
    GamesForm();

    bool handleEvent(int event, int repeat) override;
};
