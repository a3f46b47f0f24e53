#pragma once

#include <cstdint>

struct DateTime;

// The falling-blocks game: pieces of four cells fall down a well 17 cells
// wide and 30 high; full rows disappear and score; three lives, four speed
// levels. Positions are pixels with y counting upwards from the well's
// bottom (cell size 6): column = x / 6, row = y / 6.
class FallingBlocksGame
{
public:
    static constexpr int Columns = 17;
    static constexpr int Rows = 30;
    static constexpr int CellSize = 6;
    static constexpr int BlockSize = 5;
    static constexpr int XMin = 6;
    static constexpr int XMax = 102;
    static constexpr int YMin = 6;
    static constexpr int YMax = 180;
    static constexpr int StartLives = 3;
    static constexpr int MaxLevel = 4;
    static constexpr int DeadRow = 27; // a block here costs a life
    static constexpr int PreviewColumn = 30;

    enum Input : uint8_t
    {
        SoftDrop = 0,
        NoInput = 1,
        Right = 2,
        Rotate = 3,
        Left = 4,
    };
    enum Move : uint8_t
    {
        Down = 1,
        MoveRight = 2,
        MoveRotate = 3,
        MoveLeft = 4,
    };
    enum Type : uint8_t
    {
        I = 1,
        O = 2,
        Z = 3,
        S = 4,
        T = 5,
        L = 6,
        J = 7,
    };

    struct Piece
    {
        uint8_t x[4];
        uint8_t y[4];
        uint16_t type;
        uint16_t rotation; // 1..4
    };

    // Reads the clock the piece generator mixes in.
    using ClockReader = int (*)(DateTime*);

    explicit FallingBlocksGame(ClockReader clock);

    // Level 1, no lines, not paused, empty well, fall counter 0, three
    // lives, the generator at its start, a current and a next piece, score
    // and best score 0.
    void reset();

    // One step of the game (once per redraw); nothing when paused or over.
    void step();
    // Moves the current piece (Move); locks it when it rests afterwards.
    void move(int direction);
    void setInput(Input input) { input_ = input; }
    void togglePause() { paused_ = !paused_; }

    // Builds the piece of the type at the spawn (preview: the preview
    // column) position, rotation 1.
    static Piece buildPiece(int type, bool preview);

    // --- State ---
    uint8_t cell(int column, int row) const { return well_[column][row]; }
    void setCell(int column, int row, uint8_t type) { well_[column][row] = type; }
    const Piece& current() const { return current_; }
    Piece& current() { return current_; }
    const Piece& next() const { return next_; }
    int lives() const { return lives_; }
    int level() const { return level_; }
    int lines() const { return lines_; }
    uint32_t score() const { return score_; }
    uint32_t bestScore() const { return bestScore_; }
    bool paused() const { return paused_; }
    bool isOver() const { return lives_ == 0; }
    Input input() const { return input_; }
    uint8_t fallCounter() const { return fallCounter_; }
    void setLevel(int level) { level_ = uint8_t(level); }
    void addScore(uint32_t points);

private:
    bool fits(const Piece& piece) const;
    bool rests() const;
    void rotate();
    void lock();
    void clearFullRows();
    void emptyWell();
    int nextType();

    ClockReader clock_;
    uint8_t well_[Columns + 1][Rows + 1] = {};
    Piece current_{};
    Piece next_{};
    uint8_t lives_ = StartLives;
    uint8_t level_ = 1;
    uint8_t lines_ = 0;
    uint8_t fallCounter_ = 0;
    bool paused_ = false;
    uint8_t previousType_ = 0;
    uint32_t score_ = 0;
    uint32_t bestScore_ = 0;
    Input input_ = NoInput;
    Input lastInput_ = NoInput;
};
