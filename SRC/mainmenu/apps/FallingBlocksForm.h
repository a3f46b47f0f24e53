#pragma once

#include "gui/Form.h"
#include "mainmenu/apps/games/FallingBlocksGame.h"
#include "platform/Clock.h"

#include <cstdint>

class Canvas;

// The falling-blocks game screen: the stick shifts, rotates and drops the
// pieces; one game step runs at the start of every paint; Menu pauses and Esc
// closes. A new game needs a new screen.
class FallingBlocksForm : public Form
{
public:
    static constexpr int32_t UpdatePeriodMs = 20;

    // The piece generator reads the clock given (tests pass a fixed one).
    explicit FallingBlocksForm(FallingBlocksGame::ClockReader clock = rtcReadDateTime);

    bool handleEvent(int event, int repeat) override;
    // Reads the stick into the game's input; always redraws.
    bool update(int elapsedMs) override;
    int32_t updatePeriod() override { return UpdatePeriodMs; }
    void paintForm(Canvas& canvas) override;

    FallingBlocksGame& game() { return game_; }

private:
    void paintField(const Canvas& canvas);
    // The piece's cells as filled blocks, moved right by `shift` pixels.
    static void paintPiece(const Canvas& canvas, const FallingBlocksGame::Piece& piece,
                           int32_t shift, uint32_t colour);

    FallingBlocksGame game_;
};
