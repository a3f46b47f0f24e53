/*
 * Checks the five-in-a-row board from the scoring of single cells up to the search for the
 * computer's move. Cell scores of both sides feed the candidate list. findFive() stores the
 * winner, start and direction of a line, which markWinningLine() then uses to negate its stones.
 * The search is run whole and in slices, which must agree on score and move and leave the stones
 * as they were.
 */
#include "mainmenu/apps/games/GomokuBoard.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

namespace {

using Stones = std::initializer_list<std::pair<int, int>>;

GomokuBoard boardWith(Stones user, Stones computer = {})
{
    GomokuBoard board;
    board.clear();
    for (auto [x, y] : user)
        board.place(x, y, GomokuBoard::User);
    for (auto [x, y] : computer)
        board.place(x, y, GomokuBoard::Computer);
    return board;
}

struct ScoreCase
{
    const char* name;
    // An initializer_list only refers to its elements. They live as long as the cases array that
    // is initialised with them, so a copy of a case must not outlive that array.
    Stones user;
    Stones computer;
    int x;
    int y;
    int16_t score; // of the user's stone on (x, y)
};

TEST(GomokuBoardTest, CellScoresFollowTheLineRules)
{
    // The scored cell is still empty and counts as if the stone were there: lines of 2, 3, 4 and 5
    // give 2, 5, 20 and 1000, and directions add up, 2 + 2 = 4. Six gives 0 when the stone fills
    // the gap at (3, 7), but 1000 when it is put before five others.
    const ScoreCase cases[] = {
        {"no neighbour", {}, {}, 7, 7, 0},
        {"two with room", {{7, 7}}, {}, 6, 7, 2},
        {"three with room", {{7, 7}, {8, 7}}, {}, 6, 7, 5},
        {"four with room", {{7, 7}, {8, 7}, {9, 7}}, {}, 6, 7, 20},
        {"five", {{7, 7}, {8, 7}, {9, 7}, {10, 7}}, {}, 6, 7, 1000},
        {"five from the middle", {{4, 7}, {5, 7}, {7, 7}, {8, 7}}, {}, 6, 7, 1000},
        {"six scores nothing", {{1, 7}, {2, 7}, {4, 7}, {5, 7}, {6, 7}}, {}, 3, 7, 0},
        {"before four with more behind", {{4, 7}, {5, 7}, {6, 7}, {7, 7}, {8, 7}}, {}, 3, 7, 1000},
        {"boxed in", {{7, 7}, {8, 7}}, {{5, 7}, {9, 7}}, 6, 7, 0},
        {"edge leaves too little room", {{1, 0}}, {}, 0, 0, 0},
        {"two directions", {{7, 6}, {8, 7}}, {}, 7, 7, 4},
        {"diagonal", {{8, 8}, {9, 9}}, {}, 7, 7, 5},
        {"anti-diagonal", {{8, 6}, {9, 5}, {10, 4}, {11, 3}}, {}, 7, 7, 1000},
    };
    for (const ScoreCase& c : cases) {
        const GomokuBoard board = boardWith(c.user, c.computer);
        EXPECT_EQ(board.cellScore(c.x, c.y, GomokuBoard::User), c.score) << c.name;
    }
}

TEST(GomokuBoardTest, NeighbourMaskBitsAndEdges)
{
    const GomokuBoard board =
        boardWith({{6, 6}, {7, 6}, {8, 6}, {6, 7}, {8, 7}, {6, 8}, {7, 8}, {8, 8}, {1, 0}});
    EXPECT_EQ(board.neighbourMask(7, 7, GomokuBoard::User), 0xFF);
    // Neighbours beyond the edge must leave their bits clear. Of the corner's three real
    // neighbours only (1, 0), to the right, is set, and its bit is 16.
    EXPECT_EQ(board.neighbourMask(0, 0, GomokuBoard::User), 16);
    EXPECT_EQ(board.neighbourMask(7, 7, GomokuBoard::Computer), 0);
}

TEST(GomokuBoardTest, CandidatesAreTheFiveBestInDescendingOrder)
{
    const GomokuBoard board = boardWith({{7, 7}, {8, 7}, {9, 7}}, {{7, 8}, {8, 9}});
    GomokuBoard::Candidate candidates[GomokuBoard::MaxCandidates];
    const int count = board.collectCandidates(candidates);
    ASSERT_EQ(count, 5);
    for (int i = 1; i < count; ++i)
        EXPECT_GE(candidates[i - 1].score, candidates[i].score);
    // At (6, 7) the user would get four in the row, 20, and the computer three on the diagonal
    // through (7, 8) and (8, 9), 5, so 20 + 5 = 25.
    EXPECT_EQ(candidates[0].score, 25) << "the user's four and the computer's three meet";
    EXPECT_EQ(candidates[0].cell.x, 6);
    EXPECT_EQ(candidates[0].cell.y, 7);
    GomokuBoard empty;
    empty.clear();
    EXPECT_EQ(empty.collectCandidates(candidates), 0);
}

struct FiveCase
{
    const char* name;
    Stones stones;
    GomokuBoard::Direction direction;
    std::pair<int, int> start;
    int marked; // stones negated by the winning line
};

TEST(GomokuBoardTest, FindsFiveAndMarksTheLineUpToTheEdge)
{
    // The extra stone on (0, 4) follows (14, 3) in row order; marking six would mean that the line
    // ran over the edge. Unlike cellScore(), findFive() also accepts six in a row.
    const FiveCase cases[] = {
        {"row at the right edge",
         {{10, 3}, {11, 3}, {12, 3}, {13, 3}, {14, 3}, {0, 4}},
         GomokuBoard::Horizontal,
         {10, 3},
         5},
        {"six in a column",
         {{2, 0}, {2, 1}, {2, 2}, {2, 3}, {2, 4}, {2, 5}},
         GomokuBoard::Vertical,
         {2, 0},
         6},
        {"down-right", {{3, 4}, {4, 5}, {5, 6}, {6, 7}, {7, 8}}, GomokuBoard::DownRight, {3, 4}, 5},
        {"down-left to the bottom",
         {{14, 10}, {13, 11}, {12, 12}, {11, 13}, {10, 14}},
         GomokuBoard::DownLeft,
         {14, 10},
         5},
    };
    for (const FiveCase& c : cases) {
        GomokuBoard board = boardWith(c.stones);
        ASSERT_TRUE(board.findFive(GomokuBoard::User)) << c.name;
        EXPECT_FALSE(board.findFive(GomokuBoard::Computer)) << c.name;
        // The result is kept in the board, so the user's line is looked up again after the call
        // for the computer and before it is read.
        board.findFive(GomokuBoard::User);
        EXPECT_EQ(board.winner(), GomokuBoard::User);
        EXPECT_EQ(board.lineDirection(), c.direction) << c.name;
        EXPECT_EQ(board.lineStart().x, c.start.first) << c.name;
        EXPECT_EQ(board.lineStart().y, c.start.second) << c.name;
        board.markWinningLine();
        int marked = 0;
        for (int y = 0; y < GomokuBoard::Size; ++y)
            for (int x = 0; x < GomokuBoard::Size; ++x)
                marked += board.at(x, y) == -GomokuBoard::User;
        EXPECT_EQ(marked, c.marked) << c.name;
    }
    // Five stones with a gap at x = 4 make a longest run of only four.
    EXPECT_FALSE(boardWith({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {5, 0}}).findFive(GomokuBoard::User));
}

TEST(GomokuBoardTest, SearchWinsBlocksAndSlicesAlike)
{
    // The computer's four is open at both ends, so (4, 5) and (9, 5) win equally and either is
    // accepted.
    GomokuBoard win = boardWith({{0, 0}, {0, 2}, {14, 14}}, {{5, 5}, {6, 5}, {7, 5}, {8, 5}});
    EXPECT_EQ(win.searchAll(4), GomokuBoard::WinScore);
    GomokuBoard::Cell cell{};
    ASSERT_TRUE(win.bestMove(cell));
    EXPECT_TRUE((cell.x == 4 || cell.x == 9) && cell.y == 5);

    // The computer's stone on (4, 5) closes one end, which leaves (9, 5) as the only cell that
    // stops five.
    GomokuBoard block = boardWith({{5, 5}, {6, 5}, {7, 5}, {8, 5}}, {{4, 5}});
    block.searchAll(4);
    ASSERT_TRUE(block.bestMove(cell));
    EXPECT_EQ(cell.x, 9);
    EXPECT_EQ(cell.y, 5);

    const GomokuBoard middle = boardWith({{7, 7}, {8, 8}, {6, 8}}, {{7, 8}, {8, 7}});
    GomokuBoard whole = middle;
    const int16_t score = whole.searchAll(5);
    GomokuBoard::Cell wholeMove{};
    whole.bestMove(wholeMove);
    for (int budget : {1, 9, 200}) {
        GomokuBoard sliced = middle;
        sliced.startSearch(5);
        while (!sliced.continueSearch(budget)) {
        }
        GomokuBoard::Cell slicedMove{};
        ASSERT_TRUE(sliced.bestMove(slicedMove));
        EXPECT_EQ(sliced.lastScore(), score) << budget;
        EXPECT_EQ(slicedMove.x, wholeMove.x);
        EXPECT_EQ(slicedMove.y, wholeMove.y);
        // The search tries stones on the board itself, so a slice that ended without restoring
        // them would show here.
        for (int y = 0; y < GomokuBoard::Size; ++y)
            for (int x = 0; x < GomokuBoard::Size; ++x)
                ASSERT_EQ(sliced.at(x, y), middle.at(x, y)) << "stones taken back";
    }
}

} // namespace
