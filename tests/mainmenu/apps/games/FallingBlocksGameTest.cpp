/*
 * Drives the falling-blocks game step by step and checks its pieces, speed, locking, rows, lives
 * and score. A fixed clock makes the piece sequence the same in each game: L first, then T. Tests
 * either let step() run with an input set, or put pieces and cells in place and call move()
 * directly. Piece coordinates are multiples of CellSize and y shrinks as a piece falls, while
 * cell() and setCell() count columns and rows from 1 at the bottom left.
 */
#include "mainmenu/apps/games/FallingBlocksGame.h"

#include "platform/Clock.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Game = FallingBlocksGame;

// 12:22:00: every draw adds 34 to the previous type.
int fixedClock(DateTime* dateTime)
{
    *dateTime = DateTime{2012, 3, 1, 1, 12, 22, 0, 0, 0};
    return 1;
}

int lowestY(const Game::Piece& piece)
{
    int y = 255;
    for (int i = 0; i < 4; ++i)
        y = std::min<int>(y, piece.y[i]);
    return y;
}

// Steps until the current piece has fallen once; returns the steps taken.
int stepsToFall(Game& game)
{
    // A fall shows as a change of the lowest block, so this must not be used while a rotation is
    // pending, which can change it too. The result -1 means no fall within 300 steps.
    const int y = lowestY(game.current());
    for (int steps = 1; steps <= 300; ++steps) {
        game.step();
        if (lowestY(game.current()) != y)
            return steps;
    }
    return -1;
}

TEST(FallingBlocksGameTest, GeneratorStartsFromADefinedState)
{
    Game game(fixedClock);
    EXPECT_EQ(game.current().type, Game::L) << "(0 + 34) mod 7";
    EXPECT_EQ(game.next().type, Game::T) << "(6 + 34) mod 7";
    Game again(fixedClock);
    EXPECT_EQ(again.current().type, game.current().type);
    EXPECT_EQ(game.lives(), 3);
    EXPECT_EQ(game.level(), 1);
    EXPECT_EQ(game.current().x[1], 7 * Game::CellSize) << "the pivot spawns in column 7";
    EXPECT_EQ(game.next().x[1], 31 * Game::CellSize) << "the preview in columns 30..32";
}

TEST(FallingBlocksGameTest, FallSpeedByLevelAndSoftDrop)
{
    struct Case
    {
        int level;
        Game::Input input;
        int steps;    // until the first fall
        int fallRows; // rows of that fall
    };
    // Without input the steps in this table equal 5 minus the level: 4, 3 and 1. A soft drop does
    // not wait for the counter and falls three rows at once.
    const Case cases[] = {
        {1, Game::NoInput, 4, 1},
        {2, Game::NoInput, 3, 1},
        {4, Game::NoInput, 1, 1},
        {1, Game::SoftDrop, 1, 3},
    };
    for (const Case& c : cases) {
        Game game(fixedClock);
        game.setLevel(c.level);
        game.setInput(c.input);
        const int y = lowestY(game.current());
        EXPECT_EQ(stepsToFall(game), c.steps) << "level " << c.level;
        EXPECT_EQ(y - lowestY(game.current()), c.fallRows * Game::CellSize) << "level " << c.level;
        EXPECT_EQ(game.input(), Game::NoInput);
    }
}

TEST(FallingBlocksGameTest, ALevelRiseNeverLetsTheCounterRunPastItsLimit)
{
    Game game(fixedClock);
    // Three steps stay one short of the level 1 fall on the fourth. At level 4 the counter of 3 is
    // already past the limit, so a check for equality alone would miss it and the piece would
    // hang.
    for (int i = 0; i < 3; ++i)
        game.step();
    EXPECT_EQ(game.fallCounter(), 3);
    game.setLevel(4);
    EXPECT_EQ(stepsToFall(game), 1) << "the counter is beyond the new limit of 1";
}

TEST(FallingBlocksGameTest, RotationOncePerStickPushAndNoKick)
{
    Game game(fixedClock); // an L piece
    game.setInput(Game::Rotate);
    game.step();
    EXPECT_EQ(game.current().rotation, 2);
    game.step();
    EXPECT_EQ(game.current().rotation, 2) << "held: no second turn";
    // A step without input counts as letting go of the stick; only then does Rotate turn the piece
    // again, from 2 to 3.
    game.setInput(Game::NoInput);
    game.step();
    game.setInput(Game::Rotate);
    game.step();
    EXPECT_EQ(game.current().rotation, 3);
}

TEST(FallingBlocksGameTest, IPieceRotatedTwiceStandsOneRowHigher)
{
    Game game(fixedClock);
    Game::Piece piece = Game::buildPiece(Game::I, false);
    for (int i = 0; i < 4; ++i)
        piece.y[i] = uint8_t(piece.y[i] - 10 * Game::CellSize);
    game.current() = piece;
    const int low = lowestY(piece);
    game.move(Game::MoveRotate);
    game.move(Game::MoveRotate);
    EXPECT_EQ(game.current().rotation, 1);
    EXPECT_EQ(lowestY(game.current()), low + Game::CellSize);
}

TEST(FallingBlocksGameTest, LocksAtOnceOnTheFloorOrABlock)
{
    struct Case
    {
        const char* name;
        int move;
        bool blockBelow;
    };
    for (const Case& c : {Case{"sideways on the floor", Game::MoveRight, false},
                          Case{"refused rotation on the floor", Game::MoveRotate, false},
                          Case{"down onto a block", Game::Down, true}}) {
        Game game(fixedClock);
        Game::Piece piece = Game::buildPiece(Game::O, false);
        // A new O piece has its lower blocks in row 29. Lowered by 28 it rests in row 1, on the
        // floor; lowered by 10 it is in row 19, directly above the blocks in row 18.
        const int drop = c.blockBelow ? 10 : 28; // rows the piece is lowered
        for (int i = 0; i < 4; ++i)
            piece.y[i] = uint8_t(piece.y[i] - drop * Game::CellSize);
        game.current() = piece;
        // Row 18 is full here, yet the score grows by just the 10 for locking: full rows are taken
        // out by step(), not by move().
        if (c.blockBelow)
            for (int column = 1; column <= Game::Columns; ++column)
                game.setCell(column, 18, Game::I);
        const uint32_t score = game.score();
        game.move(c.move);
        EXPECT_EQ(game.score(), score + 10) << c.name << ": locked at level 1";
        EXPECT_EQ(game.current().type, Game::T) << c.name << ": the next piece comes";
    }
}

TEST(FallingBlocksGameTest, FullRowsGoOneAStepAndScore)
{
    Game game(fixedClock);
    for (int column = 1; column <= Game::Columns; ++column) {
        game.setCell(column, 1, Game::I);
        game.setCell(column, 2, Game::J);
    }
    game.setCell(3, 3, Game::S);
    // The lowest full row goes first: row 2 drops to row 1 and the single S block from row 3 to
    // row 2. The next step repeats this.
    game.step();
    EXPECT_EQ(game.lines(), 1);
    EXPECT_EQ(game.score(), 100u);
    EXPECT_EQ(game.cell(1, 1), Game::J) << "the row above moved down";
    EXPECT_EQ(game.cell(3, 2), Game::S);
    game.step();
    EXPECT_EQ(game.lines(), 2);
    EXPECT_EQ(game.score(), 200u);
    EXPECT_EQ(game.cell(3, 1), Game::S);
    EXPECT_EQ(game.cell(1, 1), 0);
}

TEST(FallingBlocksGameTest, ABlockInRow27CostsALifeAndTheThirdEndsTheGame)
{
    Game game(fixedClock);
    for (int life = 2; life >= 0; --life) {
        game.setCell(5, Game::DeadRow, Game::Z);
        game.setCell(6, 10, Game::Z);
        game.step();
        EXPECT_EQ(game.lives(), life);
        EXPECT_EQ(game.cell(6, 10), 0) << "the well is emptied";
    }
    EXPECT_TRUE(game.isOver());
    const Game::Piece before = game.current();
    game.step();
    EXPECT_EQ(lowestY(game.current()), lowestY(before)) << "nothing moves once over";
}

TEST(FallingBlocksGameTest, LevelRisesWithTheScore)
{
    struct Case
    {
        uint32_t score;
        int level;
    };
    // The limits themselves still belong to the lower level: 1000 stays at level 1 and 1001 gives
    // level 2. One large addition may skip levels, as 100001 goes from 1 to 4.
    for (const Case& c : {Case{1000, 1}, Case{1001, 2}, Case{10001, 3}, Case{100001, 4}}) {
        Game game(fixedClock);
        game.addScore(c.score);
        EXPECT_EQ(game.level(), c.level) << c.score;
        EXPECT_EQ(game.bestScore(), c.score);
    }
}

TEST(FallingBlocksGameTest, PausedGameDoesNotStep)
{
    Game game(fixedClock);
    game.togglePause();
    // At level 4 a running game falls on its first step, so one step is enough to tell paused from
    // running.
    game.setLevel(4);
    const int y = lowestY(game.current());
    game.step();
    EXPECT_EQ(lowestY(game.current()), y);
    game.togglePause();
    game.step();
    EXPECT_LT(lowestY(game.current()), y);
}

} // namespace
