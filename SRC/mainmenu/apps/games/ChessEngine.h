#pragma once

#include <cstdint>

// One chess move: the piece it captures (0 none), its flag, and its from and
// to squares on the 10 x 10 mailbox board.
struct ChessMove
{
    enum Flag : uint8_t
    {
        Ordinary = 0,
        CastleQueenSide = 1, // with a king moving
        CastleKingSide = 2,  // with a king moving
        // 2..5 with a pawn moving: promotion to knight, bishop, rook, queen
        EnPassant = 8,
    };

    int8_t captured = 0;
    uint8_t flag = Ordinary;
    uint8_t from = 0;
    uint8_t to = 0;

    bool sameSquares(const ChessMove& other) const { return from == other.from && to == other.to; }
};

// The position of a chess game: square index 10 x row + column, rows and
// columns 1..8 play, the rest is a border. Row 1 is Black's back rank, row 8
// White's; White moves towards smaller rows.
struct ChessPosition
{
    static constexpr int Squares = 100;
    static constexpr int HistorySize = 30;
    static constexpr int8_t FreeEntry = -1;

    enum Piece : int8_t
    {
        Empty = 0,
        Pawn = 1,
        Knight = 2,
        Bishop = 3,
        Rook = 4,
        Queen = 5,
        King = 6,
    };
    enum Colour : int8_t
    {
        Black = -1,
        None = 0,
        White = 1,
        Border = 2,
    };
    enum CastlingRight : uint8_t
    {
        QueenSide = 0x1,
        KingSide = 0x2,
        BothSides = 0x3,
    };
    enum GameState : uint8_t
    {
        InPlay = 0,
        Checkmate = 1,
        Stalemate = 2,
        Draw = 3,
    };

    // The position before a move, and the move.
    struct HistoryEntry
    {
        int8_t enPassant = FreeEntry; // FreeEntry: the entry is free
        uint8_t halfMoveClock = 0;
        uint8_t whiteRights = 0;
        uint8_t blackRights = 0;
        ChessMove move;
    };

    int8_t piece[Squares] = {};
    int8_t colour[Squares] = {};
    int8_t sideToMove = White;
    uint8_t whiteRights = BothSides;
    uint8_t blackRights = BothSides;
    uint8_t enPassant = 0; // the square a double step passed over; 0 none
    uint8_t halfMoveClock = 0;
    uint8_t whiteKing = 85;
    uint8_t blackKing = 15;
    uint8_t gameState = InPlay;
    HistoryEntry history[HistorySize];
    uint8_t historyIndex = 0; // the newest entry
};

// The chess rules and the computer opponent: pseudo-legal move generation
// with castling, en passant and promotion, making and taking back moves
// through the history ring, the attack test, the draw rule by repetition and
// move count, the static evaluation and a principal-variation alpha-beta
// search with an extension after captures and checks.
//
// The search runs in slices (startSearch, then continueSearch with a node
// budget until it answers true), so that a caller in the firmware loop never
// waits for more than one slice. It makes and takes back its moves on this
// object's own position; nothing is allocated.
class ChessEngine
{
public:
    static constexpr int MoveBufferSize = 401;
    static constexpr int MaxPly = 10;
    static constexpr int MinLevel = 1;
    static constexpr int MaxLevel = 5;
    static constexpr int DefaultSearchDepth = 3;
    static constexpr int16_t Infinity = 30000;
    static constexpr int16_t MateScore = 7000;

    ChessEngine();

    // The start position, White to move, every history entry free, the
    // best-move table cleared.
    void newPosition();
    ChessPosition& position() { return position_; }
    const ChessPosition& position() const { return position_; }
    // Takes over the position (the search table stays).
    void setPosition(const ChessPosition& position) { position_ = position; }

    // --- Rules ---
    // Writes the pseudo-legal moves of the colour into the ply's list, which
    // starts where the previous ply's list ends; moves that no longer fit the
    // shared buffer are dropped. Returns the list's length.
    int generateMoves(int colour, int ply);
    int moveCount(int ply) const { return listEnd_[ply] - listStart(ply); }
    const ChessMove& moveAt(int ply, int index) const { return moves_[listStart(ply) + index]; }
    // Makes the move; false, with the move taken back, when it left the
    // mover's king attacked or castled out of or through an attacked square.
    bool makeMove(const ChessMove& move);
    // Takes back the newest history entry; false, changing nothing, when it
    // is free (no move left to take back).
    bool unmakeMove();
    // The square is attacked by a piece of the other colour than `colour`.
    bool isAttacked(int colour, int square) const;
    // The side to move's king is attacked.
    bool sideToMoveInCheck() const;
    // Static score from the side to move's view; sets `check` when either
    // king is attacked (leaves it otherwise).
    int16_t evaluate(bool& check) const;

    // --- Search ---
    // Plies of the nominal search, 1..5 (values outside are limited).
    void setSearchDepth(int depth);
    int searchDepth() const { return searchDepth_; }
    // Starts a search of the side to move from the current position.
    void startSearch();
    // Searches at most `nodeBudget` more nodes; true when the search has
    // ended and chosenMove() holds the result.
    bool continueSearch(int32_t nodeBudget);
    // The whole search at once (tests and benchmarks); returns the root score.
    int16_t searchAll();
    bool searching() const { return frameCount_ > 0; }
    const ChessMove& chosenMove() const { return chosenMove_; }
    // The last search found a move (none when no move was legal).
    bool hasChosenMove() const { return chosenMove_.from != 0; }
    int16_t rootBest() const { return rootBest_; }
    int16_t lastScore() const { return lastScore_; }

private:
    // One node of the search in progress.
    struct Frame
    {
        int16_t alpha;
        int16_t beta;
        int16_t index; // next move of the ply's list
        int16_t end;
        int8_t ply;
        int8_t captured;
        bool anyLegal;
        bool researching; // the current move's child is the re-search
        ChessMove current;
    };

    int listStart(int ply) const { return ply == 0 ? 0 : listEnd_[ply - 1]; }
    void addMove(int ply, int captured, int flag, int from, int to);
    void addPawnMoves(int square, int colour, int ply);
    void addKnightMoves(int square, int colour, int ply);
    void addKingMoves(int square, int colour, int ply);
    void addSliderMoves(int square, int colour, int ply, int firstDirection, int lastDirection);
    void moveRookForCastling(int from, int to);
    void clearCastlingRightOfCorner(int square);
    void applyDrawRule();
    int16_t pieceScore(int square, int whiteKing, int blackKing) const;
    void orderMoves(int ply);

    // Enters a node: true when it answered at once (the value in `value`).
    bool enterNode(int16_t alpha, int16_t beta, int ply, int captured, int16_t& value);
    // Tries the next legal move of the top frame; false when the list ended.
    bool descend();
    // The top frame's child answered `childValue`; false when the top frame
    // ended with `value`.
    bool childAnswered(int16_t childValue, int16_t& value);
    // Hands a child's answer up the stack of frames as far as nodes end.
    void deliver(int16_t childValue);
    int16_t finishNode(const Frame& frame) const;

    ChessPosition position_;
    int searchDepth_ = DefaultSearchDepth;
    int extensionLimit_ = DefaultSearchDepth + 2;
    ChessMove moves_[MoveBufferSize];
    int16_t listEnd_[MaxPly] = {};
    ChessMove bestMoves_[MaxPly];
    ChessMove chosenMove_;
    int16_t rootBest_ = 0;
    int16_t lastScore_ = 0;
    int8_t repetition_[ChessPosition::Squares] = {};
    Frame frames_[MaxPly];
    int frameCount_ = 0;
};
