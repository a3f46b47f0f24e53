#pragma once

#include "gui/Form.h"
#include "mainmenu/apps/games/ChessEngine.h"
#include "platform/String.h"

#include <cstdint>

class Canvas;
class Intbox;

// Chess against the engine: an 8 x 8 board of 23-pixel squares, a blinking
// cursor moved by the knob or the stick, Enter picks a piece and its target,
// the stick chooses the promotion piece. The computer's search runs a slice
// per update on a copy of the position, so the board on screen stays the
// game's. Esc or Menu toggles the menu ("Undo ", "New as White", "New as
// Black", "Level", "Quit "), which is the form's own content.
class ChessForm : public Form
{
public:
    enum UiState : int32_t
    {
        ChoosePiece = 0,
        ChooseTarget = 1,
        ChoosePromotion = 2,
        ComputerTurn = 3,
        GameOver = 4,
        NoGame = 5,
    };
    enum MenuRow : int
    {
        RowUndo = 0,
        RowNewAsWhite = 1,
        RowNewAsBlack = 2,
        RowLevel = 3,
        RowQuit = 4,
    };
    static constexpr int32_t UpdatePeriodMs = 20;
    static constexpr int8_t NoComputer = 127;
    static constexpr int CounterPeriod = 30;
    // Search nodes per update: keeps a slice well inside the loop's 20 ms.
    static constexpr int32_t SearchNodesPerUpdate = 4096;

    ChessForm();

    bool handleEvent(int event, int repeat) override;
    bool update(int elapsedMs) override;
    int32_t updatePeriod() override { return UpdatePeriodMs; }
    void paintForm(Canvas& canvas) override;

    // The Level box: the search depth becomes the value.
    void onLevelChanged(int32_t level);
    // The generated move of the side to move from the source to the target
    // square (columns and rows 0..7); a pawn reaching the last row switches
    // to the promotion choice. A move with from 0 when there is none.
    ChessMove findMove(int sourceColumn, int sourceRow, int targetColumn, int targetRow);
    // Sets the game state from the side to move's legal moves: checkmate,
    // stalemate, or what the last move set (a draw).
    void checkGameEnd();
    void showGameEnd();
    // "Check!Your turn" (true) or "Your turn      ".
    bool updateCheckMessage();

    // --- State (tests) ---
    ChessEngine& engine() { return game_; }
    UiState uiState() const { return uiState_; }
    int cursorColumn() const { return cursorColumn_; }
    int cursorRow() const { return cursorRow_; }
    void setCursor(int column, int row);
    int highlightColumn() const { return highlightColumn_; }
    int promotionChoice() const { return promotionChoice_; }
    int8_t computerColour() const { return computerColour_; }
    int searchDepth() const { return searchDepth_; }
    const String& message() const { return message_; }
    bool menuShown() { return isVisible(); }
    // The board square of a cursor position.
    static int squareAt(int column, int row) { return column - 10 * row + 81; }

private:
    void toggleMenu(bool shown);
    bool handleMenuEnter();
    void handleBoardEnter();
    void undo();
    void newGame(int8_t computerColour);
    void playUserMove(const ChessMove& move);
    void computerMove();
    void afterComputerMove();
    void steerByStick();
    void setMessage(const char* text);
    void paintSquares(const Canvas& canvas);
    void paintPieces(const Canvas& canvas);

    ChessEngine game_;
    ChessEngine searcher_; // the search makes its moves here
    bool searchRunning_ = false;
    int searchDepth_ = ChessEngine::DefaultSearchDepth;
    int8_t computerColour_ = NoComputer;
    int16_t cursorColumn_ = 0;
    int16_t cursorRow_ = 0;
    int16_t sourceColumn_ = 0;
    int16_t sourceRow_ = 0;
    int16_t highlightColumn_ = -1;
    int16_t highlightRow_ = 0;
    UiState uiState_ = NoGame;
    uint8_t promotionChoice_ = 3;
    ChessMove pendingMove_;
    bool moveFound_ = false;
    bool gameEnded_ = false;
    String message_;
    uint8_t counter_ = 0;
    bool stickMoving_ = false;
    bool computerMayMove_ = false;
    Intbox* levelBox_ = nullptr;
};
