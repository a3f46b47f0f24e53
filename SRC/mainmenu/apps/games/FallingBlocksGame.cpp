/*
 * Runs a falling-blocks game in which step() is the clock tick: it lowers the piece when the fall
 * counter is due, applies the stored input, clears full rows and takes a life when the stack
 * reaches the dead row. Every shift or turn is built as a copy of the current piece and kept only
 * if fits() accepts it. After each move a piece that rests is written into the well by lock(),
 * which scores it and brings in the next piece. The falling piece itself is not in the well until
 * then.
 */
#include "mainmenu/apps/games/FallingBlocksGame.h"

#include "platform/Clock.h"

#include <algorithm>
#include <iterator>

namespace {

using Game = FallingBlocksGame;

// Counted in cells, not pixels: a place in the well in SpawnCells, a distance from the pivot in
// RotationRules.
struct Offset
{
    int8_t dx;
    int8_t dy;
};

// Spawn cells per type 1..7 (index 0 unused) in cells: columns 6..8, top row
// 30; cell 1 is the rotation pivot.
constexpr Offset SpawnCells[8][4] = {
    {},
    {{7, 30}, {7, 29}, {7, 28}, {7, 27}}, // I
    {{7, 30}, {8, 30}, {7, 29}, {8, 29}}, // O
    {{6, 30}, {7, 30}, {7, 29}, {8, 29}}, // Z
    {{8, 30}, {7, 30}, {7, 29}, {6, 29}}, // S
    {{7, 30}, {7, 29}, {6, 29}, {8, 29}}, // T
    {{7, 30}, {7, 29}, {7, 28}, {8, 28}}, // L
    {{7, 30}, {7, 29}, {7, 28}, {6, 28}}, // J
};
constexpr int SpawnColumn = 7;

// A rotation: from the state (0: any state but 1), the new cells around the
// pivot in cells, and the new state.
struct RotationRule
{
    uint8_t type;
    uint8_t fromState;
    Offset cells[4];
    uint8_t newState;
};

// The second cell is {0, 0} in every rule, because rotate() takes cell 1 as the pivot and the next
// turn relies on finding it there. T, L and J cycle through 1, 2, 3, 4; I, Z and S switch between
// 1 and 2.
constexpr RotationRule RotationRules[] = {
    {Game::I, 1, {{-1, 0}, {0, 0}, {1, 0}, {2, 0}}, 2},
    {Game::I, 0, {{0, 1}, {0, 0}, {0, -1}, {0, 2}}, 1},
    {Game::Z, 1, {{0, 1}, {0, 0}, {-1, 0}, {-1, -1}}, 2},
    {Game::Z, 0, {{-1, 0}, {0, 0}, {0, -1}, {1, -1}}, 1},
    {Game::S, 1, {{0, 1}, {0, 0}, {1, 0}, {1, -1}}, 2},
    {Game::S, 0, {{1, 0}, {0, 0}, {0, -1}, {-1, -1}}, 1},
    {Game::T, 1, {{0, 1}, {0, 0}, {1, 0}, {0, -1}}, 2},
    {Game::T, 2, {{-1, 0}, {0, 0}, {1, 0}, {0, -1}}, 3},
    {Game::T, 3, {{0, 1}, {0, 0}, {-1, 0}, {0, -1}}, 4},
    {Game::T, 4, {{0, 1}, {0, 0}, {-1, 0}, {1, 0}}, 1},
    {Game::L, 1, {{1, 0}, {0, 0}, {-1, 0}, {-1, -1}}, 2},
    {Game::L, 2, {{0, -1}, {0, 0}, {0, 1}, {-1, 1}}, 3},
    {Game::L, 3, {{-1, 0}, {0, 0}, {1, 0}, {1, 1}}, 4},
    {Game::L, 4, {{0, 1}, {0, 0}, {0, -1}, {1, -1}}, 1},
    {Game::J, 1, {{1, 0}, {0, 0}, {-1, 0}, {-1, 1}}, 2},
    {Game::J, 2, {{0, -1}, {0, 0}, {0, 1}, {1, 1}}, 3},
    {Game::J, 3, {{-1, 0}, {0, 0}, {1, 0}, {1, -1}}, 4},
    {Game::J, 4, {{0, 1}, {0, 0}, {0, -1}, {-1, -1}}, 1},
};

const RotationRule* rotationRule(int type, int state)
{
    const bool twoStates = type == Game::I || type == Game::Z || type == Game::S;
    // For the two-state types any state but 1 uses the rule marked 0. O has no rule, so the search
    // ends in nullptr and rotate() leaves the piece alone.
    const int from = twoStates && state != 1 ? 0 : state;
    for (const RotationRule& rule : RotationRules)
        if (rule.type == type && rule.fromState == from)
            return &rule;
    return nullptr;
}

// Score limits of levels 4, 3 and 2.
constexpr uint32_t LevelScores[3] = {100000, 10000, 1000};
constexpr uint32_t LockPoints = 10;
constexpr uint32_t RowPoints = 100;
constexpr int SoftDropRows = 3;
constexpr int FallBase = 5; // falls every 5 - level steps

} // namespace

FallingBlocksGame::FallingBlocksGame(ClockReader clock) : clock_(clock)
{
    reset();
}

void FallingBlocksGame::reset()
{
    level_ = 1;
    lines_ = 0;
    paused_ = false;
    emptyWell();
    fallCounter_ = 0;
    lives_ = StartLives;
    previousType_ = 0;
    // The current piece must be drawn before the next one, as each draw builds on previousType_.
    // If hour, minute and second add up to 10 for both draws, the first gives 10 % 7 = 3 and the
    // second 13 % 7 = 6.
    current_ = buildPiece(nextType(), false);
    next_ = buildPiece(nextType(), true);
    score_ = 0;
    bestScore_ = 0;
    input_ = NoInput;
    lastInput_ = NoInput;
}

FallingBlocksGame::Piece FallingBlocksGame::buildPiece(int type, bool preview)
{
    // A type outside 1..7 borrows the shape of O, which keeps the table index in range, while
    // piece.type keeps the number given.
    const int shape = type >= I && type <= J ? type : O;
    const int shift = preview ? PreviewColumn - (SpawnColumn - 1) : 0;
    Piece piece{};
    for (int i = 0; i < 4; ++i) {
        piece.x[i] = uint8_t((SpawnCells[shape][i].dx + shift) * CellSize);
        piece.y[i] = uint8_t(SpawnCells[shape][i].dy * CellSize);
    }
    piece.type = uint16_t(type);
    piece.rotation = 1;
    return piece;
}

int FallingBlocksGame::nextType()
{
    DateTime now{};
    clock_(&now);
    int type = (previousType_ + now.hour + now.minute + now.second) % 7;
    if (type == 0)
        type = 7;
    previousType_ = uint8_t(type);
    return type;
}

bool FallingBlocksGame::fits(const Piece& piece) const
{
    for (int i = 0; i < 4; ++i) {
        const uint8_t x = piece.x[i];
        const uint8_t y = piece.y[i];
        // The range tests come first so that the well is not indexed with a cell outside it. A
        // step left from x = 6 gives 0, which is below XMin and refused.
        if (x < XMin || x > XMax || y < YMin || y > YMax || well_[x / CellSize][y / CellSize])
            return false;
    }
    return true;
}

bool FallingBlocksGame::rests() const
{
    for (int i = 0; i < 4; ++i) {
        const int column = current_.x[i] / CellSize;
        const int row = current_.y[i] / CellSize;
        if (current_.y[i] == YMin || well_[column][row - 1])
            return true;
    }
    return false;
}

void FallingBlocksGame::rotate()
{
    const RotationRule* rule = rotationRule(current_.type, current_.rotation);
    if (!rule)
        return;
    Piece turned = current_;
    for (int i = 0; i < 4; ++i) {
        // The smallest offset is -1 and a pivot inside the well is at 6 or more, so the result
        // does not drop below 0 and cannot wrap in the unsigned byte.
        turned.x[i] = uint8_t(current_.x[1] + rule->cells[i].dx * CellSize);
        turned.y[i] = uint8_t(current_.y[1] + rule->cells[i].dy * CellSize);
    }
    turned.rotation = rule->newState;
    if (fits(turned))
        current_ = turned;
}

void FallingBlocksGame::move(int direction)
{
    Piece target = current_;
    for (int i = 0; i < 4; ++i) {
        if (direction == Down)
            target.y[i] = uint8_t(target.y[i] - CellSize);
        else if (direction == MoveRight)
            target.x[i] = uint8_t(target.x[i] + CellSize);
        else if (direction == MoveLeft)
            target.x[i] = uint8_t(target.x[i] - CellSize);
    }
    if (fits(target)) {
        if (direction == MoveRotate)
            rotate();
        else
            current_ = target;
    }
    // Checked after refused moves too, and after sideways ones: a piece locks as soon as something
    // supports it, without waiting for another fall.
    if (rests())
        lock();
}

void FallingBlocksGame::addScore(uint32_t points)
{
    score_ += points;
    bestScore_ = std::max(bestScore_, score_);
    for (int i = 0; i < 3; ++i) {
        // The limits run from high to low and the first one exceeded decides: 1000 points change
        // nothing, 1001 give level 2, and 10001 give level 3.
        if (score_ > LevelScores[i]) {
            level_ = uint8_t(MaxLevel - i);
            break;
        }
    }
}

void FallingBlocksGame::lock()
{
    for (int i = 0; i < 4; ++i)
        well_[current_.x[i] / CellSize][current_.y[i] / CellSize] = uint8_t(current_.type);
    addScore(level_ * LockPoints);
    current_ = buildPiece(next_.type, false);
    next_ = buildPiece(nextType(), true);
}

void FallingBlocksGame::clearFullRows()
{
    for (int row = 1; row <= Rows; ++row) {
        bool full = true;
        for (int column = 1; column <= Columns && full; ++column)
            full = well_[column][row] != 0;
        if (!full)
            continue;
        addScore(level_ * RowPoints);
        for (int column = 1; column <= Columns; ++column) {
            for (int r = row; r < Rows; ++r)
                well_[column][r] = well_[column][r + 1];
            well_[column][Rows] = 0;
        }
        ++lines_;
    }
}

void FallingBlocksGame::emptyWell()
{
    for (auto& column : well_)
        std::fill(std::begin(column), std::end(column), uint8_t(0));
}

void FallingBlocksGame::step()
{
    if (paused_ || isOver())
        return;
    // The counter falls at its limit or beyond it, so a level rise never
    // lets it run on until it wraps.
    ++fallCounter_;
    // At level 1 the piece falls on every fourth step, at level 4 on every step.
    if (fallCounter_ >= FallBase - level_ || input_ == SoftDrop) {
        move(Down);
        fallCounter_ = 0;
        if (input_ == SoftDrop) {
            for (int i = 1; i < SoftDropRows; ++i)
                move(Down);
            // Clearing the input makes a soft drop happen once per request, whereas Left and Right
            // stay set and repeat each step. A held Rotate is stopped by lastInput_ instead.
            input_ = NoInput;
        }
    }
    if (input_ == Right)
        move(MoveRight);
    else if (input_ == Left)
        move(MoveLeft);
    else if (input_ == Rotate && lastInput_ != Rotate)
        move(MoveRotate);
    // Full rows go before the dead row is tested, so a clearing piece can still bring the stack
    // down in time to save the life.
    clearFullRows();
    lastInput_ = input_;
    for (int column = 1; column <= Columns; ++column) {
        if (well_[column][DeadRow]) {
            --lives_;
            emptyWell();
            break;
        }
    }
}
