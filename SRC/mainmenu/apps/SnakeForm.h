#pragma once

#include "gui/Form.h"
#include "mainmenu/apps/games/SnakeGame.h"

#include <cstdint>

class Canvas;

// The snake game screen: the knob turns the snake right and left (one turn
// per update), the stick steers it; a step every 100 ms runs at paint time.
// Esc closes.
class SnakeForm : public Form
{
public:
    static constexpr int32_t UpdatePeriodMs = 20;
    static constexpr int CellPixels = 10;

    SnakeForm();

    bool handleEvent(int event, int repeat) override;
    bool update(int elapsedMs) override;
    int32_t updatePeriod() override { return UpdatePeriodMs; }
    void paintForm(Canvas& canvas) override;

    SnakeGame& game() { return game_; }

private:
    SnakeGame game_;
};
