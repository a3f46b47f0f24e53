#pragma once

#include "mainmenu/apps/games/ChessEngine.h"

#include <cctype>
#include <cstdint>
#include <sstream>
#include <string>

// Sets up a position from Forsyth-Edwards notation (placement, side to move,
// castling, en-passant square; the clocks are ignored), on a fresh start
// position so the border and history are in order.
inline void setFen(ChessEngine& engine, const std::string& fen)
{
    using P = ChessPosition;
    engine.newPosition();
    P& p = engine.position();
    for (int row = 1; row <= 8; ++row)
        for (int column = 1; column <= 8; ++column) {
            p.piece[10 * row + column] = P::Empty;
            p.colour[10 * row + column] = P::None;
        }
    std::istringstream in(fen);
    std::string placement, side, castling, enPassant;
    in >> placement >> side >> castling >> enPassant;
    int row = 1;
    int column = 1;
    const std::string pieces = "pnbrqk";
    for (char c : placement) {
        if (c == '/') {
            ++row;
            column = 1;
        } else if (std::isdigit(static_cast<unsigned char>(c))) {
            column += c - '0';
        } else {
            const int square = 10 * row + column++;
            p.piece[square] =
                int8_t(pieces.find(char(std::tolower(static_cast<unsigned char>(c)))) + 1);
            p.colour[square] = std::isupper(static_cast<unsigned char>(c)) ? P::White : P::Black;
            if (p.piece[square] == P::King)
                (p.colour[square] == P::White ? p.whiteKing : p.blackKing) = uint8_t(square);
        }
    }
    p.sideToMove = side == "b" ? P::Black : P::White;
    p.whiteRights = uint8_t((castling.find('Q') != std::string::npos ? P::QueenSide : 0) |
                            (castling.find('K') != std::string::npos ? P::KingSide : 0));
    p.blackRights = uint8_t((castling.find('q') != std::string::npos ? P::QueenSide : 0) |
                            (castling.find('k') != std::string::npos ? P::KingSide : 0));
    p.enPassant = enPassant.size() == 2
                      ? uint8_t(10 * (9 - (enPassant[1] - '0')) + (enPassant[0] - 'a' + 1))
                      : 0;
}

// The square of a name such as "e2".
inline int squareOf(const char* name)
{
    return 10 * (9 - (name[1] - '0')) + (name[0] - 'a' + 1);
}

// Legal move paths to the depth.
inline uint64_t perft(ChessEngine& engine, int depth, int ply = 0)
{
    if (depth == 0)
        return 1;
    const int count = engine.generateMoves(engine.position().sideToMove, ply);
    uint64_t nodes = 0;
    for (int i = 0; i < count; ++i) {
        if (!engine.makeMove(engine.moveAt(ply, i)))
            continue;
        nodes += perft(engine, depth - 1, ply + 1);
        engine.unmakeMove();
    }
    return nodes;
}

// The generated move of the side to move with these squares (and flag, when
// given); a move with from 0 when there is none.
inline ChessMove findMove(ChessEngine& engine, const char* from, const char* to, int flag = -1)
{
    const int count = engine.generateMoves(engine.position().sideToMove, 0);
    for (int i = 0; i < count; ++i) {
        const ChessMove& move = engine.moveAt(0, i);
        if (move.from == squareOf(from) && move.to == squareOf(to) &&
            (flag < 0 || move.flag == flag))
            return move;
    }
    return ChessMove();
}
