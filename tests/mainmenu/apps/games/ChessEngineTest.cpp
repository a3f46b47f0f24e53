/*
 * Checks the chess engine's rules and search on positions built by setFen(). Rules are tested by
 * counting legal move paths, or by finding one move, making it, looking at the board and taking it
 * back. A generated move need not be legal: makeMove() decides, and a refused move must leave the
 * position unchanged and is not unmade. Search runs either in one call of searchAll(), or through
 * startSearch() and then continueSearch() until that returns true. Squares count 10 * row +
 * column, with row 1 at the eighth rank, so a8 is 11.
 */
#include "mainmenu/apps/games/ChessTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using P = ChessPosition;

struct PerftCase
{
    const char* name;
    const char* fen;
    std::vector<uint64_t> counts; // depth 1, 2, ...
};

// Published move-path counts.
const PerftCase PerftCases[] = {
    {"start", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", {20, 400, 8902, 197281}},
    {"kiwipete",
     "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -",
     {48, 2039, 97862}},
    {"rook endgame", "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -", {14, 191, 2812}},
    {"promotions", "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq -", {6, 264, 9467}},
    {"discovered checks",
     "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ -",
     {44, 1486, 62379}},
};

class ChessPerftTest : public ::testing::TestWithParam<PerftCase>
{
};

TEST_P(ChessPerftTest, CountsMatchPublishedValues)
{
    const PerftCase& c = GetParam();
    ChessEngine engine;
    // The "start" entry keeps the engine as constructed, so its own initial setup is tested too.
    // Renaming that entry would silently lose this.
    if (std::string(c.name) != "start")
        setFen(engine, c.fen);
    const P before = engine.position();
    for (size_t depth = 1; depth <= c.counts.size(); ++depth)
        EXPECT_EQ(perft(engine, int(depth)), c.counts[depth - 1]) << "depth " << depth;
    EXPECT_EQ(std::memcmp(engine.position().piece, before.piece, sizeof before.piece), 0);
    EXPECT_EQ(std::memcmp(engine.position().colour, before.colour, sizeof before.colour), 0);
}

INSTANTIATE_TEST_SUITE_P(Positions, ChessPerftTest, ::testing::ValuesIn(PerftCases),
                         [](const auto& info) {
                             // GoogleTest does not accept spaces in a parameter's test name, so
                             // "rook endgame" has to become "rook_endgame".
                             std::string name = info.param.name;
                             for (char& c : name)
                                 if (c == ' ')
                                     c = '_';
                             return name;
                         });

bool samePosition(const P& a, const P& b)
{
    // The half-move clock and the game state are not compared; a test that depends on them has to
    // check them itself.
    return std::memcmp(a.piece, b.piece, sizeof a.piece) == 0 &&
           std::memcmp(a.colour, b.colour, sizeof a.colour) == 0 && a.sideToMove == b.sideToMove &&
           a.whiteRights == b.whiteRights && a.blackRights == b.blackRights &&
           a.enPassant == b.enPassant && a.whiteKing == b.whiteKing;
}

struct CastlingCase
{
    const char* fen;
    bool queenSide;
    bool kingSide;
};

TEST(ChessRulesTest, CastlingIsRefusedOutOfThroughOrIntoAttackedSquares)
{
    const CastlingCase cases[] = {
        {"4k3/8/8/8/8/8/8/R3K2R w KQ -", true, true},
        {"4kr2/8/8/8/8/8/8/R3K2R w KQ -", true, false},   // f1 attacked
        {"4k1r1/8/8/8/8/8/8/R3K2R w KQ -", true, false},  // g1 attacked
        {"3rk3/8/8/8/8/8/8/R3K2R w KQ -", false, true},   // d1 attacked
        {"4r1k1/8/8/8/8/8/8/R3K2R w KQ -", false, false}, // in check
        {"1r2k3/8/8/8/8/8/8/R3K2R w KQ -", true, true},   // b1 attacked does not matter
    };
    for (const CastlingCase& c : cases) {
        ChessEngine engine;
        setFen(engine, c.fen);
        const P before = engine.position();
        const ChessMove queenSide = findMove(engine, "e1", "c1", ChessMove::CastleQueenSide);
        const ChessMove kingSide = findMove(engine, "e1", "g1", ChessMove::CastleKingSide);
        // No square has the number 0, so a from of 0 means that findMove() found nothing. Castling
        // is expected in the list even when the king is in check, because makeMove() judges the
        // attacks.
        ASSERT_NE(queenSide.from, 0) << c.fen << ": generated while the squares are empty";
        ASSERT_NE(kingSide.from, 0) << c.fen;
        EXPECT_EQ(engine.makeMove(queenSide), c.queenSide) << c.fen;
        if (c.queenSide) {
            EXPECT_EQ(engine.position().piece[squareOf("d1")], P::Rook);
            EXPECT_EQ(engine.position().piece[squareOf("a1")], P::Empty);
            EXPECT_EQ(engine.position().whiteRights, 0);
            engine.unmakeMove();
        }
        // Must hold on both paths, made and taken back or refused outright, since the king-side
        // attempt starts from this position.
        EXPECT_TRUE(samePosition(engine.position(), before)) << c.fen;
        EXPECT_EQ(engine.makeMove(kingSide), c.kingSide) << c.fen;
        if (c.kingSide)
            engine.unmakeMove();
        EXPECT_TRUE(samePosition(engine.position(), before)) << c.fen;
    }
}

TEST(ChessRulesTest, EnPassantLastsOneMoveAndIsTakenBack)
{
    ChessEngine engine;
    // Black's a7-a6 just passes the turn. The double step d7-d5 has to come last, because the
    // right to capture in passing lasts for one reply.
    for (auto [from, to] : {std::pair{"e2", "e4"}, {"a7", "a6"}, {"e4", "e5"}, {"d7", "d5"}})
        ASSERT_TRUE(engine.makeMove(findMove(engine, from, to)));
    // The stored square is the one passed over: d6 is row 9 - 6 = 3, column 4, so 34, while the
    // pawn itself stands on d5, 44.
    EXPECT_EQ(engine.position().enPassant, squareOf("d6"));
    const P before = engine.position();
    const ChessMove capture = findMove(engine, "e5", "d6");
    ASSERT_EQ(capture.flag, ChessMove::EnPassant);
    ASSERT_TRUE(engine.makeMove(capture));
    EXPECT_EQ(engine.position().piece[squareOf("d5")], P::Empty) << "the passed pawn is taken";
    EXPECT_EQ(engine.position().piece[squareOf("d6")], P::Pawn);
    EXPECT_EQ(engine.position().enPassant, 0);
    ASSERT_TRUE(engine.unmakeMove());
    EXPECT_TRUE(samePosition(engine.position(), before));
    EXPECT_EQ(engine.position().colour[squareOf("d5")], P::Black);

    ASSERT_TRUE(engine.makeMove(findMove(engine, "h2", "h3")));
    EXPECT_EQ(engine.position().enPassant, 0);
    ASSERT_TRUE(engine.makeMove(findMove(engine, "h7", "h6")));
    EXPECT_EQ(findMove(engine, "e5", "d6").from, 0) << "the chance has passed";
}

TEST(ChessRulesTest, PromotionIsFourMovesAndTakenBackToAPawn)
{
    ChessEngine engine;
    setFen(engine, "1n5k/P7/8/8/8/8/8/K7 w - -");
    const int count = engine.generateMoves(P::White, 0);
    std::vector<int> straight, captures;
    for (int i = 0; i < count; ++i) {
        const ChessMove& move = engine.moveAt(0, i);
        if (move.from == squareOf("a7"))
            (move.to == squareOf("a8") ? straight : captures).push_back(move.flag);
    }
    // A promotion's flag is the code of the new piece. setFen() numbers the pieces by their place
    // in "pnbrqk" plus one, so 2 to 5 run from knight to queen, and the generator must keep that
    // order.
    EXPECT_EQ(straight, (std::vector<int>{2, 3, 4, 5}));
    EXPECT_EQ(captures, (std::vector<int>{2, 3, 4, 5}));
    const P before = engine.position();
    // Four moves share these two squares; without the flag findMove() would return the first, the
    // knight promotion.
    const ChessMove queen = findMove(engine, "a7", "b8", P::Queen);
    EXPECT_EQ(queen.captured, P::Knight);
    ASSERT_TRUE(engine.makeMove(queen));
    EXPECT_EQ(engine.position().piece[squareOf("b8")], P::Queen);
    EXPECT_EQ(engine.position().colour[squareOf("b8")], P::White);
    ASSERT_TRUE(engine.unmakeMove());
    EXPECT_TRUE(samePosition(engine.position(), before));
    EXPECT_EQ(engine.position().piece[squareOf("a7")], P::Pawn);
    EXPECT_EQ(engine.position().piece[squareOf("b8")], P::Knight);
}

TEST(ChessRulesTest, HalfMoveClockAndDrawRules)
{
    ChessEngine engine;
    setFen(engine, "4k3/8/8/3p4/4N3/8/8/4K3 w - -");
    engine.position().halfMoveClock = 7;
    ASSERT_TRUE(engine.makeMove(findMove(engine, "e4", "d6")));
    EXPECT_EQ(engine.position().halfMoveClock, 8);
    engine.unmakeMove();
    engine.makeMove(findMove(engine, "e1", "e2"));
    engine.makeMove(findMove(engine, "d5", "d4"));
    EXPECT_EQ(engine.position().halfMoveClock, 0) << "a pawn move resets";
    engine.position().halfMoveClock = 5;
    engine.makeMove(findMove(engine, "e4", "d2"));
    engine.makeMove(findMove(engine, "e8", "d8"));
    EXPECT_EQ(engine.position().halfMoveClock, 7);
    // One more quiet move takes the clock from 99 to 100 and draws. Taking it back must also put
    // the game state back to InPlay.
    engine.position().halfMoveClock = 99;
    ASSERT_TRUE(engine.makeMove(findMove(engine, "e2", "f2")));
    EXPECT_EQ(engine.position().gameState, P::Draw) << "a clock above 99";
    engine.unmakeMove();
    EXPECT_EQ(engine.position().gameState, P::InPlay);

    // Knights out and back: the third repetition draws.
    ChessEngine knights;
    const std::pair<const char*, const char*> cycle[] = {
        {"g1", "f3"}, {"g8", "f6"}, {"f3", "g1"}, {"f6", "g8"}};
    // The start position returns after moves 4, 8 and 12. Its first appearance is not counted as a
    // repetition, so the game is still in play at move 8 and is drawn at move 12. Index (move - 1)
    // % 4 restarts the cycle at move 5.
    for (int move = 1; move <= 12; ++move) {
        const auto [from, to] = cycle[(move - 1) % 4];
        ASSERT_TRUE(knights.makeMove(findMove(knights, from, to)));
        EXPECT_EQ(knights.position().gameState, move == 12 ? P::Draw : P::InPlay) << move;
    }
}

TEST(ChessRulesTest, UndoStopsAtTheFirstMoveAndCaptureIsRestored)
{
    ChessEngine engine;
    const P start = engine.position();
    EXPECT_FALSE(engine.unmakeMove());
    EXPECT_TRUE(samePosition(engine.position(), start));
    for (auto [from, to] : {std::pair{"e2", "e4"}, {"d7", "d5"}, {"e4", "d5"}})
        ASSERT_TRUE(engine.makeMove(findMove(engine, from, to)));
    int undone = 0;
    // The loop ends when the history is empty and unmakeMove() returns false. The first undo
    // reverses the capture on d5, so Black's pawn must return.
    while (engine.unmakeMove())
        ++undone;
    EXPECT_EQ(undone, 3);
    EXPECT_TRUE(samePosition(engine.position(), start));
}

TEST(ChessRulesTest, MoveBufferIsNeverOverrun)
{
    ChessEngine engine;
    setFen(engine, PerftCases[1].fen);
    int total = 0;
    // This position has 48 moves, and each ply adds its own list to the one shared buffer. Plies 0
    // to 7 take 8 * 48 = 384 entries, ply 8 gets the few that remain and ply 9 gets none.
    for (int ply = 0; ply < ChessEngine::MaxPly; ++ply)
        total += engine.generateMoves(P::White, ply);
    EXPECT_EQ(total, ChessEngine::MoveBufferSize);
    EXPECT_EQ(engine.moveCount(0), 48);
    EXPECT_LT(engine.moveCount(8), 48) << "the last lists are cut at the buffer's end";
    EXPECT_EQ(engine.moveCount(9), 0);
}

struct SearchCase
{
    const char* fen;
    int depth;
    const char* from; // the expected move; null: no move
    const char* to;
    // Seen from the side to move: a mate delivered by the first move is 7000 - 1 = 6999 for White
    // and Black alike, being mated already is -7000, and stalemate is 0.
    int16_t score;
};

TEST(ChessSearchTest, FindsMatesAndScoresMateAndStalemate)
{
    const SearchCase cases[] = {
        {"6k1/5ppp/8/8/8/8/8/R5K1 w - -", 3, "a1", "a8", 7000 - 1},
        {"1r4k1/5ppp/8/8/8/8/5PPP/6K1 b - -", 3, "b8", "b1", 7000 - 1},
        {"R5k1/5ppp/8/8/8/8/8/6K1 b - -", 2, nullptr, nullptr, -7000}, // mated
        {"7k/5Q2/6K1/8/8/8/8/8 b - -", 2, nullptr, nullptr, 0},        // stalemate
    };
    for (const SearchCase& c : cases) {
        ChessEngine engine;
        setFen(engine, c.fen);
        engine.setSearchDepth(c.depth);
        EXPECT_EQ(engine.searchAll(), c.score) << c.fen;
        EXPECT_EQ(engine.hasChosenMove(), c.from != nullptr) << c.fen;
        if (c.from) {
            EXPECT_EQ(engine.chosenMove().from, squareOf(c.from)) << c.fen;
            EXPECT_EQ(engine.chosenMove().to, squareOf(c.to)) << c.fen;
        }
    }
}

TEST(ChessSearchTest, SlicedSearchGivesTheWholeSearchsAnswer)
{
    for (const char* fen : {PerftCases[0].fen, PerftCases[1].fen, PerftCases[4].fen}) {
        ChessEngine whole;
        setFen(whole, fen);
        const P before = whole.position();
        whole.setSearchDepth(3);
        const int16_t score = whole.searchAll();
        EXPECT_TRUE(samePosition(whole.position(), before)) << "every search move taken back";
        for (int budget : {1, 13, 500}) {
            ChessEngine sliced;
            setFen(sliced, fen);
            sliced.setSearchDepth(3);
            sliced.startSearch();
            // Starts at 1 because the call that returns true never enters the loop body: a search
            // finished by its third call counts 1 + 2 = 3.
            int slices = 1;
            while (!sliced.continueSearch(budget))
                ++slices;
            EXPECT_EQ(sliced.lastScore(), score) << fen << " budget " << budget;
            EXPECT_TRUE(sliced.chosenMove().sameSquares(whole.chosenMove())) << fen;
            // Even a budget of 500 must not finish in one call, or the comparison would prove
            // nothing about resuming.
            EXPECT_GT(slices, 1);
        }
    }
}

TEST(ChessSearchTest, EvaluationIsSymmetricAndFlagsCheck)
{
    ChessEngine engine;
    bool check = false;
    EXPECT_EQ(engine.evaluate(check), 0) << "the start position is balanced";
    EXPECT_FALSE(check);
    // The rook on h1 attacks along the empty first rank to e1. White is both to move and a rook
    // down, so the negative score fits either point of view.
    setFen(engine, "4k3/8/8/8/8/8/8/4K2r w - -");
    EXPECT_LT(engine.evaluate(check), 0);
    EXPECT_TRUE(check);
}

} // namespace
