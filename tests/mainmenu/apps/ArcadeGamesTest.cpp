/*
 * Runs the falling blocks and snake screens, partly through the loop with scripted keys and stick
 * moves and partly by calling update directly. Clock and random seed are fixed where a golden
 * image is compared after play, so that each run draws the same picture. Forms pushed to the
 * manager are reached through a raw pointer only while the loop runs.
 */
#include "mainmenu/apps/GameScreensTestSupport.h"

#include "mainmenu/apps/FallingBlocksForm.h"
#include "mainmenu/apps/SnakeForm.h"
#include "platform/Clock.h"
#include "support/GoldenImage.h"

namespace {

using ArcadeGamesTest = GameScreenFixture;

// Reports the same moment on each call, so nothing drawn from the time can differ between runs.
int fixedClock(DateTime* dateTime)
{
    *dateTime = DateTime{2012, 3, 1, 1, 12, 22, 0, 0, 0};
    return 1;
}

TEST_F(ArcadeGamesTest, FallingBlocksPlaysPausesAndCloses)
{
    FallingBlocksForm* form = new FallingBlocksForm(fixedClock);
    FallingBlocksGame& game = form->game();
    // Columns count from 1. The bottom row is filled except for column 9, which keeps it from
    // being complete.
    for (int column = 1; column <= FallingBlocksGame::Columns; ++column)
        if (column != 9)
            game.setCell(column, 1, FallingBlocksGame::I);
    game.setCell(4, 2, FallingBlocksGame::S);
    int steps = 0;
    harness->at(300, [&] { setStick(3000, 0); });
    harness->at(360, [&] { setStick(0, 0); });
    harness->at(1500, [&] {
        paintScreen(*form);
        EXPECT_TRUE(matchesGoldenScreen("falling_blocks"));
        steps = game.fallCounter();
    });
    harness->holdKey(KEY_MENU, 1600, 1700);
    int pausedY = -1;
    // Taken after the pause key is released and compared 600 ms later: a piece still falling would
    // have changed its row.
    harness->at(1800, [&] { pausedY = game.current().y[0]; });
    harness->at(2400, [&] {
        EXPECT_TRUE(game.paused());
        EXPECT_EQ(game.current().y[0], pausedY);
    });
    harness->holdKey(KEY_ESC, 2600, 2700);
    harness->closeEverythingAt(3500);
    harness->manager.pushForm(std::unique_ptr<Form>(form), true);
    EXPECT_GE(steps, 0);
    EXPECT_EQ(harness->manager.formCount(), 0);
}

TEST_F(ArcadeGamesTest, SnakeCrawlsAndItsGameOverPage)
{
    // Seeded before the form is built, so that the random choices match the golden image.
    randomSeed(42);
    SnakeForm* form = new SnakeForm();
    const SnakeGame::Point head = form->game().body()[0];
    harness->at(1000, [&] {
        EXPECT_FALSE(head == form->game().body()[0]) << "it has crawled";
        paintScreen(*form);
        EXPECT_TRUE(matchesGoldenScreen("snake"));
    });
    harness->holdKey(KEY_ESC, 1200, 1300);
    harness->closeEverythingAt(2000);
    harness->manager.pushForm(std::unique_ptr<Form>(form), true);
    EXPECT_EQ(harness->manager.formCount(), 0);

    SnakeForm over;
    // The head at (5,5) heads right into (6,5), the last of the four points, so the snake runs
    // into itself.
    const SnakeGame::Point ring[] = {{5, 5}, {5, 6}, {6, 6}, {6, 5}};
    over.game().setBody(ring, 4, SnakeGame::Right);
    for (int i = 0; i < 5; ++i)
        over.update(20);
    paintScreen(over);
    EXPECT_TRUE(over.game().isOver());
    EXPECT_TRUE(matchesGoldenScreen("game_over"));
}

// KEY_UP turns clockwise (Right to Down) and KEY_DOWN back. Only one turn counts between updates:
// two would take the snake from Right to Left, straight into its body at (4,5).
TEST_F(ArcadeGamesTest, SnakeTakesOneKnobTurnPerUpdate)
{
    SnakeForm form;
    const SnakeGame::Point body[] = {{5, 5}, {4, 5}, {3, 5}, {2, 5}};
    form.game().setBody(body, 4, SnakeGame::Right);
    EXPECT_FALSE(form.handleEvent(KEY_UP, 1));
    EXPECT_EQ(form.game().direction(), SnakeGame::Down);
    form.handleEvent(KEY_UP, 1);
    EXPECT_EQ(form.game().direction(), SnakeGame::Down) << "refused until the next update";
    form.update(20);
    form.handleEvent(KEY_DOWN, 1);
    EXPECT_EQ(form.game().direction(), SnakeGame::Right);
}

} // namespace
