/*
 * Rates gomoku cells by the lines a stone there would form, finds a finished five, and picks the
 * computer's move with a depth-limited alpha-beta search. startSearch enters the root, and
 * continueSearch then works in slices on a stack of frames: descend places a trial stone,
 * enterNode answers a leaf or opens a node, and deliver carries values up while childAnswered
 * removes the stones. Scores are always from the computer's view, so its nodes raise alpha and the
 * user's lower beta. Trial stones stay on the board between slices until the search has ended.
 */
#include "mainmenu/apps/games/GomokuBoard.h"

#include <algorithm>
#include <climits>
#include <iterator>

namespace {

constexpr int ScanLength = 4;
constexpr int MinRoom = 4;                         // gap + gap' above 3
constexpr int16_t LineScore[5] = {0, 0, 2, 5, 20}; // by run 0..4

struct ScoredDirection
{
    uint8_t mask; // either neighbour along the direction
    int8_t dx;
    int8_t dy;
};

// In the order of the rules; examined from the last to the first.
constexpr ScoredDirection ScoredDirections[4] = {
    {1 | 128, 1, 1}, {2 | 64, 0, 1}, {8 | 16, 1, 0}, {4 | 32, 1, -1}};

// Describes the starts of parallel lines as a path along the board's edge with at most one corner,
// so that findFive can walk all four directions with the same loop.
struct LineFamily
{
    GomokuBoard::Direction direction;
    int8_t firstX, firstY; // start of the first line
    int8_t stepX, stepY;   // from one line's start to the next
    int8_t turnX, turnY;   // step after the corner (the second half of the starts)
    int8_t before;         // starts before the corner
    int8_t after;          // starts after it
};

constexpr int S = GomokuBoard::Size;
// Rows, columns, diagonals down-right from (0, 10) up to (0, 0) then along
// the top to (10, 0), diagonals down-left from (4, 0) along the top to
// (14, 0) then down to (14, 10).
constexpr LineFamily LineFamilies[4] = {
    {GomokuBoard::Horizontal, 0, 0, 0, 1, 0, 0, S, 0},
    {GomokuBoard::Vertical, 0, 0, 1, 0, 0, 0, S, 0},
    {GomokuBoard::DownRight, 0, 10, 0, -1, 1, 0, 11, 10},
    {GomokuBoard::DownLeft, 4, 0, 1, 0, 0, 1, 11, 10},
};

} // namespace

void GomokuBoard::clear()
{
    std::fill(std::begin(cells_), std::end(cells_), int8_t(Empty));
    winner_ = 0;
    // Dropping the frames ends any search in progress, so a later continueSearch cannot take back
    // stones on the cleared board.
    frameCount_ = 0;
}

bool GomokuBoard::isFull() const
{
    Cell cell;
    return !firstEmpty(cell);
}

bool GomokuBoard::firstEmpty(Cell& cell) const
{
    const int8_t* empty = std::find(std::begin(cells_), std::end(cells_), int8_t(Empty));
    if (empty == std::end(cells_))
        return false;
    const int index = int(empty - std::begin(cells_));
    cell = {int8_t(index % Size), int8_t(index / Size)};
    return true;
}

// --- Evaluation ---

uint8_t GomokuBoard::neighbourMask(int x, int y, int colour) const
{
    uint8_t mask = 0;
    uint8_t bit = 1;
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            if (dx == 0 && dy == 0)
                continue;
            if (onBoard(x + dx, y + dy) && at(x + dx, y + dy) == colour)
                mask |= bit;
            // The bit moves on for neighbours off the board as well, since the masks in
            // ScoredDirections count on fixed places: 1, 2, 4 for the row above, 8 and 16 beside,
            // 32, 64, 128 below.
            bit = uint8_t(bit << 1);
        }
    }
    return mask;
}

int GomokuBoard::scanLine(int x, int y, int dx, int dy, int colour, int& run) const
{
    int gap = 0;
    for (int i = 1; i <= ScanLength; ++i) {
        const int cx = x + i * dx;
        const int cy = y + i * dy;
        if (!onBoard(cx, cy))
            break;
        const int8_t stone = at(cx, cy);
        if (stone != Empty && stone != colour)
            break;
        // Only stones joined to the start without a break lengthen the run; after the first empty
        // cell, own stones count as room like empty ones. Two own stones, an empty cell and
        // another own stone add 2 to run and return a gap of 2.
        if (gap == 0 && stone == colour)
            ++run;
        else
            ++gap;
    }
    return gap;
}

int16_t GomokuBoard::cellScore(int x, int y, int colour) const
{
    const uint8_t mask = neighbourMask(x, y, colour);
    int score = 0;
    for (int d = 3; d >= 0; --d) {
        const ScoredDirection& direction = ScoredDirections[d];
        if ((mask & direction.mask) == 0)
            continue;
        // The cell is counted as if the stone already lay there. Both scans add to the same run,
        // so two stones on one side and two on the other make 5.
        int run = 1;
        const int gap = scanLine(x, y, direction.dx, direction.dy, colour, run);
        if (run == 5)
            return FiveScore;
        const int gapBack = scanLine(x, y, -direction.dx, -direction.dy, colour, run);
        if (run == 5)
            return FiveScore;
        // With four stones on both sides the run can reach 9, so it is bounded before it indexes
        // LineScore. Four directions at 20 add up to 80 at most, and FiveScore has to stay above
        // that because descend() takes it as the sign of a five.
        if (gap + gapBack >= MinRoom && run < 5)
            score += LineScore[run];
    }
    return int16_t(score);
}

int16_t GomokuBoard::evaluateBoard() const
{
    int16_t sum = 0;
    for (int y = 0; y < Size; ++y)
        for (int x = 0; x < Size; ++x)
            if (at(x, y) == Empty)
                sum = int16_t(sum + cellScore(x, y, Computer) - cellScore(x, y, User));
    return sum;
}

int GomokuBoard::collectCandidates(Candidate out[MaxCandidates]) const
{
    int count = 0;
    for (int y = 0; y < Size; ++y) {
        for (int x = 0; x < Size; ++x) {
            if (at(x, y) != Empty)
                continue;
            // Adding both colours' scores ranks a cell high when it helps the computer or blocks
            // the user. Cells that score 0 for both are left out, so an empty board yields no
            // candidates.
            const int16_t score = int16_t(cellScore(x, y, User) + cellScore(x, y, Computer));
            if (score <= 0 || (count == MaxCandidates && score <= out[count - 1].score))
                continue;
            int position = count < MaxCandidates ? count : MaxCandidates - 1;
            // Keeps the list sorted from best to worst, with equal scores in scan order: 7 put
            // into 9, 7, 4 gives 9, 7, 7, 4. When the list is full the last entry is overwritten.
            while (position > 0 && out[position - 1].score < score) {
                if (position < MaxCandidates)
                    out[position] = out[position - 1];
                --position;
            }
            out[position] = {{int8_t(x), int8_t(y)}, score};
            count = std::min(count + 1, MaxCandidates);
        }
    }
    return count;
}

// --- Winning line ---

bool GomokuBoard::findFive(int colour)
{
    for (const LineFamily& family : LineFamilies) {
        for (int line = 0; line < family.before + family.after; ++line) {
            int x = family.firstX;
            int y = family.firstY;
            if (line < family.before) {
                x += line * family.stepX;
                y += line * family.stepY;
            } else {
                x += (family.before - 1) * family.stepX + (line - family.before + 1) * family.turnX;
                y += (family.before - 1) * family.stepY + (line - family.before + 1) * family.turnY;
            }
            const int dx = StepX[family.direction];
            const int dy = StepY[family.direction];
            int run = 0;
            for (; onBoard(x, y); x += dx, y += dy) {
                run = at(x, y) == colour ? run + 1 : 0;
                if (run == 5) {
                    winner_ = uint8_t(colour);
                    lineDirection_ = family.direction;
                    // The walk stands on the fifth stone here, so the first lies four steps back;
                    // with a step of (1, 0) and x = 8 the line starts at x = 4.
                    lineStart_ = {int8_t(x - 4 * dx), int8_t(y - 4 * dy)};
                    return true;
                }
            }
        }
    }
    return false;
}

void GomokuBoard::markWinningLine()
{
    const int dx = StepX[lineDirection_];
    const int dy = StepY[lineDirection_];
    // Relies on findFive having returned true. The walk ends at the edge or at another value, so a
    // run longer than five is marked to its end.
    for (int x = lineStart_.x, y = lineStart_.y; onBoard(x, y) && at(x, y) == winner_;
         x += dx, y += dy)
        place(x, y, int8_t(-winner_));
}

// --- Search ---

bool GomokuBoard::enterNode(int depth, int16_t alpha, int16_t beta, int16_t& value)
{
    if (depth == 0) {
        value = evaluateBoard();
        return true;
    }
    Frame& frame = frames_[frameCount_];
    // The root belongs to the computer and the sides alternate by parity: from depth 3, depths 3
    // and 1 are the computer's and depth 2 the user's.
    frame = {alpha, beta, int8_t(depth), 0, 0, depth % 2 == rootDepth_ % 2, {}};
    frame.count = int8_t(collectCandidates(frame.candidates));
    if (beta <= alpha || frame.count == 0) {
        value = frame.maximising ? alpha : beta;
        return true;
    }
    ++frameCount_;
    return false;
}

bool GomokuBoard::descend()
{
    Frame& frame = frames_[frameCount_ - 1];
    if (frame.index >= frame.count)
        return false;
    const Cell cell = frame.candidates[frame.index++].cell;
    const int colour = frame.maximising ? Computer : User;
    // The five is recognised before the stone is placed, so this node closes with nothing of its
    // own to take back. Its value goes straight to the parent, whose childAnswered removes the
    // parent's stone.
    if (cellScore(cell.x, cell.y, colour) >= FiveScore) {
        if (frame.maximising && frame.depth == rootDepth_)
            best_ = cell;
        const int16_t value = frame.maximising ? WinScore : int16_t(-WinScore);
        if (--frameCount_ == 0)
            lastScore_ = value;
        else
            deliver(value);
        return true;
    }
    // The stone has to be down before enterNode, which rates the board or collects candidates from
    // it.
    place(cell.x, cell.y, int8_t(colour));
    int16_t answer = 0;
    if (enterNode(frame.depth - 1, frame.alpha, frame.beta, answer))
        deliver(answer);
    return true;
}

bool GomokuBoard::childAnswered(int16_t childValue, int16_t& value)
{
    Frame& frame = frames_[frameCount_ - 1];
    const Cell cell = frame.candidates[frame.index - 1].cell;
    place(cell.x, cell.y, Empty);
    if (frame.maximising) {
        // The comparison is strict because a child that was cut off answers with a value no better
        // than alpha. Ties therefore keep the earlier, higher-ranked candidate in best_.
        if (childValue > frame.alpha) {
            frame.alpha = childValue;
            if (frame.depth == rootDepth_)
                best_ = cell;
        }
    } else {
        frame.beta = std::min(frame.beta, childValue);
    }
    if (frame.alpha >= frame.beta) {
        value = frame.maximising ? frame.alpha : frame.beta;
        return false;
    }
    return true;
}

void GomokuBoard::deliver(int16_t childValue)
{
    int16_t value = 0;
    while (!childAnswered(childValue, value)) {
        if (--frameCount_ == 0) {
            lastScore_ = value;
            return;
        }
        childValue = value;
    }
}

void GomokuBoard::startSearch(int depth)
{
    rootDepth_ = std::clamp(depth, 1, MaxSearchDepth);
    frameCount_ = 0;
    best_ = {-1, -1};
    int16_t value = 0;
    // An immediate answer means the root had no candidates; best_ then stays {-1, -1} and bestMove
    // returns false.
    if (enterNode(rootDepth_, INT16_MIN, INT16_MAX, value))
        lastScore_ = value;
}

bool GomokuBoard::continueSearch(int32_t nodeBudget)
{
    while (frameCount_ > 0) {
        if (nodeBudget-- <= 0)
            return false;
        if (descend())
            continue;
        const Frame& frame = frames_[frameCount_ - 1];
        const int16_t value = frame.maximising ? frame.alpha : frame.beta;
        if (--frameCount_ == 0) {
            lastScore_ = value;
            return true;
        }
        deliver(value);
    }
    return true;
}

int16_t GomokuBoard::searchAll(int depth)
{
    startSearch(depth);
    continueSearch(INT32_MAX);
    return lastScore_;
}

bool GomokuBoard::bestMove(Cell& cell) const
{
    if (best_.x < 0)
        return false;
    cell = best_;
    return true;
}
