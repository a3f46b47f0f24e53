#pragma once

#include <cstdint>

// Five in a row on a 15 x 15 board, the user's crosses against the
// computer's discs: the pattern evaluation, the candidate cells, the
// depth-limited alpha-beta search over at most five candidates per position
// and the search for a winning line.
//
// The search runs in slices (startSearch, then continueSearch with a node
// budget until it answers true); it tries and takes back its stones on this
// board in place.
class GomokuBoard
{
public:
    static constexpr int Size = 15;
    static constexpr int CellCount = Size * Size;
    static constexpr int MaxCandidates = 5;
    static constexpr int16_t WinScore = 32767;
    static constexpr int16_t FiveScore = 1000;
    static constexpr int MaxSearchDepth = 8;

    enum Stone : int8_t
    {
        Empty = 0,
        User = 1,
        Computer = 2,
        // A stone of the winning line is stored negated.
    };
    enum Direction : uint8_t
    {
        Horizontal = 0,
        Vertical = 1,
        DownRight = 2,
        DownLeft = 3,
    };
    static constexpr int8_t StepX[4] = {1, 0, 1, -1};
    static constexpr int8_t StepY[4] = {0, 1, 1, 1};

    struct Cell
    {
        int8_t x;
        int8_t y;
    };
    struct Candidate
    {
        Cell cell;
        int16_t score;
    };

    // --- The board ---
    // Empties the board and forgets the winner.
    void clear();
    int8_t at(int x, int y) const { return cells_[y * Size + x]; }
    void place(int x, int y, int8_t stone) { cells_[y * Size + x] = stone; }
    static bool onBoard(int x, int y) { return x >= 0 && x < Size && y >= 0 && y < Size; }
    // No empty cell is left.
    bool isFull() const;
    // The first empty cell in reading order; false when the board is full.
    bool firstEmpty(Cell& cell) const;

    // --- Evaluation ---
    // One bit per neighbour holding the colour: up-left 1, up 2, up-right 4,
    // left 8, right 16, down-left 32, down 64, down-right 128.
    uint8_t neighbourMask(int x, int y, int colour) const;
    // The value of placing the colour on the empty cell: 1000 when it makes
    // exactly five, else 2, 5 or 20 per line of 2, 3 or 4 with room to grow.
    int16_t cellScore(int x, int y, int colour) const;
    // Computer's cell scores minus the user's, over the empty cells.
    int16_t evaluateBoard() const;
    // The (at most five) empty cells of highest combined score above 0, in
    // descending order, equal scores in reading order; returns the count.
    int collectCandidates(Candidate out[MaxCandidates]) const;

    // --- Winning line ---
    // Looks for five (or more) stones of the colour in a row, rows first,
    // then columns, then both diagonals; records the winner, direction and
    // the first of the five stones.
    bool findFive(int colour);
    // Negates the winner's stones from the line start along the direction,
    // up to the first other cell or the edge.
    void markWinningLine();
    int winner() const { return winner_; }
    Direction lineDirection() const { return lineDirection_; }
    Cell lineStart() const { return lineStart_; }

    // --- Search (the computer's move) ---
    // Starts the search to the depth (limited to 1..8).
    void startSearch(int depth);
    // Searches at most `nodeBudget` more nodes; true when done.
    bool continueSearch(int32_t nodeBudget);
    // The whole search at once; returns its score.
    int16_t searchAll(int depth);
    bool searching() const { return frameCount_ > 0; }
    // The root's choice; false when the root had no candidate.
    bool bestMove(Cell& cell) const;
    int16_t lastScore() const { return lastScore_; }

private:
    struct Frame
    {
        int16_t alpha;
        int16_t beta;
        int8_t depth;
        int8_t count;
        int8_t index; // next candidate
        bool maximising;
        Candidate candidates[MaxCandidates];
    };

    // Scans from the cell in one direction; adds stones of the colour met
    // before the first gap to `run`, answers the room (the gap) found.
    int scanLine(int x, int y, int dx, int dy, int colour, int& run) const;
    bool enterNode(int depth, int16_t alpha, int16_t beta, int16_t& value);
    bool descend();
    void deliver(int16_t childValue);
    bool childAnswered(int16_t childValue, int16_t& value);

    int8_t cells_[CellCount] = {};
    uint8_t winner_ = 0;
    Direction lineDirection_ = Horizontal;
    Cell lineStart_ = {0, 0};
    int rootDepth_ = 0;
    Cell best_ = {-1, -1};
    int16_t lastScore_ = 0;
    Frame frames_[MaxSearchDepth + 1];
    int frameCount_ = 0;
};
