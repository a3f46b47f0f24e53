#include "mainmenu/apps/ChessPieces.h"

#include <array>

namespace {

constexpr int Size = ChessPieceSize;
constexpr int RowBytes = (Size + 7) / 8;
using Drawing = const char[Size][Size + 1];
using Bits = std::array<uint8_t, Size * RowBytes>;

// '#' outline, '.' inside the piece, ' ' outside.
constexpr Drawing Pawn = {
    "                  ", "                  ", "                  ", "       ####       ",
    "      #....#      ", "      #....#      ", "      #....#      ", "       #..#       ",
    "      #....#      ", "       #..#       ", "       #..#       ", "      #....#      ",
    "     #......#     ", "    #........#    ", "    #........#    ", "    ##########    ",
    "                  ", "                  ",
};
constexpr Drawing Knight = {
    "                  ", "       # #        ", "      #.#.#       ", "     #.....##     ",
    "    #........#    ", "   #..#.......#   ", "  #...........#   ", "  #.....#.....#   ",
    "   ####.......#   ", "      #.......#   ", "     #........#   ", "    #.........#   ",
    "    #.........#   ", "   #..........#   ", "   #..........#   ", "   ############   ",
    "                  ", "                  ",
};
constexpr Drawing Bishop = {
    "                  ", "        ##        ", "       #..#       ", "       ####       ",
    "      #....#      ", "     #..#...#     ", "     #...#..#     ", "     #......#     ",
    "     #......#     ", "      #....#      ", "      ######      ", "       #..#       ",
    "       #..#       ", "      #....#      ", "    #........#    ", "    ##########    ",
    "                  ", "                  ",
};
constexpr Drawing Rook = {
    "                  ", "                  ", "   ##  ####  ##   ", "   #.##....##.#   ",
    "   #..........#   ", "   ############   ", "     #......#     ", "     #......#     ",
    "     #......#     ", "     #......#     ", "     #......#     ", "     #......#     ",
    "    #........#    ", "   #..........#   ", "   #..........#   ", "   ############   ",
    "                  ", "                  ",
};
constexpr Drawing Queen = {
    "                  ", "  #    #  #    #  ", "  ##  ##  ##  ##  ", "  #.# #.##.# #.#  ",
    "  #..##....##..#  ", "  #............#  ", "   #..........#   ", "   #..........#   ",
    "    #........#    ", "    ##########    ", "     #......#     ", "     #......#     ",
    "    #........#    ", "   #..........#   ", "   #..........#   ", "   ############   ",
    "                  ", "                  ",
};
constexpr Drawing King = {
    "        ##        ", "       #..#       ", "      #....#      ", "       #..#       ",
    "   ### #..# ###   ", "  #...##..##...#  ", "  #............#  ", "  #............#  ",
    "   #..........#   ", "    #........#    ", "    ##########    ", "     #......#     ",
    "     #......#     ", "    #........#    ", "   #..........#   ", "   ############   ",
    "                  ", "                  ",
};

constexpr Bits bitsOf(Drawing& drawing, char mark)
{
    Bits bits{};
    for (int row = 0; row < Size; ++row)
        for (int column = 0; column < Size; ++column)
            if (drawing[row][column] == mark)
                bits[row * RowBytes + column / 8] |= uint8_t(0x80 >> (column % 8));
    return bits;
}

struct PiecePictures
{
    Bits outline;
    Bits mask;
};

constexpr PiecePictures picturesOf(Drawing& drawing)
{
    return {bitsOf(drawing, '#'), bitsOf(drawing, ' ')};
}

// Index 0 (no piece) draws as a pawn.
constexpr PiecePictures Pictures[7] = {picturesOf(Pawn),   picturesOf(Pawn), picturesOf(Knight),
                                       picturesOf(Bishop), picturesOf(Rook), picturesOf(Queen),
                                       picturesOf(King)};

const PiecePictures& picturesFor(int piece)
{
    return Pictures[piece >= 1 && piece <= 6 ? piece : 0];
}

} // namespace

const uint8_t* chessPieceOutline(int piece)
{
    return picturesFor(piece).outline.data();
}

const uint8_t* chessPieceMask(int piece)
{
    return picturesFor(piece).mask.data();
}
