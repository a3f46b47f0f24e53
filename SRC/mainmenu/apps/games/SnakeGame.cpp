/*
 * The snake is a list of cells, head first, and time reaches it in two stages: update() adds to
 * the step timer and advance() spends it on one step(). Turning and steering move nothing; they
 * set the direction that the next step reads. step() tests the new head against the body, then
 * against the food, and refills the food once the last disc is eaten. Directions count clockwise
 * from Up, so turns are additions modulo four.
 */
#include "mainmenu/apps/games/SnakeGame.h"

#include "platform/Numeric.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr int StartSegments = 3; // moved copies after the head
constexpr int DirectionCount = 4;

SnakeGame::Direction opposite(int direction)
{
    return SnakeGame::Direction((direction + 2) % DirectionCount);
}

} // namespace

SnakeGame::SnakeGame()
{
    newGame();
}

void SnakeGame::newGame()
{
    body_.clear();
    food_.clear();
    over_ = false;
    stepTimer_ = 0;
    body_.append(randomCell());
    direction_ = Direction(randomNext() & 3);
    // Each pass moves the last cell on and appends a copy of it: from cell h the body becomes h+1,
    // h+2, h+3, h+3.
    for (int i = 0; i < StartSegments; ++i) {
        stepPoint(body_[body_.count() - 1], direction_);
        body_.append(Point(body_[body_.count() - 1]));
    }
    // The body was laid out along the direction, so without the reversal the first step would run
    // into the second segment.
    direction_ = opposite(direction_);
    foodTarget_ = StartFood;
    placeFood(foodTarget_);
    turned_ = false;
}

SnakeGame::Point SnakeGame::randomCell()
{
    const int y = randomNext() % FoodRows;
    const int x = randomNext() % FoodColumns;
    return {int8_t(x), int8_t(y)};
}

bool SnakeGame::occupied(const Point& point) const
{
    return std::find(body_.begin(), body_.end(), point) != body_.end() ||
           std::find(food_.begin(), food_.end(), point) != food_.end();
}

void SnakeGame::placeFood(int target)
{
    int freeCells = 0;
    for (int8_t y = 0; y < FoodRows; ++y)
        for (int8_t x = 0; x < FoodColumns; ++x)
            freeCells += occupied({x, y}) ? 0 : 1;
    // The cap at the free cells lets the random retries below end; a target at or under the
    // present count adds nothing.
    int wanted = std::min(target - int(food_.count()), freeCells);
    while (wanted > 0) {
        const Point cell = randomCell();
        if (occupied(cell))
            continue;
        food_.append(cell);
        --wanted;
    }
}

void SnakeGame::stepPoint(Point& point, int direction)
{
    switch (direction) {
    case Up:
        point.y = int8_t(point.y == 0 ? Rows - 1 : point.y - 1);
        break;
    case Down:
        point.y = int8_t(point.y + 1 == Rows ? 0 : point.y + 1);
        break;
    case Right:
        point.x = int8_t(point.x + 1 == Columns ? 0 : point.x + 1);
        break;
    default:
        point.x = int8_t(point.x == 0 ? Columns - 1 : point.x - 1);
        break;
    }
}

void SnakeGame::turnRight()
{
    direction_ = Direction((direction_ + 1) % DirectionCount);
    turned_ = true;
}

void SnakeGame::turnLeft()
{
    // Adding 3 instead of subtracting 1 keeps the operand of % from going negative at Up.
    direction_ = Direction((direction_ + DirectionCount - 1) % DirectionCount);
    turned_ = true;
}

void SnakeGame::steer(Direction direction)
{
    if (direction != opposite(direction_))
        direction_ = direction;
}

void SnakeGame::update()
{
    stepTimer_ = uint16_t(stepTimer_ + UpdateMs);
    turned_ = false;
}

void SnakeGame::advance()
{
    // At 20 ms per update the timer first passes 99 on the fifth, at 100.
    if (stepTimer_ <= StepAfterMs)
        return;
    stepTimer_ = 0;
    if (!over_)
        step();
}

void SnakeGame::step()
{
    Point head = body_[0];
    stepPoint(head, direction_);
    // The tail's cell counts as occupied even when this step would vacate it.
    if (std::find(body_.begin(), body_.end(), head) != body_.end()) {
        over_ = true;
        return;
    }
    Point* food = std::find(food_.begin(), food_.end(), head);
    const bool eats = food != food_.end();
    if (eats) {
        // The doubled tail is absorbed by the shift below: A B C C becomes H A B C.
        body_.append(Point(body_[body_.count() - 1]));
        food_.removeAt(uint16_t(food - food_.begin()));
    }
    for (int i = body_.count() - 1; i > 0; --i)
        body_[i] = body_[i - 1];
    body_[0] = head;
    // Refilled once the head has moved, so no disc lands under it.
    if (eats && food_.isEmpty()) {
        foodTarget_ = std::max(1, foodTarget_ - 1);
        placeFood(foodTarget_);
    }
}

void SnakeGame::setBody(const Point* points, int count, Direction direction)
{
    // step() reads body_[0], so at least one point is needed.
    body_.clear();
    for (int i = 0; i < count; ++i)
        body_.append(points[i]);
    direction_ = direction;
}

void SnakeGame::setFood(const Point* points, int count)
{
    food_.clear();
    for (int i = 0; i < count; ++i)
        food_.append(points[i]);
}
