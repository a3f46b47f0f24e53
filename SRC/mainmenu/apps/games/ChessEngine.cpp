/*
 * Keeps a chess position, lists moves for it, detects attacks, and makes and takes back moves. The
 * board is a flat array indexed row * 10 + column with a border ring around the 8 x 8 squares, so
 * walks over it stop at the ring instead of checking ranges. generateMoves may list moves that
 * leave the own king attacked; makeMove plays a move, tests that and takes it back if it is
 * illegal. A ring of history entries holds what the board alone cannot restore, and unmakeMove and
 * the draw rule both read it.
 */
#include "mainmenu/apps/games/ChessEngine.h"

#include "mainmenu/apps/games/ChessTables.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

using namespace chess_tables;

namespace {

using P = ChessPosition;

// Columns 1 to 8, the same for both colours; the kings in column 5 therefore start on 15 and 85.
constexpr int8_t BackRank[8] = {P::Rook, P::Knight, P::Bishop, P::Queen,
                                P::King, P::Bishop, P::Knight, P::Rook};

// The rook's corner and the square it castles to, per colour and side.
struct CastlingSquares
{
    uint8_t king;
    uint8_t between[3]; // squares that must be empty (0 = none)
    uint8_t kingTarget;
    uint8_t passed; // the square the king passes
    uint8_t rookFrom;
    uint8_t rookTo;
};

// The king goes from 85 to 83 across 84, and the rook from 81 to 84. Square 82 must be empty, but
// the king does not cross it, so it plays no part in the attack test.
constexpr CastlingSquares WhiteQueenSide{85, {82, 83, 84}, 83, 84, 81, 84};
constexpr CastlingSquares WhiteKingSide{85, {86, 87, 0}, 87, 86, 88, 86};
constexpr CastlingSquares BlackQueenSide{15, {12, 13, 14}, 13, 14, 11, 14};
constexpr CastlingSquares BlackKingSide{15, {16, 17, 0}, 17, 16, 18, 16};

const CastlingSquares& castlingSquares(int colour, int flag)
{
    if (colour == P::White)
        return flag == ChessMove::CastleQueenSide ? WhiteQueenSide : WhiteKingSide;
    return flag == ChessMove::CastleQueenSide ? BlackQueenSide : BlackKingSide;
}

bool isPromotionFlag(int flag)
{
    // A promotion move carries the code of the new piece as its flag, which relies on Knight to
    // Queen being consecutive codes.
    return flag >= P::Knight && flag <= P::Queen;
}

} // namespace

ChessEngine::ChessEngine()
{
    newPosition();
}

void ChessEngine::newPosition()
{
    position_ = ChessPosition();
    // Marks the ring and empties the inner squares before the pieces are set; 35 is row 3, column
    // 5 and lies inside, 30 and 39 are border.
    for (int square = 0; square < P::Squares; ++square) {
        const int row = square / 10;
        const int column = square % 10;
        const bool border = row == 0 || row == 9 || column == 0 || column == 9;
        position_.colour[square] = border ? P::Border : P::None;
    }
    for (int column = 1; column <= 8; ++column) {
        const int8_t back = BackRank[column - 1];
        position_.piece[10 + column] = back;
        position_.colour[10 + column] = P::Black;
        position_.piece[20 + column] = P::Pawn;
        position_.colour[20 + column] = P::Black;
        position_.piece[70 + column] = P::Pawn;
        position_.colour[70 + column] = P::White;
        position_.piece[80 + column] = back;
        position_.colour[80 + column] = P::White;
    }
    std::fill(std::begin(bestMoves_), std::end(bestMoves_), ChessMove());
    frameCount_ = 0;
}

// --- Move generation ---

void ChessEngine::addMove(int ply, int captured, int flag, int from, int to)
{
    // When the buffer is full the move is dropped and the list ends early.
    if (listEnd_[ply] >= MoveBufferSize)
        return;
    moves_[listEnd_[ply]++] = {int8_t(captured), uint8_t(flag), uint8_t(from), uint8_t(to)};
}

int ChessEngine::generateMoves(int colour, int ply)
{
    // Setting the end to the start empties this ply's list, and addMove then extends it.
    listEnd_[ply] = int16_t(listStart(ply));
    for (int square = 11; square <= 88; ++square) {
        if (position_.colour[square] != colour)
            continue;
        switch (position_.piece[square]) {
        case P::Pawn:
            addPawnMoves(square, colour, ply);
            break;
        case P::Knight:
            addKnightMoves(square, colour, ply);
            break;
        case P::Bishop:
            addSliderMoves(square, colour, ply, FirstDiagonal, LastDirection);
            break;
        case P::Rook:
            addSliderMoves(square, colour, ply, 0, LastOrthogonal);
            break;
        case P::Queen:
            addSliderMoves(square, colour, ply, 0, LastDirection);
            break;
        case P::King:
            addKingMoves(square, colour, ply);
            break;
        default:
            break;
        }
    }
    return moveCount(ply);
}

void ChessEngine::addPawnMoves(int square, int colour, int ply)
{
    // White counts as 1 and Black as -1, so one formula serves both: a white pawn on 75 has 65
    // ahead and captures on 64 and 66, a black one on 25 has 35 ahead.
    const int ahead = square - 10 * colour;
    for (int target = ahead - 1; target <= ahead + 1; ++target) {
        const bool straight = target == ahead;
        const bool enPassant = target == position_.enPassant && position_.enPassant != 0;
        // Straight ahead the square must be empty; diagonally it must hold an enemy or be the en
        // passant square, where 0 stands for none.
        if (straight ? position_.colour[target] != P::None
                     : position_.colour[target] != -colour && !enPassant)
            continue;
        // En passant lands on an empty square, so no captured piece is recorded and the flag alone
        // tells unmakeMove to put the pawn back.
        const int captured = position_.piece[target];
        // On either last row the pawn gets one move per promotion piece instead of a plain move.
        if (target < 20 || target > 80) {
            for (int flag = P::Knight; flag <= P::Queen; ++flag)
                addMove(ply, captured, flag, square, target);
        } else {
            addMove(ply, captured, !straight && enPassant ? ChessMove::EnPassant : 0, square,
                    target);
        }
    }
    // The double step needs both squares free: a white pawn on 75 reaches 55 only if 65 and 55 are
    // empty.
    const bool onStartRow = colour == P::White ? square > 70 : square <= 29;
    const int target = square - 20 * colour;
    if (onStartRow && position_.colour[ahead] == P::None && position_.colour[target] == P::None)
        addMove(ply, 0, 0, square, target);
}

void ChessEngine::addKnightMoves(int square, int colour, int ply)
{
    forEachKnightTarget(position_, square, [&](int target) {
        // Asking for empty or enemy also leaves out border squares, whose colour is neither.
        if (position_.colour[target] == P::None || position_.colour[target] == -colour)
            addMove(ply, position_.piece[target], 0, square, target);
    });
}

void ChessEngine::addKingMoves(int square, int colour, int ply)
{
    const uint8_t rights = colour == P::White ? position_.whiteRights : position_.blackRights;
    // Castling is offered on rights and empty squares alone; makeMove tests the attacked squares.
    // The rights are cleared when the king moves or a rook leaves or is captured on its corner, so
    // neither piece is looked up here.
    for (int flag : {ChessMove::CastleQueenSide, ChessMove::CastleKingSide}) {
        const uint8_t right = flag == ChessMove::CastleQueenSide ? P::QueenSide : P::KingSide;
        const CastlingSquares& squares = castlingSquares(colour, flag);
        const bool clear = std::all_of(std::begin(squares.between), std::end(squares.between),
                                       [&](uint8_t s) { return s == 0 || !position_.colour[s]; });
        if ((rights & right) && clear)
            addMove(ply, 0, flag, square, squares.kingTarget);
    }
    for (int direction : Directions) {
        const int target = square + direction;
        const int8_t c = position_.colour[target];
        if (c != P::Border && c != colour)
            addMove(ply, position_.piece[target], 0, square, target);
    }
}

void ChessEngine::addSliderMoves(int square, int colour, int ply, int firstDirection,
                                 int lastDirection)
{
    // Directions holds the orthogonal steps first and the diagonal ones after them, so each slider
    // is a range of indexes.
    for (int d = firstDirection; d <= lastDirection; ++d) {
        for (int target = square + Directions[d];; target += Directions[d]) {
            const int8_t c = position_.colour[target];
            if (c == P::Border || c == colour)
                break;
            addMove(ply, position_.piece[target], 0, square, target);
            // An enemy piece ends the ray after its capture was added, whereas the border or an
            // own piece ends it before.
            if (c == -colour)
                break;
        }
    }
}

// --- Attacks ---

bool ChessEngine::isAttacked(int colour, int square) const
{
    // Looks outward from the square along each piece's move pattern for an enemy of that kind,
    // instead of generating the enemy's moves. The square itself may be empty, as castling needs.
    const int enemy = -colour;
    const auto holds = [&](int s, int piece) {
        return position_.colour[s] == enemy && position_.piece[s] == piece;
    };
    // Enemy pawns strike from the side they come from: a white king on 85 is attacked by black
    // pawns on 74 and 76.
    const int pawnSide = colour == P::White ? -10 : 10;
    if (holds(square + pawnSide - 1, P::Pawn) || holds(square + pawnSide + 1, P::Pawn))
        return true;
    for (int d = 0; d <= LastDirection; ++d) {
        int s = square + Directions[d];
        // Border squares are not None, so the walk ends at the ring at the latest.
        while (position_.colour[s] == P::None)
            s += Directions[d];
        const int piece = position_.piece[s];
        if (position_.colour[s] == enemy &&
            (piece == P::Queen || piece == (d <= LastOrthogonal ? P::Rook : P::Bishop)))
            return true;
    }
    bool knight = false;
    forEachKnightTarget(position_, square, [&](int s) { knight = knight || holds(s, P::Knight); });
    if (knight)
        return true;
    // Counting the enemy king as an attacker keeps the two kings from standing next to each other.
    return std::any_of(std::begin(Directions), std::end(Directions),
                       [&](int d) { return holds(square + d, P::King); });
}

bool ChessEngine::sideToMoveInCheck() const
{
    const int side = position_.sideToMove;
    return isAttacked(side, side == P::White ? position_.whiteKing : position_.blackKing);
}

// --- Making and taking back moves ---

void ChessEngine::moveRookForCastling(int from, int to)
{
    // Serves both directions: makeMove passes corner and target, unmakeMove the same squares
    // swapped.
    position_.piece[to] = position_.piece[from];
    position_.colour[to] = position_.colour[from];
    position_.piece[from] = P::Empty;
    position_.colour[from] = P::None;
}

void ChessEngine::clearCastlingRightOfCorner(int square)
{
    // Called for a rook leaving its square and for one captured there; squares other than the
    // corners change nothing, so callers need not check.
    switch (square) {
    case 81:
        position_.whiteRights &= ~P::QueenSide;
        break;
    case 88:
        position_.whiteRights &= ~P::KingSide;
        break;
    case 11:
        position_.blackRights &= ~P::QueenSide;
        break;
    case 18:
        position_.blackRights &= ~P::KingSide;
        break;
    default:
        break;
    }
}

bool ChessEngine::makeMove(const ChessMove& move)
{
    ChessPosition& p = position_;
    // The entry is written before the state changes, because unmakeMove restores the en passant
    // square, clock and rights from it. The ring overwrites its oldest entry, so at most
    // HistorySize moves can be taken back.
    p.historyIndex = uint8_t((p.historyIndex + 1) % P::HistorySize);
    p.history[p.historyIndex] = {int8_t(p.enPassant), p.halfMoveClock, p.whiteRights, p.blackRights,
                                 move};
    const int oldEnPassant = p.enPassant;
    p.enPassant = 0;
    if (move.captured == 0)
        ++p.halfMoveClock;

    const int mover = p.colour[move.from];
    bool legal = true;
    switch (p.piece[move.from]) {
    case P::Pawn:
        p.halfMoveClock = 0;
        if (oldEnPassant != 0 && move.to == oldEnPassant) {
            // The captured pawn stands one row behind the target as the mover sees it: a white
            // pawn going from 44 to 35 removes the black pawn on 45.
            const int behind = move.to + 10 * mover;
            p.piece[behind] = P::Empty;
            p.colour[behind] = P::None;
        } else if (move.flag != 0) {
            // Changed on the start square, so that the common copy below carries the new piece to
            // the target.
            p.piece[move.from] = int8_t(move.flag);
        }
        // Only the double step is this long: 75 to 55 differs by 20, and the skipped square 65 is
        // stored.
        if (std::abs(move.to - move.from) > 19)
            p.enPassant = uint8_t(move.from - 10 * mover);
        break;
    case P::King:
        if (move.flag == ChessMove::CastleQueenSide || move.flag == ChessMove::CastleKingSide) {
            // The rook moves even when the castling is refused, so that the
            // take-back below restores both.
            const CastlingSquares& squares = castlingSquares(mover, move.flag);
            // Covers the start and the passed square; the king's target is covered by the general
            // test after the move.
            legal = !isAttacked(mover, squares.king) && !isAttacked(mover, squares.passed);
            moveRookForCastling(squares.rookFrom, squares.rookTo);
        }
        (mover == P::White ? p.whiteRights : p.blackRights) = 0;
        (mover == P::White ? p.whiteKing : p.blackKing) = move.to;
        break;
    case P::Rook:
        clearCastlingRightOfCorner(move.from);
        break;
    default:
        break;
    }
    if (move.captured == P::Rook)
        clearCastlingRightOfCorner(move.to);

    p.piece[move.to] = p.piece[move.from];
    p.colour[move.to] = p.colour[move.from];
    p.piece[move.from] = P::Empty;
    p.colour[move.from] = P::None;

    // Tested once the board and the king's square are up to date, since a line opened onto the
    // king shows only then.
    legal = legal && !isAttacked(mover, mover == P::White ? p.whiteKing : p.blackKing);
    if (p.halfMoveClock > 5)
        applyDrawRule();
    // Turned before the legality check, because unmakeMove turns it back for a refused move.
    p.sideToMove = int8_t(-p.sideToMove);
    if (!legal)
        unmakeMove();
    return legal;
}

void ChessEngine::applyDrawRule()
{
    ChessPosition& p = position_;
    std::fill(std::begin(repetition_), std::end(repetition_), int8_t(0));
    int running = 0;
    int repetitions = 0;
    int index = p.historyIndex;
    do {
        const P::HistoryEntry& entry = p.history[index];
        if (entry.enPassant == P::FreeEntry)
            break;
        // Walking back, each move adds 1 at its start square and takes 1 from its target, and
        // running returns to 0 when the moves seen so far cancel out. For 87 to 66, 12 to 33, 66
        // to 87 and 33 to 12, it goes 2, 4, 2, 0 from the newest move back, which counts as one
        // repetition.
        running += ++repetition_[entry.move.from] != 0 ? 1 : -1;
        running += --repetition_[entry.move.to] != 0 ? 1 : -1;
        if (running == 0)
            ++repetitions;
        // Adding HistorySize - 1 steps back by one without going negative; from 0 it leads to the
        // last entry.
        index = (index + P::HistorySize - 1) % P::HistorySize;
    } while (index != p.historyIndex);
    if (repetitions > 2 || p.halfMoveClock > 99)
        p.gameState = P::Draw;
}

bool ChessEngine::unmakeMove()
{
    ChessPosition& p = position_;
    P::HistoryEntry& entry = p.history[p.historyIndex];
    if (entry.enPassant == P::FreeEntry)
        return false;
    const ChessMove move = entry.move;
    p.enPassant = uint8_t(entry.enPassant);
    p.halfMoveClock = entry.halfMoveClock;
    p.whiteRights = entry.whiteRights;
    p.blackRights = entry.blackRights;
    // Freed only after its values were read, so that the same move cannot be taken back twice.
    entry.enPassant = P::FreeEntry;
    p.historyIndex = uint8_t((p.historyIndex + P::HistorySize - 1) % P::HistorySize);
    p.gameState = P::InPlay;
    p.sideToMove = int8_t(-p.sideToMove);

    // The moved piece still stands on the target square, so colour and kind are read there before
    // it is overwritten.
    const int mover = p.colour[move.to];
    int8_t piece = p.piece[move.to];
    if (piece == P::King) {
        (mover == P::White ? p.whiteKing : p.blackKing) = move.from;
        if (move.flag == ChessMove::CastleQueenSide || move.flag == ChessMove::CastleKingSide) {
            const CastlingSquares& squares = castlingSquares(mover, move.flag);
            moveRookForCastling(squares.rookTo, squares.rookFrom);
        }
    } else if (move.flag == ChessMove::EnPassant) {
        const int behind = move.to + 10 * mover;
        p.piece[behind] = P::Pawn;
        p.colour[behind] = int8_t(-mover);
    } else if (isPromotionFlag(move.flag)) {
        // The board holds the promoted piece, but a pawn goes back to the start square.
        piece = P::Pawn;
    }
    p.piece[move.from] = piece;
    p.colour[move.from] = int8_t(mover);
    p.piece[move.to] = move.captured;
    // With nothing captured the target becomes empty; otherwise the piece returns in the
    // opponent's colour. For en passant the pawn was already put back above.
    p.colour[move.to] = move.captured ? int8_t(-mover) : int8_t(P::None);
    return true;
}
