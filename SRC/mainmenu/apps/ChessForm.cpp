/*
 * Runs a chess game between the user and the computer, with a menu that can be hidden. uiState_
 * decides what Enter, the stick and update do: the user picks a piece, a target and perhaps a
 * promotion, then the turn passes to a search that runs in slices from update. The moves of both
 * sides go through game_.makeMove, which can refuse them, and checkGameEnd follows each accepted
 * one. Undo and a new game drop a running search by clearing searchRunning_.
 */
#include "mainmenu/apps/ChessForm.h"

#include "graphics/Canvas.h"
#include "gui/ColourScheme.h"
#include "gui/Keys.h"
#include "gui/ScreenManager.h"
#include "gui/Toast.h"
#include "mainmenu/apps/ChessPieces.h"
#include "mainmenu/apps/GameControls.h"
#include "mainmenu/apps/GamePen.h"

#include <cstdlib>

namespace {

using P = ChessPosition;

constexpr int BoardSize = 8;
constexpr int16_t PanelWidth = 170;
constexpr int16_t PanelHeight = 210;
constexpr int LastIndex = BoardSize * BoardSize - 1;
constexpr int StickRepeat = 8; // a held stick moves every 8 updates
constexpr int CursorShownBelow = 8;
// The cursor is hidden for counts 8 to 24 and shown for 0 to 7 and from 25 on. Each stick step
// sets the count to 0, so a cursor moved by a held stick stays visible.
constexpr int CursorShownAbove = 24;
constexpr int ToastSeconds = 2;
constexpr uint8_t QueenChoice = 3;
constexpr int PromotionFlagOffset = 2; // choice 0..3 is flag 2..5

const char* const YourTurn = "Your turn      ";
const char* const PromotionNames[4] = {"Knight", "Bishop", "Rook  ", "Queen "};

enum StickDirection
{
    NoDirection = 0,
    StickLeft = 1,
    StickRight = 2,
    StickDown = 3,
    StickUp = 4,
};

StickDirection directionOf(const StickAxes& stick)
{
    const int32_t h = stick.horizontal;
    const int32_t v = stick.vertical;
    // The axis with the larger deflection wins if it exceeds the threshold. On an exact diagonal
    // neither test passes, and there is no direction.
    if (std::abs(h) > std::abs(v) && std::abs(h) > StickThreshold)
        return h > 0 ? StickRight : StickLeft;
    if (std::abs(v) > std::abs(h) && std::abs(v) > StickThreshold)
        return v > 0 ? StickUp : StickDown;
    return NoDirection;
}

} // namespace

ChessForm::ChessForm()
{
    setButtonBarHidden(true);
    // The rows must be added in the order of the Row constants, because handleMenuEnter compares
    // focusIndex with them.
    makeGamePanel(*this, PanelWidth, PanelHeight);
    addGameMenuRow(*this, "Undo ");
    addGameMenuRow(*this, "New as White");
    addGameMenuRow(*this, "New as Black");
    levelBox_ = addGameLevelRow(*this, [this](int32_t level) { onLevelChanged(level); });
    addGameMenuRow(*this, "Quit ");
    addGameMenuSpacer(*this);
    focusChild(true, RowNewAsWhite);
    game_.newPosition();
}

void ChessForm::onLevelChanged(int32_t level)
{
    // Reaches the searcher when the next search starts; one already running keeps its depth.
    searchDepth_ = level;
}

void ChessForm::setCursor(int column, int row)
{
    cursorColumn_ = int16_t(column);
    cursorRow_ = int16_t(row);
}

void ChessForm::setMessage(const char* text)
{
    message_.clear();
    message_.append(text);
}

void ChessForm::toggleMenu(bool shown)
{
    setVisible(shown);
    screenManager().setWaitRelease();
}

// --- Keys ---

bool ChessForm::handleEvent(int event, int repeat)
{
    // The menu's widgets see an event first, but only while the menu is shown; otherwise the keys
    // act on the board.
    if (isVisible() && Form::handleEvent(event, repeat))
        return true;
    switch (event) {
    case KEY_ESC:
    case KEY_MENU:
        toggleMenu(!isVisible());
        return true;
    case KEY_UP:
    case KEY_DOWN: {
        // Squares are counted from the top left, line by line. Column 7 of row 7 is index 7;
        // KEY_UP makes it 8, which is column 0 of row 6. At 0 and 63 the cursor stays where it is.
        int index = cursorColumn_ + BoardSize * (BoardSize - 1 - cursorRow_);
        if (event == KEY_UP && index < LastIndex)
            ++index;
        if (event == KEY_DOWN && index > 0)
            --index;
        // From the last count the next update arrives at 0, where the cursor is shown.
        counter_ = CounterPeriod - 1;
        setCursor(index % BoardSize, BoardSize - 1 - index / BoardSize);
        return true;
    }
    case KEY_ENTER:
        if (isVisible())
            return handleMenuEnter();
        handleBoardEnter();
        return true;
    default:
        return false;
    }
}

bool ChessForm::handleMenuEnter()
{
    // Cases that break hide the menu and go back to the board, while those that return leave it
    // alone. Undo without a game therefore just hides the menu.
    switch (focusIndex) {
    case RowUndo:
        if (computerColour_ != NoComputer)
            undo();
        break;
    case RowNewAsWhite:
        newGame(P::Black);
        break;
    case RowNewAsBlack:
        newGame(P::White);
        break;
    case RowLevel:
        // During a game the menu stays open, and a half-made choice of piece or target is dropped.
        if (computerColour_ != NoComputer && !gameEnded_) {
            // The search of a computer's turn goes on.
            if (uiState_ != ComputerTurn) {
                uiState_ = ChoosePiece;
                highlightColumn_ = -1;
                updateCheckMessage();
            }
            return true;
        }
        break;
    case RowQuit:
        screenManager().closeForm();
        return true;
    default:
        break;
    }
    toggleMenu(false);
    return true;
}

void ChessForm::newGame(int8_t computerColour)
{
    game_.newPosition();
    message_.clear();
    searchRunning_ = false;
    computerColour_ = computerColour;
    gameEnded_ = false;
    highlightColumn_ = -1;
    if (computerColour == P::Black) {
        setCursor(3, 1);
        uiState_ = ChoosePiece;
    } else {
        setCursor(3, 6);
        uiState_ = ComputerTurn;
        // Holds the computer back for one update, so that "Busy" can be drawn before the search
        // takes up time.
        computerMayMove_ = false;
        setMessage("Busy");
    }
}

void ChessForm::undo()
{
    // Moves are taken back until the user is to move: two, or one when the
    // computer is to move (after a game's end, or during its search).
    searchRunning_ = false;
    game_.unmakeMove();
    // With the user as White and the computer's answer played, the first unmake leaves Black to
    // move, so a second follows. During the computer's search the first one already gives White
    // the move.
    if (game_.position().sideToMove == computerColour_)
        game_.unmakeMove();
    gameEnded_ = false;
    highlightColumn_ = -1;
    // Happens when the computer has White and has played no more than its opening move.
    if (game_.position().sideToMove == computerColour_) {
        // Nothing of the user's left to take back: the computer moves again.
        uiState_ = ComputerTurn;
        computerMayMove_ = false;
        setMessage("Busy");
        return;
    }
    uiState_ = ChoosePiece;
    updateCheckMessage();
}

void ChessForm::handleBoardEnter()
{
    const P& p = game_.position();
    const int square = squareAt(cursorColumn_, cursorRow_);
    switch (uiState_) {
    case ChoosePiece:
        if (p.colour[square] == p.sideToMove) {
            // The source squares are kept for findMove. The highlight marks the piece on the
            // board, and a column of -1 means none.
            sourceColumn_ = highlightColumn_ = cursorColumn_;
            sourceRow_ = highlightRow_ = cursorRow_;
            uiState_ = ChooseTarget;
            setMessage("Select target");
        }
        break;
    case ChooseTarget:
        // Enter on the chosen piece releases it. Another piece of the same side is not accepted as
        // a target, so the first must be released before a new choice.
        if (cursorColumn_ == highlightColumn_ && cursorRow_ == highlightRow_) {
            uiState_ = ChoosePiece;
            highlightColumn_ = -1;
            updateCheckMessage();
        } else if (p.colour[square] != p.sideToMove) {
            const ChessMove move = findMove(sourceColumn_, sourceRow_, cursorColumn_, cursorRow_);
            // Has to be tested before moveFound_, which findMove sets for a promotion as well;
            // otherwise the move would be played without a choice of piece.
            if (uiState_ == ChoosePromotion) {
                pendingMove_ = move;
                promotionChoice_ = QueenChoice;
                return;
            }
            if (moveFound_)
                playUserMove(move);
        }
        break;
    case ChoosePromotion: {
        ChessMove move = pendingMove_;
        // The rook, for example, is choice 2 and becomes flag 4. The squares come from
        // pendingMove_, whatever the cursor points at.
        move.flag = uint8_t(promotionChoice_ + PromotionFlagOffset);
        playUserMove(move);
        break;
    }
    default:
        break;
    }
    screenManager().setWaitRelease();
}

ChessMove ChessForm::findMove(int sourceColumn, int sourceRow, int targetColumn, int targetRow)
{
    const int from = squareAt(sourceColumn, sourceRow);
    const int to = squareAt(targetColumn, targetRow);
    moveFound_ = false;
    const int count = game_.generateMoves(game_.position().sideToMove, 0);
    for (int i = 0; i < count; ++i) {
        const ChessMove& move = game_.moveAt(0, i);
        if (move.from != from || move.to != to)
            continue;
        moveFound_ = true;
        // A pawn cannot return to its own first row, so both ends are tested without asking for
        // its colour. Promotions on the same squares differ in their flag, which is set after the
        // choice, so the first match will do.
        if (game_.position().piece[from] == P::Pawn && (to < 20 || to > 80))
            uiState_ = ChoosePromotion;
        return move;
    }
    return ChessMove();
}

void ChessForm::playUserMove(const ChessMove& move)
{
    // A generated move can still be refused here. For an ordinary move the state and the highlight
    // then stay, and the user can pick another target.
    if (!game_.makeMove(move)) {
        // A refused promotion returns to the choice of the target.
        if (uiState_ == ChoosePromotion)
            uiState_ = ChooseTarget;
        return;
    }
    uiState_ = ComputerTurn;
    highlightColumn_ = -1;
    computerMayMove_ = false;
    setMessage("Busy");
    // Follows the change of state and message, because showGameEnd replaces both if the game is
    // over.
    checkGameEnd();
    if (game_.position().gameState != P::InPlay)
        showGameEnd();
}

void ChessForm::checkGameEnd()
{
    P& p = game_.position();
    const uint8_t stateOfLastMove = p.gameState;
    // Tries the generated moves until one is accepted and takes that one back at once. If none is
    // accepted, the side to move is checkmated when in check and stalemated otherwise.
    const int count = game_.generateMoves(p.sideToMove, 0);
    for (int i = 0; i < count; ++i) {
        if (game_.makeMove(game_.moveAt(0, i))) {
            game_.unmakeMove();
            // Undoes any effect of the trial on the state, so a draw brought about by the real
            // move still reaches the caller.
            p.gameState = stateOfLastMove;
            return;
        }
    }
    p.gameState = game_.sideToMoveInCheck() ? P::Checkmate : P::Stalemate;
}

void ChessForm::showGameEnd()
{
    const P& p = game_.position();
    // The side to move is the one that cannot go on: with White to move, checkmate is a win for
    // Black, while stalemate is named after White.
    const bool whiteToMove = p.sideToMove == P::White;
    if (p.gameState == P::Checkmate)
        setMessage(whiteToMove ? "Black wins!     " : "White wins!     ");
    else if (p.gameState == P::Stalemate)
        setMessage(whiteToMove ? "White stalemate" : "Black stalemate");
    else
        setMessage("Draw!");
    setToastText(message_.c_str(), ToastSeconds);
    uiState_ = GameOver;
    gameEnded_ = true;
}

bool ChessForm::updateCheckMessage()
{
    const bool check = game_.sideToMoveInCheck();
    setMessage(check ? "Check!Your turn" : YourTurn);
    return check;
}

// --- Updates ---

bool ChessForm::update(int /*elapsedMs*/)
{
    // The flag is set at the end of every update, so a turn that has just begun waits for the next
    // one.
    if (uiState_ == ComputerTurn && computerMayMove_)
        computerMove();
    steerByStick();
    computerMayMove_ = true;
    return true;
}

void ChessForm::computerMove()
{
    if (!searchRunning_) {
        searcher_.setPosition(game_.position());
        searcher_.setSearchDepth(searchDepth_);
        searcher_.startSearch();
        searchRunning_ = true;
    }
    // Returns false until the search is complete, and the next update carries on from there.
    if (!searcher_.continueSearch(SearchNodesPerUpdate))
        return;
    searchRunning_ = false;
    highlightColumn_ = -1;
    if (searcher_.hasChosenMove() && game_.makeMove(searcher_.chosenMove()))
        afterComputerMove();
    else
        checkGameEnd(); // no move to play: the game has ended
    if (game_.position().gameState != P::InPlay)
        showGameEnd();
}

void ChessForm::afterComputerMove()
{
    checkGameEnd();
    // The end is announced by computerMove, which checks the state after this call.
    if (game_.position().gameState != P::InPlay)
        return;
    uiState_ = ChoosePiece;
    updateCheckMessage();
}

void ChessForm::steerByStick()
{
    const StickDirection direction = directionOf(readGameStick());
    const int counter = counter_;
    const auto advance = [&] { counter_ = uint8_t((counter + 1) % CounterPeriod); };
    // A push after a rest acts at once. While the stick is held, only counts 7, 15, 23 and so on
    // act, which is the eighth update after a step. A release is also noticed only then, so a
    // quick second push waits.
    if (counter % StickRepeat != StickRepeat - 1 && (stickMoving_ || direction == NoDirection)) {
        advance();
        return;
    }
    if (uiState_ == ChoosePromotion) {
        const uint8_t before = promotionChoice_;
        if (direction == StickLeft && promotionChoice_ > 0)
            --promotionChoice_;
        if (direction == StickRight && promotionChoice_ < QueenChoice)
            ++promotionChoice_;
        stickMoving_ = promotionChoice_ != before;
        // Runs even when the stick is at rest, which is how the prompt first replaces "Select
        // target".
        setMessage("Promote: ");
        message_.append(PromotionNames[promotionChoice_]);
        advance();
        return;
    }
    int column = cursorColumn_;
    int row = cursorRow_;
    column += direction == StickRight ? 1 : direction == StickLeft ? -1 : 0;
    row += direction == StickUp ? 1 : direction == StickDown ? -1 : 0;
    // A step over the edge is dropped, whereas the keys carry on in the next line.
    const bool moved = direction != NoDirection && column >= 0 && column < BoardSize && row >= 0 &&
                       row < BoardSize;
    if (moved) {
        setCursor(column, row);
        stickMoving_ = true;
        counter_ = 0;
    } else {
        advance();
        stickMoving_ = false;
    }
}

// --- Painting ---

namespace {

constexpr int32_t SquarePitch = 23;
constexpr int32_t PieceLeft = 11;
constexpr int32_t PieceTop = 172;
constexpr int32_t MessageX = 205;
constexpr int32_t MessageY = 10;
constexpr uint32_t White = 0xffffffff;
constexpr uint32_t Black = 0xff000000;
constexpr uint32_t MarkRed = 0x800000ff;
// Used with a bitwise and: an opaque top byte of 0xff becomes 0xc0 and the colour bytes stay.
constexpr uint32_t BlackOutlineAlpha = 0xc0ffffff;
constexpr uint32_t Dithered = Canvas::MonoGrayed;

int32_t pieceX(int column)
{
    return PieceLeft + SquarePitch * column;
}

int32_t pieceY(int row)
{
    // Row 0 is at the bottom, at y 172; row 7 is at 172 - 7 * 23 = 11.
    return PieceTop - SquarePitch * row;
}

} // namespace

void ChessForm::paintSquares(const Canvas& canvas)
{
    const GamePen pen(canvas);
    pen.outline(8, 8, 185, 185, themeColor(ColourForeground));
    pen.outline(4, 4, 193, 193, themeColor(ColourForeground));
    const bool cursorShown =
        uiState_ != NoGame && (counter_ < CursorShownBelow || counter_ > CursorShownAbove);
    for (int row = 0; row < BoardSize; ++row) {
        for (int column = 0; column < BoardSize; ++column) {
            const int32_t x = pieceX(column);
            const int32_t y = pieceY(row);
            // Filled squares have an even sum, beginning at the bottom left. They are 22 wide at a
            // pitch of 23, leaving one pixel between neighbours.
            if ((column + row) % 2 == 0)
                pen.fill(x - 2, y - 2, 22, 22, themeColor(ColourFocus));
            if (cursorShown && column == cursorColumn_ && row == cursorRow_) {
                pen.outline(x - 1, y - 1, 20, 20, themeColor(ColourAlert));
                pen.fill(x, y, ChessPieceSize, ChessPieceSize, MarkRed);
            }
        }
    }
}

void ChessForm::paintPieces(const Canvas& canvas)
{
    const GamePen pen(canvas);
    const P& p = game_.position();
    const int32_t size = ChessPieceSize;
    for (int row = 0; row < BoardSize; ++row) {
        for (int column = 0; column < BoardSize; ++column) {
            const int square = squareAt(column, row);
            const int piece = p.piece[square];
            if (piece == P::Empty)
                continue;
            const int32_t x = pieceX(column);
            const int32_t y = pieceY(row);
            const bool filledSquare = (column + row) % 2 == 0;
            const bool highlighted = column == highlightColumn_ && row == highlightRow_;
            const uint8_t* outline = chessPieceOutline(piece);
            const uint8_t* mask = chessPieceMask(piece);
            const uint32_t highlight = themeColor(ColourAlert);
            if (p.colour[square] == P::White) {
                // The white block must lie under the outline and the mask. The mask, in the
                // square's colour, then covers the block around the figure.
                if (filledSquare)
                    pen.fill(x, y, size, size, White);
                pen.monoImage(outline, x, y, size, size, themeColor(ColourFocus), 0);
                if (highlighted)
                    pen.monoImage(mask, x, y, size, size, highlight, Dithered);
                else if (filledSquare)
                    pen.monoImage(mask, x, y, size, size, themeColor(ColourFocus), 0);
                continue;
            }
            // This block forms the body of a black piece on either kind of square, so the mask is
            // always needed to restore the surroundings.
            pen.fill(x, y, size, size, Black);
            pen.monoImage(outline, x, y, size, size, themeColor(ColourBox) & BlackOutlineAlpha, 0);
            if (highlighted)
                pen.monoImage(mask, x, y, size, size, highlight, Dithered);
            else
                pen.monoImage(mask, x, y, size, size,
                              filledSquare ? themeColor(ColourFocus) : White, 0);
        }
    }
}

void ChessForm::paintForm(Canvas& canvas)
{
    paintSquares(canvas);
    paintPieces(canvas);
    const GamePen pen(canvas);
    pen.text(MessageX, MessageY, message_.c_str(), 0, themeColor(ColourForeground));
    // The panel is painted last, so that the menu lies above the board and the message.
    paintGamePanel(*this, canvas);
}
