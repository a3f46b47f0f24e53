/*
 * Runs a snake game from three entry points: key events and the polled stick request turns, while
 * painting advances the game and then draws it. Because painting changes the game state, update
 * answers true each time so that the screen keeps being repainted.
 */
#include "mainmenu/apps/SnakeForm.h"

#include "graphics/Canvas.h"
#include "graphics/DisplayDriver.h"
#include "gui/Keys.h"
#include "gui/ScreenManager.h"
#include "mainmenu/apps/GameControls.h"
#include "mainmenu/apps/GamePen.h"

#include <cstdlib>

namespace {

constexpr int SegmentSize = 9;
constexpr int FoodRadius = 4;

// The stick's direction, or -1 when it gives none.
int stickDirection(const StickAxes& stick)
{
    const int32_t h = stick.horizontal;
    const int32_t v = stick.vertical;
    // The larger axis wins and must also exceed the threshold; an exact diagonal passes neither
    // test and gives -1.
    if (std::abs(h) > std::abs(v) && std::abs(h) > StickThreshold)
        return h > 0 ? SnakeGame::Right : SnakeGame::Left;
    if (std::abs(v) > std::abs(h) && std::abs(v) > StickThreshold)
        return v > 0 ? SnakeGame::Up : SnakeGame::Down;
    return -1;
}

} // namespace

SnakeForm::SnakeForm()
{
    setButtonBarHidden(true);
}

bool SnakeForm::handleEvent(int event, int /*repeat*/)
{
    if (game_.turned())
        return false;
    if (event == KEY_ESC) {
        screenManager().closeForm();
        return true;
    }
    if (event == KEY_UP)
        game_.turnRight();
    else if (event == KEY_DOWN)
        game_.turnLeft();
    else
        game_.holdTurn();
    return false;
}

bool SnakeForm::update(int /*elapsedMs*/)
{
    game_.update();
    const int direction = stickDirection(readGameStick());
    // Tested before the cast, so that -1 never becomes a Direction.
    if (direction >= 0)
        game_.steer(SnakeGame::Direction(direction));
    return true;
}

void SnakeForm::paintForm(Canvas& canvas)
{
    game_.advance();
    if (game_.isOver()) {
        paintGameOver(canvas, uint32_t(game_.length()));
        return;
    }
    const GamePen pen(canvas);
    const uint32_t colour = drawColor;
    // Cells are 10 pixels apart and segments 9 wide, which leaves a gap: x = 3 covers pixels 30 to
    // 38.
    for (const SnakeGame::Point& segment : game_.body())
        pen.fill(CellPixels * segment.x, CellPixels * segment.y, SegmentSize, SegmentSize, colour);
    for (const SnakeGame::Point& food : game_.food())
        pen.disc(CellPixels * food.x + FoodRadius, CellPixels * food.y + FoodRadius, FoodRadius,
                 colour);
}
