#pragma once

#include "gui/Form.h"
#include "mainmenu/apps/games/GomokuBoard.h"
#include "platform/String.h"

#include <cstdint>

class Canvas;
class Intbox;

// Five in a row against the transmitter on a 15 x 15 board. The user moves
// a blinking cursor with the knob or the stick and places a cross with
// Enter; the computer answers with a disc from its search, which runs a
// slice per update. Esc or Menu toggles the menu panel ("New Game",
// "Level", "Quit "), which is the form's own frame.
class GomokuForm : public Form
{
public:
    enum State : int32_t
    {
        UserTurn = 0,
        ComputerTurn = 3,
        GameOver = 4,
        NoGame = 5,
    };
    enum PanelRow : int
    {
        RowNewGame = 0,
        RowLevel = 1,
        RowQuit = 2,
    };
    static constexpr int32_t UpdatePeriodMs = 20;
    static constexpr int BlinkPeriod = 10;
    static constexpr int CursorShownUntil = 5; // blink counter 0..5 shows the cursor
    static constexpr int StickRepeatAt = 4;
    // Search nodes per update: keeps a slice well inside the loop's 20 ms.
    static constexpr int32_t SearchNodesPerUpdate = 512;

    GomokuForm();

    bool handleEvent(int event, int repeat) override;
    bool update(int elapsedMs) override;
    int32_t updatePeriod() override { return UpdatePeriodMs; }
    void paintForm(Canvas& canvas) override;

    // The Level box: the search depth becomes the level + 3.
    void onLevelChanged(int32_t level);
    void newGame();
    // Enter on the board: the user's cross on the cursor cell.
    void placeUserStone();

    const GomokuBoard& board() const { return board_; }
    GomokuBoard& board() { return board_; }
    State state() const { return state_; }
    int cursorX() const { return cursorX_; }
    int cursorY() const { return cursorY_; }
    void setCursor(int x, int y);
    int searchDepth() const { return searchDepth_; }
    const String& message() const { return message_; }
    bool panelShown() { return isVisible(); }
    Intbox* levelBox() const { return levelBox_; }

private:
    // Enter on a panel row not taken by the row itself.
    void handlePanelEnter();
    void togglePanel(bool shown);
    void moveCursorInReadingOrder(int step);
    void computerMove();
    void steerByStick();
    void endGame();
    void endInDraw();
    void paintBoard(const Canvas& canvas);

    GomokuBoard board_;
    GomokuBoard searchBoard_; // the search tries its stones here
    bool searchRunning_ = false;
    int16_t cursorX_ = 0;
    int16_t cursorY_ = 0;
    State state_ = NoGame;
    int32_t searchDepth_ = 5;
    String message_;
    uint8_t blink_ = 0;
    bool stickMoving_ = false;
    bool computerMayMove_ = false;
    Intbox* levelBox_ = nullptr;
};
