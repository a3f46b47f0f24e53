/*
 * Scores chess positions and finds a move with an alpha-beta search whose open nodes lie on a
 * stack of frames. startSearch enters the root; each pass of continueSearch then lets descend make
 * one more move on position_ or closes the top node. Answers climb through deliver and
 * childAnswered, which negates them, since scores are seen from the side to move, and takes the
 * move back. Between slices position_ still holds the moves of the line in progress, so it is the
 * root position again only once continueSearch has returned true.
 */
#include "mainmenu/apps/games/ChessEngine.h"
#include "mainmenu/apps/games/ChessTables.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <iterator>

using namespace chess_tables;

namespace {

using P = ChessPosition;

// Material counted by the sliders' sight: the king counts 0.
int16_t sightMaterial(int piece)
{
    return piece == P::King ? 0 : Material[piece];
}

} // namespace

// --- Evaluation ---

int16_t ChessEngine::pieceScore(int square, int whiteKing, int blackKing) const
{
    const P& p = position_;
    const int piece = p.piece[square];
    const int colour = p.colour[square];
    const int row = square / 10;
    const int column = square % 10;
    int score = Material[piece];
    switch (piece) {
    case P::Pawn: {
        // A pawn earns its advance bonus only beyond its start row, 7 for White and 2 for Black. A
        // white pawn on row 4, column 4 gets 3 + 5 = 8 points.
        if (colour == P::White && row <= 6)
            score += CentreBonus[column] + (9 - row);
        if (colour == P::Black && row >= 3)
            score += CentreBonus[column] + row;
        const int ahead = square - 10 * colour;
        if (p.piece[ahead] != P::Empty)
            score -= 2;
        score += SightWeight[p.piece[ahead - 1]] + SightWeight[p.piece[ahead + 1]];
        break;
    }
    case P::King:
        for (int d : Directions)
            score += SightWeight[p.piece[square + d]];
        break;
    default: {
        const int otherKing = colour == P::White ? blackKing : whiteKing;
        score += 14 - std::abs(column - otherKing % 10) - std::abs(row - otherKing / 10) +
                 CentreBonus[column] + CentreBonus[row];
        if (piece == P::Knight) {
            forEachKnightTarget(p, square, [&](int s) { score += SightWeight[p.piece[s]]; });
            score += CentreBonus[column] + CentreBonus[row];
            break;
        }
        const int first = piece == P::Bishop ? FirstDiagonal : 0;
        const int last = piece == P::Rook ? LastOrthogonal : LastDirection;
        for (int d = first; d <= last; ++d) {
            int met = 0;
            // The ray runs on through the pieces it meets, of either colour, and each further one
            // is shifted one bit more. A queen met first gives 1280 >> 6 = 20, a rook behind it
            // 768 >> 7 = 6.
            for (int s = square + Directions[d]; p.colour[s] != P::Border; s += Directions[d]) {
                if (p.piece[s] != P::Empty)
                    score += sightMaterial(p.piece[s]) >> (6 + met++);
            }
        }
        break;
    }
    }
    return int16_t(score);
}

int16_t ChessEngine::evaluate(bool& check) const
{
    const P& p = position_;
    int16_t sum = 0;
    for (int square = 11; square <= 88; ++square) {
        if (p.piece[square] == P::Empty)
            continue;
        const int16_t score = pieceScore(square, p.whiteKing, p.blackKing);
        sum = int16_t(p.colour[square] == P::White ? sum + score : sum - score);
    }
    sum = int16_t(sum + CastlingTerm[p.whiteRights & 3] - CastlingTerm[p.blackRights & 3]);
    if (isAttacked(P::White, p.whiteKing)) {
        sum = int16_t(sum - 25);
        check = true;
    }
    if (isAttacked(P::Black, p.blackKing)) {
        sum = int16_t(sum + 25);
        check = true;
    }
    return p.sideToMove == P::White ? sum : int16_t(-sum);
}

// --- Search ---

void ChessEngine::setSearchDepth(int depth)
{
    searchDepth_ = std::clamp(depth, MinLevel, MaxLevel);
}

// Moves that share their squares with a remembered best move of any ply go to the front, because
// an early good move raises alpha and cuts off more of the rest.
void ChessEngine::orderMoves(int ply)
{
    int front = listStart(ply);
    for (int i = listStart(ply); i < listEnd_[ply]; ++i) {
        const ChessMove move = moves_[i];
        if (std::any_of(std::begin(bestMoves_), std::end(bestMoves_),
                        [&](const ChessMove& best) { return best.sameSquares(move); }))
            std::swap(moves_[front++], moves_[i]);
    }
}

bool ChessEngine::enterNode(int16_t alpha, int16_t beta, int ply, int captured, int16_t& value)
{
    // The nominal depth ends a line only after a quiet move; a capture is followed further. At
    // extensionLimit_ the node answers in any case, which bounds the stack of frames.
    const bool atDepth = (captured == 0 && ply >= searchDepth_) || ply == extensionLimit_;
    if (atDepth) {
        if (position_.gameState != P::InPlay) {
            value = 0;
            return true;
        }
        // evaluate sets this flag but does not clear it, so after a quiet move it tells whether a
        // king is attacked, and such a node is opened further.
        bool check = captured != 0;
        value = evaluate(check);
        if (!check || ply == extensionLimit_)
            return true;
    } else if (position_.gameState != P::InPlay && captured == 0) {
        value = 0;
        return true;
    }
    const int count = generateMoves(position_.sideToMove, ply);
    if (ply == 0)
        rootBest_ = -Infinity;
    orderMoves(ply);
    frames_[frameCount_++] = {
        alpha, beta, 0, int16_t(count), int8_t(ply), int8_t(captured), false, false, ChessMove()};
    return false;
}

int16_t ChessEngine::finishNode(const Frame& frame) const
{
    if (frame.anyLegal)
        return frame.alpha;
    // A nearer mate is worse for the mated side: -6999 at ply 1 against -6997 at ply 3, so the
    // opponent prefers the quicker one. The test needs the board back at this node's position.
    return sideToMoveInCheck() ? int16_t(frame.ply - MateScore) : int16_t(0);
}

bool ChessEngine::childAnswered(int16_t childValue, int16_t& value)
{
    Frame& frame = frames_[frameCount_ - 1];
    const int16_t v = int16_t(-childValue);
    // A value strictly inside the window sends the same child through a second search with v as
    // the new lower bound. The move must stay made until that answer arrives, so unmakeMove comes
    // after this block, and the flag prevents a third search.
    if (!frame.researching && frame.alpha < v && v < frame.beta) {
        frame.researching = true;
        int16_t answer = 0;
        if (!enterNode(int16_t(-frame.beta), int16_t(-v), frame.ply + 1, frame.current.captured,
                       answer))
            return true;
        return childAnswered(answer, value);
    }
    frame.researching = false;
    unmakeMove();
    if (v > frame.alpha) {
        bestMoves_[frame.ply] = frame.current;
        frame.alpha = v;
    }
    if (frame.ply == 0 && frame.alpha > rootBest_) {
        rootBest_ = frame.alpha;
        chosenMove_ = bestMoves_[0];
    }
    if (frame.alpha >= frame.beta) {
        value = frame.alpha;
        return false;
    }
    return true;
}

bool ChessEngine::descend()
{
    Frame& frame = frames_[frameCount_ - 1];
    while (frame.index < frame.end) {
        const ChessMove move = moveAt(frame.ply, frame.index++);
        if (!makeMove(move))
            continue;
        // The first legal move gets the full window, later ones a window one point wide that only
        // asks whether they beat alpha. With alpha 40 the child is entered with (-41, -40).
        const int16_t h = frame.anyLegal ? int16_t(frame.alpha + 1) : frame.beta;
        frame.anyLegal = true;
        frame.current = move;
        int16_t answer = 0;
        if (enterNode(int16_t(-h), int16_t(-frame.alpha), frame.ply + 1, move.captured, answer))
            deliver(answer);
        return true;
    }
    return false;
}

void ChessEngine::deliver(int16_t childValue)
{
    int16_t value = 0;
    while (!childAnswered(childValue, value)) {
        --frameCount_;
        if (frameCount_ == 0) {
            lastScore_ = value;
            return;
        }
        childValue = value;
    }
}

void ChessEngine::startSearch()
{
    // Set once per search. At level 5 the limit is 7, which keeps the plies below MaxPly, the size
    // of the frame and list arrays.
    extensionLimit_ = searchDepth_ + 2;
    frameCount_ = 0;
    chosenMove_ = ChessMove();
    int16_t value = 0;
    if (enterNode(-Infinity, Infinity, 0, 0, value))
        lastScore_ = value;
}

bool ChessEngine::continueSearch(int32_t nodeBudget)
{
    while (frameCount_ > 0) {
        if (nodeBudget-- <= 0)
            return false;
        if (descend())
            continue;
        const int16_t value = finishNode(frames_[frameCount_ - 1]);
        if (--frameCount_ == 0) {
            lastScore_ = value;
            return true;
        }
        deliver(value);
    }
    return true;
}

int16_t ChessEngine::searchAll()
{
    startSearch();
    continueSearch(INT32_MAX);
    return lastScore_;
}
