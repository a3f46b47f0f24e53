/*
 * Plays the Gomoku form inside the running loop and by direct calls. The direct tests drive the
 * keys, the cursor and the updates by hand, which makes each update a countable step, while the
 * loop test shows the user's stone standing alone before the computer replies. Stones of a winning
 * five are stored with their value negated. Golden images cover the opening panel, a running game
 * and a win.
 */
#include "mainmenu/apps/GameScreensTestSupport.h"

#include "gui/widgets/Intbox.h"
#include "mainmenu/apps/GomokuForm.h"
#include "support/GoldenImage.h"

namespace {

using GomokuFormTest = GameScreenFixture;
using Board = GomokuBoard;

TEST_F(GomokuFormTest, NewGameThenTheComputerAnswersAfterOneUpdate)
{
    // The lambdas keep using this raw pointer while the loop runs; the manager owns the form from
    // pushForm on.
    GomokuForm* form = new GomokuForm();
    int stonesAfterMove = -1;
    int stonesNextUpdate = -1;
    const auto stones = [form] {
        int n = 0;
        for (int y = 0; y < Board::Size; ++y)
            for (int x = 0; x < Board::Size; ++x)
                n += form->board().at(x, y) != Board::Empty;
        return n;
    };
    int64_t t = pressKeys({KEY_ENTER}, 300); // "New Game"
    t = pressKeys({KEY_ENTER}, t);           // a cross on (7, 7)
    // The second Enter goes down at 500 and t is 700, so this looks at 520, just after the user's
    // stone and before the computer's.
    harness->at(t - 180, [&] { stonesAfterMove = stones(); });
    harness->at(t + 2000, [&] {
        stonesNextUpdate = stones();
        EXPECT_EQ(form->state(), GomokuForm::UserTurn);
        EXPECT_STREQ(form->message().c_str(), "Your turn      ");
        paintScreen(*form);
        EXPECT_TRUE(matchesGoldenScreen("gomoku"));
    });
    harness->closeEverythingAt(t + 2100);
    harness->manager.pushForm(std::unique_ptr<Form>(form), true);
    EXPECT_EQ(stonesAfterMove, 1);
    EXPECT_EQ(stonesNextUpdate, 2);
}

TEST_F(GomokuFormTest, PanelAndBoardKeys)
{
    GomokuForm form;
    EXPECT_TRUE(form.panelShown());
    EXPECT_EQ(form.state(), GomokuForm::NoGame);
    paintScreen(form);
    EXPECT_TRUE(matchesGoldenScreen("gomoku_menu")) << "every label inside its highlight";
    form.placeUserStone();
    EXPECT_EQ(form.board().at(0, 0), Board::Empty) << "no game yet";
    form.handleEvent(KEY_ENTER, 1);
    EXPECT_FALSE(form.panelShown());
    EXPECT_EQ(form.state(), GomokuForm::UserTurn);

    // The knob walks the board row by row: up from (14, 3) goes on at (0, 4), down from (0, 5)
    // goes back to (14, 4), and the two outer corners hold the cursor.
    struct Case
    {
        int x, y;
        int key;
        int toX, toY;
    };
    for (const Case& c : {Case{14, 3, KEY_UP, 0, 4}, Case{14, 14, KEY_UP, 14, 14},
                          Case{0, 0, KEY_DOWN, 0, 0}, Case{0, 5, KEY_DOWN, 14, 4}}) {
        form.setCursor(c.x, c.y);
        EXPECT_TRUE(form.handleEvent(c.key, 1));
        EXPECT_EQ(form.cursorX(), c.toX);
        EXPECT_EQ(form.cursorY(), c.toY);
    }
    EXPECT_TRUE(form.handleEvent(KEY_MENU, 1));
    EXPECT_TRUE(form.panelShown());
    EXPECT_TRUE(form.handleEvent(KEY_ESC, 1));
    EXPECT_FALSE(form.panelShown());
    EXPECT_FALSE(form.handleEvent(KEY_1, 1));

    form.levelBox()->setValue(5, true);
    EXPECT_EQ(form.searchDepth(), 8) << "level + 3";
}

TEST_F(GomokuFormTest, StickMovesAtOnceThenEveryFifthUpdateAndStopsAtTheEdge)
{
    GomokuForm form;
    form.newGame();
    form.setCursor(12, 7);
    setStick(4000, 0);
    std::vector<int> columns;
    // The first update moves 12 to 13 and the sixth 13 to 14. The eleventh would be the next step,
    // but column 14 is the last.
    for (int i = 0; i < 12; ++i) {
        form.update(20);
        columns.push_back(form.cursorX());
    }
    EXPECT_EQ(columns, (std::vector<int>{13, 13, 13, 13, 13, 14, 14, 14, 14, 14, 14, 14}));
    // One update with the stick centred ends the wait, so the next push moves without delay.
    setStick(0, 0);
    form.update(20);
    setStick(-4000, 0);
    form.update(20);
    EXPECT_EQ(form.cursorX(), 13) << "pushed again: moves at once";
    // The stick goes straight from one axis to the other, so the wait since the last step carries
    // on: six updates give one step, row 7 to 8.
    setStick(0, -4000);
    for (int i = 0; i < 6; ++i)
        form.update(20);
    EXPECT_EQ(form.cursorY(), 8) << "stick down moves a row down";
}

TEST_F(GomokuFormTest, GameEnds)
{
    // The user's five ends the game before the computer moves.
    GomokuForm win;
    win.handleEvent(KEY_ENTER, 1); // "New Game"
    // These four stones go directly onto the board, so no turn passes to the computer; only the
    // fifth is played through the form.
    for (int x = 3; x < 7; ++x)
        win.board().place(x, 7, Board::User);
    win.setCursor(7, 7);
    win.placeUserStone();
    EXPECT_EQ(win.state(), GomokuForm::GameOver);
    EXPECT_STREQ(win.message().c_str(), "You win!     ");
    // The stones of the winning row are marked by a negated value.
    EXPECT_EQ(win.board().at(3, 7), -Board::User);
    win.update(20);
    win.update(20);
    EXPECT_EQ(win.board().at(8, 7), Board::Empty) << "the computer does not move";
    EXPECT_STREQ(toastText.c_str(), "You win!     ");
    // The toast is cleared before painting to keep it out of the golden image.
    setToastText(nullptr, 0);
    paintScreen(win);
    EXPECT_TRUE(matchesGoldenScreen("gomoku_win"));

    // Filling the last cell without five is a draw, never a stone on a stone.
    GomokuForm full;
    full.newGame();
    // Colours come in pairs along a row and shift by one each row: row 0 runs 1, 1, 2, 2 and row 1
    // runs 2, 2, 1, 1. No line of the pattern has more than two alike, so the last stone at (0, 0)
    // cannot complete a five.
    for (int y = 0; y < Board::Size; ++y)
        for (int x = 0; x < Board::Size; ++x)
            if (x || y)
                full.board().place(x, y, int8_t(1 + (x / 2 + y) % 2));
    full.setCursor(0, 0);
    full.placeUserStone();
    EXPECT_EQ(full.state(), GomokuForm::GameOver);
    EXPECT_STREQ(full.message().c_str(), "Draw!");
    EXPECT_EQ(full.board().winner(), 0);
}

} // namespace
