#pragma once

#include "mainmenu/apps/games/ChessEngine.h"

#include <cstdint>

// The chess engine's fixed tables.
namespace chess_tables {

// Orthogonal directions (0..3), then diagonal ones (4..7).
inline constexpr int Directions[8] = {-1, 1, -10, 10, -11, -9, 11, 9};
inline constexpr int LastOrthogonal = 3;
inline constexpr int FirstDiagonal = 4;
inline constexpr int LastDirection = 7;

// Per orthogonal direction, the perpendicular step of the knight's jump.
inline constexpr int KnightPerpendicular[4] = {10, -10, 1, -1};

// Material by piece (index 1..6: pawn .. king).
inline constexpr int16_t Material[7] = {0, 128, 384, 416, 768, 1280, 6400};
// Sight weight: material / 64 with the king 0.
inline constexpr int16_t SightWeight[7] = {0, 2, 6, 6, 12, 20, 0};
// Centre bonus by column or row 1..8.
inline constexpr int16_t CentreBonus[9] = {0, 0, 1, 2, 3, 3, 2, 1, 0};
// Castling term by the rights 0..3.
inline constexpr int16_t CastlingTerm[4] = {-40, -35, -30, 0};

// Calls visit(target) for every knight jump from the square: per orthogonal
// direction D the squares s + 2D + P and s + 2D - P, when s + D and s + 2D
// are not border squares.
template <typename Visit> void forEachKnightTarget(const ChessPosition& p, int square, Visit visit)
{
    for (int d = 0; d <= LastOrthogonal; ++d) {
        const int step = Directions[d];
        if (p.colour[square + step] == ChessPosition::Border ||
            p.colour[square + 2 * step] == ChessPosition::Border)
            continue;
        visit(square + 2 * step + KnightPerpendicular[d]);
        visit(square + 2 * step - KnightPerpendicular[d]);
    }
}

} // namespace chess_tables
