#pragma once

#include "gui/Form.h"
#include "mainmenu/apps/games/FallingBlocksGame.h"

#include <cstdint>

class Canvas;

// The falling-blocks game screen: the stick shifts, rotates and drops the
// pieces; one game step runs at the start of every paint; Menu pauses and Esc
// closes. A new game needs a new screen.
class FallingBlocksForm : public Form
{
public:
    static constexpr int32_t UpdatePeriodMs = 20;

    FallingBlocksForm();

    bool handleEvent(int event, int repeat) override;
    // Reads the stick into the game's input; always redraws.
    bool update(int elapsedMs) override;
    int32_t updatePeriod() override { return UpdatePeriodMs; }
    void paintForm(Canvas& canvas) override;

    FallingBlocksGame& game() { return game_; }

private:
    void paintField(const Canvas& canvas);
    static void paintPiece(const Canvas& canvas, const FallingBlocksGame::Piece& piece,
                           uint32_t colour);

    FallingBlocksGame game_;
};
