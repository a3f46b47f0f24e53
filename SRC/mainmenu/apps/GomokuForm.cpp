/*
 * Runs the game as a small state machine advanced by update(). Enter places the user's stone and
 * hands the turn over; later updates search on a copy of the board, a slice at a time, until a
 * move goes onto the real board. Five in a row or a full board ends in GameOver, where neither
 * side places a stone until newGame(). The form's visibility flag decides whether the menu panel
 * sees keys first, and one counter times both the blinking cursor and the stick's repeat.
 */
#include "mainmenu/apps/GomokuForm.h"

#include "graphics/Canvas.h"
#include "gui/ColourScheme.h"
#include "gui/Keys.h"
#include "gui/ScreenManager.h"
#include "gui/Toast.h"
#include "mainmenu/apps/GameControls.h"
#include "mainmenu/apps/GamePen.h"

#include <cstdlib>

namespace {

constexpr int16_t PanelWidth = 120;
constexpr int16_t PanelHeight = 140;
constexpr int LevelToDepth = 3;
constexpr int CellPitch = 13;
constexpr int BoardOrigin = 4;
// 15 cells of 13 pixels plus the closing line: 15 * 13 + 1 = 196, so the board covers pixels 4 to
// 199.
constexpr int BoardSpan = 196;
constexpr int32_t MessageX = 205;
constexpr int32_t MessageY = 10;
constexpr int ToastSeconds = 2;
constexpr uint32_t Black = 0xff000000;
// Alpha 0x80 keeps the stone visible under the mark.
constexpr uint32_t MarkRed = 0x800000ff;

const char* const YourTurn = "Your turn      ";

// The user's cross: 16 x 14, two bytes a row.
constexpr uint8_t CrossImage[28] = {
    0x00, 0x00, 0x00, 0x00, 0x1C, 0x38, 0x1E, 0x78, 0x1F, 0xF8, 0x0F, 0xF0, 0x07, 0xE0,
    0x07, 0xE0, 0x0F, 0xF0, 0x1F, 0xF8, 0x1E, 0x78, 0x1C, 0x38, 0x00, 0x00, 0x00, 0x00,
};

} // namespace

GomokuForm::GomokuForm()
{
    setButtonBarHidden(true);
    makeGamePanel(*this, PanelWidth, PanelHeight);
    addGameMenuRow(*this, "New Game");
    levelBox_ = addGameLevelRow(*this, [this](int32_t level) { onLevelChanged(level); });
    addGameMenuRow(*this, "Quit ");
    addGameMenuSpacer(*this);
    focusChild(true, RowNewGame);
    board_.clear();
}

void GomokuForm::onLevelChanged(int32_t level)
{
    // Level 2 gives depth 5. A search already running keeps the depth it was started with.
    searchDepth_ = level + LevelToDepth;
}

void GomokuForm::newGame()
{
    board_.clear();
    // Drops a half-done search, so the next computer turn copies the new board instead of
    // continuing on the old one.
    searchRunning_ = false;
    cursorX_ = 7;
    cursorY_ = 7;
    state_ = UserTurn;
    message_.clear();
    message_.append(YourTurn);
}

void GomokuForm::setCursor(int x, int y)
{
    cursorX_ = int16_t(x);
    cursorY_ = int16_t(y);
}

void GomokuForm::togglePanel(bool shown)
{
    setVisible(shown);
    screenManager().setWaitRelease();
}

bool GomokuForm::handleEvent(int event, int repeat)
{
    const bool shown = isVisible();
    // A visible panel gets the key first; what it leaves goes on to the switch below.
    if (shown && Form::handleEvent(event, repeat))
        return true;
    switch (event) {
    case KEY_ESC:
    case KEY_MENU:
        togglePanel(!shown);
        return true;
    case KEY_ENTER:
        if (shown)
            handlePanelEnter();
        else
            placeUserStone();
        return true;
    case KEY_UP:
        moveCursorInReadingOrder(1);
        return true;
    case KEY_DOWN:
        moveCursorInReadingOrder(-1);
        return true;
    default:
        return false;
    }
}

void GomokuForm::handlePanelEnter()
{
    if (focusIndex == RowQuit) {
        screenManager().closeForm();
        return;
    }
    // Enter on any other row just hides the panel, and the game goes on as it stood.
    if (focusIndex == RowNewGame)
        newGame();
    togglePanel(false);
}

// Treats the board as one row-by-row index: from (14, 0) a step of 1 gives index 15, the cell (0,
// 1). A step past either end leaves the cursor where it is.
void GomokuForm::moveCursorInReadingOrder(int step)
{
    const int index = cursorY_ * GomokuBoard::Size + cursorX_ + step;
    if (index >= 0 && index < GomokuBoard::CellCount)
        setCursor(index % GomokuBoard::Size, index / GomokuBoard::Size);
    // The next update wraps the counter from 9 to 0, so the cursor starts its visible phase on the
    // new cell.
    blink_ = BlinkPeriod - 1;
}

void GomokuForm::placeUserStone()
{
    if (state_ != UserTurn || board_.winner() != 0 ||
        board_.at(cursorX_, cursorY_) != GomokuBoard::Empty)
        return;
    board_.place(cursorX_, cursorY_, GomokuBoard::User);
    if (board_.findFive(GomokuBoard::User)) {
        endGame();
        return;
    }
    if (board_.isFull()) {
        endInDraw();
        return;
    }
    // The next update finds this false and only sets it, so "Busy" can be painted before the first
    // search slice runs.
    computerMayMove_ = false;
    state_ = ComputerTurn;
    message_.clear();
    message_.append("Busy");
}

void GomokuForm::computerMove()
{
    // The copy is taken once per turn; later updates continue on it, and the real board stays free
    // of the stones being tried.
    if (!searchRunning_) {
        searchBoard_ = board_;
        searchBoard_.startSearch(searchDepth_);
        searchRunning_ = true;
    }
    if (!searchBoard_.continueSearch(SearchNodesPerUpdate))
        return;
    searchRunning_ = false;
    message_.clear();
    // Without a candidate the first empty cell is taken; a full board is a draw.
    GomokuBoard::Cell cell{};
    if (!searchBoard_.bestMove(cell) && !board_.firstEmpty(cell)) {
        endInDraw();
        return;
    }
    board_.place(cell.x, cell.y, GomokuBoard::Computer);
    if (board_.findFive(GomokuBoard::Computer)) {
        endGame();
    } else if (board_.isFull()) {
        endInDraw();
    } else {
        state_ = UserTurn;
        message_.append(YourTurn);
    }
}

void GomokuForm::endGame()
{
    board_.markWinningLine();
    message_.clear();
    message_.append(board_.winner() == GomokuBoard::User ? "You win!     " : "Computer wins!     ");
    setToastText(message_.c_str(), ToastSeconds);
    state_ = GameOver;
}

void GomokuForm::endInDraw()
{
    message_.clear();
    message_.append("Draw!");
    setToastText(message_.c_str(), ToastSeconds);
    state_ = GameOver;
}

bool GomokuForm::update(int /*elapsedMs*/)
{
    if (state_ == ComputerTurn && computerMayMove_)
        computerMove();
    steerByStick();
    computerMayMove_ = true;
    return true;
}

// Moves along the stronger stick axis; equal deflections move nothing. A move sets the counter to
// 0, and while the stick is held the next move waits until the counter reads 4: five updates of 20
// ms, so 100 ms a step. The counter stays within 0 to 5 meanwhile, which keeps a moving cursor
// visible.
void GomokuForm::steerByStick()
{
    const StickAxes stick = readGameStick();
    const int32_t h = stick.horizontal;
    const int32_t v = stick.vertical;
    int dx = 0;
    int dy = 0;
    if (std::abs(v) > std::abs(h) && std::abs(v) > StickThreshold)
        dy = v > 0 ? -1 : 1;
    if (std::abs(h) > std::abs(v) && std::abs(h) > StickThreshold)
        dx = h > 0 ? 1 : -1;
    const int counter = blink_;
    blink_ = uint8_t((counter + 1) % BlinkPeriod);
    if (dx == 0 && dy == 0) {
        // After a release the flag stays set until the counter reads 4, so a new push before that
        // still waits.
        if (counter == StickRepeatAt)
            stickMoving_ = false;
        return;
    }
    if (counter != StickRepeatAt && stickMoving_)
        return;
    const int x = cursorX_ + dx;
    const int y = cursorY_ + dy;
    if (!GomokuBoard::onBoard(x, y)) {
        // With the flag cleared at the edge, a push in another direction moves at the very next
        // update.
        stickMoving_ = false;
        return;
    }
    setCursor(x, y);
    stickMoving_ = true;
    blink_ = 0;
}

void GomokuForm::paintBoard(const Canvas& canvas)
{
    const GamePen pen(canvas);
    for (int i = 1; i < GomokuBoard::Size; ++i) {
        const int v = BoardOrigin + CellPitch * i;
        pen.line(BoardOrigin, v, BoardOrigin + BoardSpan - 2, v, Black);
        pen.line(v, BoardOrigin, v, BoardOrigin + BoardSpan - 2, Black);
    }
    pen.outline(BoardOrigin, BoardOrigin, BoardSpan, BoardSpan, Black);
    for (int y = 0; y < GomokuBoard::Size; ++y) {
        for (int x = 0; x < GomokuBoard::Size; ++x) {
            const int cellX = CellPitch * x;
            const int cellY = CellPitch * y;
            // Cell 0 lies between the lines at 4 and 17, so its 12 free pixels run from 5 to 16.
            if (x == cursorX_ && y == cursorY_ && state_ != NoGame && blink_ <= CursorShownUntil)
                pen.fill(cellX + 5, cellY + 5, 12, 12, MarkRed);
            const int8_t stone = board_.at(x, y);
            // A negated value is a marked stone: it draws the same symbol and gets the red overlay
            // below.
            if (stone == GomokuBoard::User || stone == -GomokuBoard::User) {
                pen.monoImage(CrossImage, cellX + 3, cellY + 4, 16, 14, themeColor(ColourFocus), 0);
            } else if (stone == GomokuBoard::Computer || stone == -GomokuBoard::Computer) {
                pen.disc(cellX + 11, cellY + 11, 3, themeColor(ColourAlert));
                pen.disc(cellX + 11, cellY + 11, 4, themeColor(ColourAlert));
            }
            if (stone < 0)
                pen.fill(cellX + 5, cellY + 5, 12, 12, MarkRed);
        }
    }
    pen.text(MessageX, MessageY, message_.c_str(), 0, themeColor(ColourForeground));
}

void GomokuForm::paintForm(Canvas& canvas)
{
    paintBoard(canvas);
    paintGamePanel(*this, canvas);
}
