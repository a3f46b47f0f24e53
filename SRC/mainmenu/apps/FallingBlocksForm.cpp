/*
 * Connects the stick, the keys and the screen to a FallingBlocksGame, which holds all game state.
 * Each update turns the stick's position into the game's input and asks for a redraw; the paint
 * that follows advances the game by one step and draws the result. The game's speed therefore
 * depends on the paints. Game coordinates grow upwards from the well's floor and are turned over
 * when drawn.
 */
#include "mainmenu/apps/FallingBlocksForm.h"

#include "graphics/Canvas.h"
#include "graphics/DisplayDriver.h"
#include "graphics/Font.h"
#include "gui/Keys.h"
#include "gui/ScreenManager.h"
#include "mainmenu/apps/GameControls.h"
#include "mainmenu/apps/GamePen.h"

#include <cstdlib>

namespace {

using Game = FallingBlocksGame;

constexpr int32_t WellBottom = 186; // canvas y of pixel y 0
constexpr int32_t LabelX = 135;
// Values and the preview stand clear of the labels in the built-in fonts.
constexpr int32_t ValueX = 210;
// Moves both the preview piece and the right end of the line above it, so the two stay aligned.
constexpr int32_t PreviewShift = 30;
constexpr int32_t LifeBarWidth = 7;
constexpr int32_t LifeBarHeight = 15;
constexpr int32_t LifeBarPitch = 8;

// The axis with the larger deflection decides, and it must pass the threshold: 1500 across with
// 400 up gives Right, 800 across with 200 up gives NoInput. Equal deflections, diagonals included,
// keep the current input.
Game::Input stickInput(const StickAxes& stick, Game::Input current)
{
    const int32_t h = stick.horizontal;
    const int32_t v = stick.vertical;
    if (std::abs(h) > std::abs(v)) {
        if (h > StickThreshold)
            return Game::Right;
        return h < -StickThreshold ? Game::Left : Game::NoInput;
    }
    if (std::abs(v) > std::abs(h)) {
        if (v > StickThreshold)
            return Game::Rotate;
        return v >= -StickThreshold ? Game::NoInput : Game::SoftDrop;
    }
    // A centred stick (no axis dominates) leaves the input as it is.
    return current;
}

} // namespace

FallingBlocksForm::FallingBlocksForm(FallingBlocksGame::ClockReader clock) : game_(clock)
{
    setButtonBarHidden(true);
}

bool FallingBlocksForm::handleEvent(int event, int /*repeat*/)
{
    if (event == KEY_ESC) {
        screenManager().closeForm();
        return true;
    }
    // Menu switches the pause but still returns false; Esc alone is reported as handled.
    if (event == KEY_MENU) {
        game_.togglePause();
        screenManager().setWaitRelease();
    }
    return false;
}

bool FallingBlocksForm::update(int /*elapsedMs*/)
{
    // The game's present input is passed in because stickInput returns it when neither axis
    // dominates.
    game_.setInput(stickInput(readGameStick(), game_.input()));
    return true;
}

// A block's y counts upwards from the well's floor, so it is subtracted from WellBottom: y 24 is
// drawn at 162.
void FallingBlocksForm::paintPiece(const Canvas& canvas, const Game::Piece& piece, int32_t shift,
                                   uint32_t colour)
{
    const GamePen pen(canvas);
    for (int i = 0; i < 4; ++i)
        pen.fill(piece.x[i] + shift, WellBottom - piece.y[i], Game::BlockSize, Game::BlockSize,
                 colour);
}

void FallingBlocksForm::paintField(const Canvas& canvas)
{
    const GamePen pen(canvas);
    // The pen overwrites the global drawColor, so the colour set by the caller is kept here for
    // the whole page.
    const uint32_t colour = drawColor;
    pen.outline(5, 5, 103, 181, colour);
    pen.text(LabelX, 138, "Score", 0, colour);
    pen.number(ValueX, 134, int32_t(game_.score()), 2, colour);
    constexpr int32_t LifesY = 90;
    pen.text(LabelX, LifesY, "Lifes", 0, colour);
    // The bars stand on the label's baseline, clear of the level above.
    const int32_t barTop = LifesY + fontAscent(fontForRole(0)) - LifeBarHeight;
    // A pitch of 8 with bars 7 wide leaves one pixel between lives.
    for (int i = 0; i < game_.lives(); ++i)
        pen.fill(ValueX + LifeBarPitch * i, barTop, LifeBarWidth, LifeBarHeight, colour);
    pen.text(LabelX, 68, "Level", 0, colour);
    pen.number(ValueX, 68, game_.level(), 0, colour);
    pen.text(LabelX, 45, "Lines", 0, colour);
    pen.number(ValueX, 45, game_.lines(), 0, colour);
    pen.text(136, 8, "Next", 0, colour);
    pen.line(136, 30, 224 + PreviewShift, 30, colour);
    paintPiece(canvas, Game::buildPiece(game_.next().type, true), PreviewShift, colour);
    // Columns and rows count from 1, with row 1 at the bottom. Settled cells are outlined, while
    // the falling piece is filled.
    for (int column = 1; column <= Game::Columns; ++column)
        for (int row = 1; row <= Game::Rows; ++row)
            if (game_.cell(column, row))
                pen.outline(Game::CellSize * column, WellBottom - Game::CellSize * row,
                            Game::BlockSize, Game::BlockSize, colour);
    paintPiece(canvas, game_.current(), 0, colour);
}

void FallingBlocksForm::paintForm(Canvas& canvas)
{
    // A finished game is no longer stepped. The same test follows step() because that step may end
    // the game, and then the final page must appear in this very paint.
    if (game_.isOver()) {
        paintGameOver(canvas, game_.bestScore());
        return;
    }
    game_.step();
    if (game_.isOver())
        paintGameOver(canvas, game_.bestScore());
    else
        paintField(canvas);
}
