#pragma once

#include "platform/Vector.h"

#include <cstdint>

// The snake game: a snake of cells crawls over a field of 31 x 20 cells,
// wrapping at the edges, one cell per step; it turns on keys or the stick,
// eats food to grow and dies when it runs into itself. Food and the start
// come from the firmware's random generator (randomNext).
class SnakeGame
{
public:
    static constexpr int Columns = 31; // 0..30
    static constexpr int Rows = 20;    // 0..19
    static constexpr int FoodColumns = 30;
    static constexpr int FoodRows = 19;
    static constexpr int StartFood = 10;
    static constexpr int UpdateMs = 20;
    static constexpr int StepAfterMs = 99; // a step once the timer exceeds this

    enum Direction : int32_t
    {
        Up = 0,
        Right = 1,
        Down = 2,
        Left = 3,
    };

    struct Point
    {
        int8_t x;
        int8_t y;
        bool operator==(const Point& other) const { return x == other.x && y == other.y; }
    };

    SnakeGame();

    // A random head, three more segments behind it (the last two on one
    // cell), a random direction away from the body, ten food discs.
    void newGame();

    // --- Input ---
    // The knob: right (clockwise) and left turns; each takes the turn for
    // this update.
    void turnRight();
    void turnLeft();
    // Any other key but Esc also takes the turn.
    void holdTurn() { turned_ = true; }
    // A key was taken since the last update.
    bool turned() const { return turned_; }
    // The stick: any direction but the reverse of the current one.
    void steer(Direction direction);
    // One update: the step timer advances 20 ms and the turn is released.
    void update();

    // Takes a step when the timer has run past 99 ms.
    void advance();
    // Moves the point one cell in the direction, wrapping at the edges.
    static void stepPoint(Point& point, int direction);

    // --- State ---
    const Vector<Point>& body() const { return body_; }
    const Vector<Point>& food() const { return food_; }
    Direction direction() const { return direction_; }
    int foodTarget() const { return foodTarget_; }
    bool isOver() const { return over_; }
    // The score: the snake's length.
    int length() const { return body_.count(); }

    // For tests: places the snake and the food directly.
    void setBody(const Point* points, int count, Direction direction);
    void setFood(const Point* points, int count);

private:
    static Point randomCell();
    bool occupied(const Point& point) const;
    // Adds discs until there are `target`, never on the snake or another
    // disc, and never more than there are free cells.
    void placeFood(int target);
    void step();

    Vector<Point> body_;
    Vector<Point> food_;
    Direction direction_ = Up;
    int32_t foodTarget_ = StartFood;
    bool turned_ = false;
    bool over_ = false;
    uint16_t stepTimer_ = 0;
};
