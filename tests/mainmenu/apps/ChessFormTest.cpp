/*
 * Plays short chess games on the form, from choosing a piece to the end of a game. Enter on the
 * opening menu starts a game as White; after that tests may replace the engine's position with
 * setFen and make moves by putting the cursor on a square and pressing Enter. The computer's move
 * is worked out inside update, so it needs either the running loop or repeated calls. The tests
 * read state, message and board after each step.
 */
#include "mainmenu/apps/GameScreensTestSupport.h"

#include "mainmenu/apps/ChessForm.h"
#include "mainmenu/apps/games/ChessTestSupport.h"
#include "support/GoldenImage.h"

namespace {

using ChessFormTest = GameScreenFixture;
using P = ChessPosition;

// Cursor column and row of a square name such as "e2".
void cursorTo(ChessForm& form, const char* name)
{
    // Counts from 0: "e2" gives column 4 and row 1. The name must be a lower-case letter and a
    // digit, as nothing is checked here.
    form.setCursor(name[0] - 'a', name[1] - '1');
}

// The same key picks the piece and then its target; the form's state decides which, so a move
// takes two calls.
void enterOn(ChessForm& form, const char* name)
{
    cursorTo(form, name);
    form.handleEvent(KEY_ENTER, 1);
}

// Updates until the computer has moved (or the limit passed).
void letComputerMove(ChessForm& form)
{
    // The limit makes a computer that never moves fail the test instead of hanging it.
    for (int i = 0; i < 20000 && form.uiState() == ChessForm::ComputerTurn; ++i)
        form.update(20);
}

TEST_F(ChessFormTest, StartsWithTheMenuOverTheBoard)
{
    ChessForm form;
    EXPECT_TRUE(form.menuShown());
    EXPECT_EQ(form.uiState(), ChessForm::NoGame);
    EXPECT_EQ(form.searchDepth(), 3);
    EXPECT_EQ(form.computerColour(), ChessForm::NoComputer);
    paintScreen(form);
    EXPECT_TRUE(matchesGoldenScreen("chess_menu"));
}

TEST_F(ChessFormTest, NewAsWhiteAMoveAndTheComputersReplyThroughTheLoop)
{
    ChessForm* form = new ChessForm();
    int64_t t = pressKeys({KEY_ENTER}, 300); // "New as White" is focused
    harness->at(t, [&] {
        EXPECT_FALSE(form->menuShown());
        EXPECT_EQ(form->uiState(), ChessForm::ChoosePiece);
        enterOn(*form, "e2");
        EXPECT_STREQ(form->message().c_str(), "Select target");
        enterOn(*form, "e4");
        EXPECT_EQ(form->uiState(), ChessForm::ComputerTurn);
        EXPECT_STREQ(form->message().c_str(), "Busy");
    });
    // The computer has 20000 ms of harness time for its reply, and the loop is closed 100 ms
    // later. The checks sit in the step because the form is gone once pushForm returns.
    harness->at(t + 20000, [&] {
        EXPECT_EQ(form->uiState(), ChessForm::ChoosePiece);
        EXPECT_EQ(form->engine().position().sideToMove, P::White);
        cursorTo(*form, "d2");
        paintScreen(*form);
        EXPECT_TRUE(matchesGoldenScreen("chess_game"));
    });
    harness->closeEverythingAt(t + 20100);
    harness->manager.pushForm(std::unique_ptr<Form>(form), false);
}

TEST_F(ChessFormTest, PieceChoiceCancelsAndRefusals)
{
    ChessForm form;
    form.handleEvent(KEY_ENTER, 1);
    enterOn(form, "e7");
    EXPECT_EQ(form.uiState(), ChessForm::ChoosePiece) << "not the side to move";
    enterOn(form, "e4");
    EXPECT_EQ(form.uiState(), ChessForm::ChoosePiece) << "an empty square";
    enterOn(form, "g1");
    EXPECT_EQ(form.uiState(), ChessForm::ChooseTarget);
    // Knights stand on g1 and b1: a second own piece neither replaces the selection nor cancels
    // it.
    enterOn(form, "b1");
    EXPECT_EQ(form.uiState(), ChessForm::ChooseTarget) << "another own piece does nothing";
    enterOn(form, "g5");
    EXPECT_EQ(form.uiState(), ChessForm::ChooseTarget) << "no such move";
    enterOn(form, "g1");
    EXPECT_EQ(form.uiState(), ChessForm::ChoosePiece) << "the selected piece cancels";
    EXPECT_EQ(form.highlightColumn(), -1);
    // The trailing blanks belong to the message, as the whole text is compared.
    EXPECT_STREQ(form.message().c_str(), "Your turn      ");
}

TEST_F(ChessFormTest, PromotionWaitsForTheStickChoice)
{
    ChessForm form;
    form.handleEvent(KEY_ENTER, 1);
    // Set after the game has started, so the form already waits for White to choose a piece.
    setFen(form.engine(), "7k/P7/8/8/8/8/8/K7 w - -");
    enterOn(form, "a7");
    enterOn(form, "a8");
    EXPECT_EQ(form.uiState(), ChessForm::ChoosePromotion);
    EXPECT_EQ(form.promotionChoice(), 3) << "starts at the queen";
    setStick(-4000, 0);
    // One update with the stick held moves the choice by one, from 3 to 2. The stick is centred
    // before Enter so that it doesn't move on.
    form.update(20);
    EXPECT_EQ(form.promotionChoice(), 2);
    EXPECT_STREQ(form.message().c_str(), "Promote: Rook  ");
    setStick(0, 0);
    form.handleEvent(KEY_ENTER, 1);
    EXPECT_EQ(form.engine().position().piece[squareOf("a8")], P::Rook);
    EXPECT_EQ(form.uiState(), ChessForm::ComputerTurn);
}

TEST_F(ChessFormTest, MateEndsTheGameAndUndoResumesIt)
{
    ChessForm form;
    form.handleEvent(KEY_ENTER, 1);
    // A back-rank mate: the rook on a8 checks the king on g8, whose own pawns on f7, g7 and h7
    // block its way out.
    setFen(form.engine(), "6k1/5ppp/8/8/8/8/5PPP/R5K1 w - -");
    enterOn(form, "a1");
    enterOn(form, "a8");
    EXPECT_EQ(form.uiState(), ChessForm::GameOver);
    EXPECT_STREQ(form.message().c_str(), "White wins!     ");
    EXPECT_STREQ(toastText.c_str(), "White wins!     ");
    // The toast is cleared so that it doesn't cover the golden image.
    setToastText(nullptr, 0);
    paintScreen(form);
    EXPECT_TRUE(matchesGoldenScreen("chess_mate"));

    form.handleEvent(KEY_ESC, 1);
    // Steps down until the undo row has the focus, so the test doesn't depend on the number of
    // rows between.
    while (form.focusIndex != ChessForm::RowUndo)
        form.handleEvent(KEY_DOWN, 1);
    form.handleEvent(KEY_ENTER, 1);
    EXPECT_FALSE(form.menuShown());
    EXPECT_EQ(form.uiState(), ChessForm::ChoosePiece);
    // The mate left no reply, so undo takes back a single move: White is to move and the rook is
    // back on a1.
    EXPECT_EQ(form.engine().position().sideToMove, P::White);
    EXPECT_EQ(form.engine().position().piece[squareOf("a1")], P::Rook);
}

TEST_F(ChessFormTest, NewAsBlackComputerOpensOneUpdateAfterTheMenuCloses)
{
    ChessForm form;
    form.handleEvent(KEY_UP, 1); // the knob moves the menu focus
    EXPECT_EQ(form.focusIndex, ChessForm::RowNewAsBlack);
    form.handleEvent(KEY_ENTER, 1);
    EXPECT_EQ(form.uiState(), ChessForm::ComputerTurn);
    form.update(20);
    EXPECT_EQ(form.engine().position().sideToMove, P::White) << "one update passes first";
    letComputerMove(form);
    EXPECT_EQ(form.engine().position().sideToMove, P::Black);
    EXPECT_EQ(form.uiState(), ChessForm::ChoosePiece);
    // Rows count from 0, so 6 is the seventh rank, where Black's pawns start.
    EXPECT_EQ(form.cursorRow(), 6);
}

TEST_F(ChessFormTest, StalemateAndDrawEndTheGame)
{
    ChessForm stalemate;
    stalemate.handleEvent(KEY_ENTER, 1);
    setFen(stalemate.engine(), "7k/8/5K2/8/8/8/8/6Q1 w - -");
    enterOn(stalemate, "g1");
    // From g6 the queen covers g7, g8 and h7 without attacking h8, so Black is not in check but
    // has no move.
    enterOn(stalemate, "g6");
    EXPECT_EQ(stalemate.uiState(), ChessForm::GameOver);
    EXPECT_STREQ(stalemate.message().c_str(), "Black stalemate");

    ChessForm draw;
    draw.handleEvent(KEY_ENTER, 1);
    setFen(draw.engine(), "7k/8/8/8/8/8/8/K5N1 w - -");
    // The position text stops before the move counters, so the clock is set by hand. A knight move
    // without a capture raises it from 99 to 100, fifty moves by each side.
    draw.engine().position().halfMoveClock = 99;
    enterOn(draw, "g1");
    enterOn(draw, "f3");
    EXPECT_EQ(draw.uiState(), ChessForm::GameOver);
    EXPECT_STREQ(draw.message().c_str(), "Draw!");
}

} // namespace
