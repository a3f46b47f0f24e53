#pragma once

#include <cstdint>
#include <functional>

class Canvas;
class Form;
class Frame;
class Intbox;

// What the game screens share: the stick, the menu panel rows and the
// game-over page of the arcade games.

// The stick's raw axes, -4000..4000: physical controls 0 (horizontal) and 1
// (vertical) in transmitter modes 1 and 3, controls 3 and 2 in modes 0 and 2.
struct StickAxes
{
    int32_t horizontal;
    int32_t vertical;
};
StickAxes readGameStick();

// A deflection beyond this moves.
inline constexpr int32_t StickThreshold = 1000;

// Panel rows: a label row, and the "Level" row with a box 1..5 (2 shown)
// whose every change calls `changed` with the new value. The panel widens
// to fit a row that would not fit.
void addGameMenuRow(Frame& panel, const char* label);
Intbox* addGameLevelRow(Frame& panel, std::function<void(int32_t)> changed);
// The stretching spacer under the rows.
void addGameMenuSpacer(Frame& panel);
// Makes the form's own frame the menu panel of that size (the width grows
// with its rows): a rounded outline in theme colour 1 without fill.
void makeGamePanel(Form& form, int16_t width, int16_t height);
// Paints the panel, when shown, right of the board below the status line.
void paintGamePanel(Form& form, Canvas& canvas);

// "Game Over", "Best Score:" with the score and "ESC to exit".
void paintGameOver(const Canvas& canvas, uint32_t score);
