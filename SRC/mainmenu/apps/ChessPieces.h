#pragma once

#include <cstdint>

// The 18 x 18 one-bit pictures of the chess pieces (rows of three bytes, bit
// 7 leftmost), by piece type 1..6 (pawn .. king): the outline, and the mask
// whose set bits cover the square outside the piece.
inline constexpr int ChessPieceSize = 18;
const uint8_t* chessPieceOutline(int piece);
const uint8_t* chessPieceMask(int piece);
