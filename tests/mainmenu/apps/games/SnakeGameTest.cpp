/*
 * Checks the snake's rules by laying out body and food by hand and stepping the game. Positions go
 * in through setBody and setFood, time passes through update and advance, and the outcome is read
 * back from the same object. The random generator is seeded before each game is built, so the food
 * falls on the same cells in every run.
 */
#include "mainmenu/apps/games/SnakeGame.h"

#include "platform/Numeric.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using Point = SnakeGame::Point;

// Runs updates until one step has been taken.
void stepOnce(SnakeGame& game)
{
    // Five updates fill the 100 ms step time, and the advance that follows takes the step now due.
    // A single update before advance leaves the snake where it is.
    for (int i = 0; i < 5; ++i)
        game.update();
    game.advance();
}

TEST(SnakeGameTest, PointsWrapAtTheFieldEdges)
{
    struct Case
    {
        Point from;
        int direction;
        Point to;
    };
    // The field spans columns 0 to 30 and rows 0 to 19, so a step right from 30 lands on 0 and a
    // step up from 0 lands on 19. The last two cases move inside the field, without wrapping.
    const Case cases[] = {
        {{30, 5}, SnakeGame::Right, {0, 5}},  {{0, 5}, SnakeGame::Left, {30, 5}},
        {{4, 0}, SnakeGame::Up, {4, 19}},     {{4, 19}, SnakeGame::Down, {4, 0}},
        {{12, 9}, SnakeGame::Right, {13, 9}}, {{12, 9}, SnakeGame::Up, {12, 8}},
    };
    for (const Case& c : cases) {
        Point p = c.from;
        SnakeGame::stepPoint(p, c.direction);
        EXPECT_EQ(p, c.to) << int(c.from.x) << "," << int(c.from.y) << " dir " << c.direction;
    }
}

TEST(SnakeGameTest, NewGameStartsWithFourSegmentsAndTenFoodDiscs)
{
    for (uint32_t seed : {1u, 7u, 12345u}) {
        randomSeed(seed);
        SnakeGame game;
        const auto& body = game.body();
        ASSERT_EQ(game.length(), 4);
        EXPECT_EQ(body[2], body[3]) << "the last two on one cell";
        Point ahead = body[0];
        SnakeGame::stepPoint(ahead, game.direction());
        EXPECT_FALSE(ahead == body[1]) << "moves away from its body";
        EXPECT_EQ(game.food().count(), 10);
        for (const Point& food : game.food()) {
            // Food keeps out of column 30 and row 19, although the snake itself may enter both.
            EXPECT_LT(food.x, 30);
            EXPECT_LT(food.y, 19);
            EXPECT_EQ(std::count(body.begin(), body.end(), food), 0);
            // A count of 1 means the disc finds only itself, so no two discs share a cell.
            EXPECT_EQ(std::count(game.food().begin(), game.food().end(), food), 1);
        }
    }
}

TEST(SnakeGameTest, StepsEatingAndGameOver)
{
    randomSeed(3);
    SnakeGame game;
    const Point body[] = {{5, 5}, {4, 5}, {3, 5}, {2, 5}};
    game.setBody(body, 4, SnakeGame::Right);
    // The only disc lies straight ahead of the head, so the next step both grows the snake and
    // empties the food list.
    const Point food[] = {{6, 5}};
    game.setFood(food, 1);
    game.update();
    game.advance();
    EXPECT_EQ(game.body()[0], (Point{5, 5})) << "no step before 100 ms";
    stepOnce(game);
    EXPECT_EQ(game.length(), 5) << "grown at the tail";
    EXPECT_EQ(game.body()[0], (Point{6, 5}));
    EXPECT_EQ(game.body()[4], (Point{2, 5}));
    EXPECT_EQ(game.foodTarget(), 9);
    EXPECT_EQ(game.food().count(), 9) << "the emptied list is refilled with one less";
    for (const Point& f : game.food())
        EXPECT_EQ(std::count(game.body().begin(), game.body().end(), f), 0);

    // A square: heading into the tail's cell ends the game.
    const Point ring[] = {{5, 5}, {5, 6}, {6, 6}, {6, 5}};
    // The tail would leave (6, 5) in this same step, yet moving there still counts as a collision.
    game.setBody(ring, 4, SnakeGame::Right);
    game.setFood(nullptr, 0);
    stepOnce(game);
    EXPECT_TRUE(game.isOver());
    EXPECT_EQ(game.body()[0], (Point{5, 5})) << "the snake stops";
    stepOnce(game);
    EXPECT_EQ(game.body()[0], (Point{5, 5}));
}

TEST(SnakeGameTest, OneKnobTurnPerUpdateAndNoReverseByStick)
{
    randomSeed(5);
    SnakeGame game;
    const Point body[] = {{5, 5}, {4, 5}, {3, 5}, {2, 5}};
    game.setBody(body, 4, SnakeGame::Right);
    game.turnRight();
    EXPECT_EQ(game.direction(), SnakeGame::Down);
    EXPECT_TRUE(game.turned());
    game.update();
    EXPECT_FALSE(game.turned());
    game.turnLeft();
    EXPECT_EQ(game.direction(), SnakeGame::Right);
    game.steer(SnakeGame::Left);
    EXPECT_EQ(game.direction(), SnakeGame::Right) << "the reverse is refused";
    game.steer(SnakeGame::Up);
    EXPECT_EQ(game.direction(), SnakeGame::Up);
}

TEST(SnakeGameTest, FoodRefillStopsWhenNoCellIsFree)
{
    randomSeed(9);
    SnakeGame game;
    // The head at the edge column, the body over every food cell but one.
    Vector<Point> cells;
    cells.append(Point{30, 0});
    for (int8_t y = 0; y < SnakeGame::FoodRows; ++y)
        for (int8_t x = 0; x < SnakeGame::FoodColumns; ++x)
            if (x != 29 || y != 18)
                cells.append(Point{x, y});
    // The head steps from (30, 0) to (30, 1), where the disc lies. Growing keeps the old tail cell
    // occupied, so (29, 18) stays the only place for food while the target asks for nine.
    game.setBody(cells.begin(), cells.count(), SnakeGame::Down);
    const Point food[] = {{30, 1}};
    game.setFood(food, 1);
    stepOnce(game);
    ASSERT_FALSE(game.isOver());
    EXPECT_EQ(game.foodTarget(), 9);
    ASSERT_EQ(game.food().count(), 1) << "one free cell, one disc";
    EXPECT_EQ(game.food()[0], (Point{29, 18}));
}

} // namespace
