#pragma once

#include "gui/Form.h"
#include "model/record/FieldTable.h"
#include "model/record/Model.h"
#include "platform/String.h"
#include "platform/TextId.h"

#include <cstdint>

class Buttonbox;
class Canvas;
class FlightMode;
class Frame;
class Inputbox;
class InputViewbox;
class Intbox;
class Lbel;

// A function whose curve holds one value per position of its control (gyro
// gains, governor set values): per flight mode and position 0..2 a value in
// curve point out p, a fine-tuning range in point out 3 + p and a
// fine-tuning control.
struct PositionTunedFunction
{
    int16_t functionId;
    Model::GlobalOption globalFlag; // the values are the same in every flight mode
    // The three fine-tuning controls of the function in a flight mode.
    SwitchItem* (*controls)(FlightMode& mode);
};

// How a stored percentage is shown: stored / divisor + offset (truncating),
// and stored back as (shown - offset) * divisor.
struct ShownScale
{
    int32_t divisor;
    int32_t offset;
    FieldRange limits; // of the shown value

    int32_t shown(int32_t stored) const { return stored / divisor + offset; }
    int8_t stored(int32_t shown) const { return static_cast<int8_t>((shown - offset) * divisor); }
};

// The look of a screen of such functions.
struct PositionTuningLayout
{
    ShownScale value;
    ShownScale range;
    uint8_t tuningPadding;     // before the "Tuning" heading
    int16_t tuningIndentWidth; // a gap before the heading; 0 for none
};

// The screen shared by the gyro and governor settings: one block per
// function of the running model, each showing the values of the active
// flight mode at the position its control is in now. The values, the
// fine-tuning control and range are stored as they change, into every
// flight mode while the function's values are global; the scope button
// makes them global (after asking) or separate. Every 100 ms the form reads
// the controls and follows the flight mode and positions. F5 and Esc close.
class PositionTuningForm : public Form
{
public:
    static constexpr int MaxFunctions = 3;
    static constexpr int32_t UpdateMs = 100;
    static constexpr uint8_t NoPosition = 255;
    // Position 1 spans -Middle..Middle of the control's value.
    static constexpr int32_t Middle = 1500;

    // The position 0..2 of a control at `value`.
    static uint8_t positionOf(int32_t value);

    bool handleEvent(int event, int repeat) override;
    bool update(int elapsedMs) override;
    int32_t updatePeriod() override;
    void paintForm(Canvas& canvas) override;

    // Blocks in the order of the functions the model has.
    int blockCount() const { return blockCount_; }
    uint8_t position(int block) const { return blocks_[block].position; }
    Intbox* valueBox(int block) const { return blocks_[block].value; }
    Intbox* rangeBox(int block) const { return blocks_[block].range; }
    Inputbox* tuningBox(int block) const { return blocks_[block].tuning; }
    Buttonbox* scopeButton(int block) const { return blocks_[block].scope; }
    Lbel* positionLabel(int block) const { return blocks_[block].positionLabel; }
    Lbel* liveValue(int block) const { return blocks_[block].live; }

protected:
    PositionTuningForm(TextId title, const PositionTunedFunction* functions, int count,
                       const PositionTuningLayout& layout);

private:
    struct Block
    {
        const PositionTunedFunction* function = nullptr;
        int index = -1; // in the model's function list
        String label;
        uint8_t position = NoPosition;
        Lbel* positionLabel = nullptr;
        Lbel* live = nullptr; // the function's output now, "(n)"
        InputViewbox* gauge = nullptr;
        Intbox* value = nullptr;
        Inputbox* tuning = nullptr;
        Intbox* range = nullptr;
        Buttonbox* scope = nullptr;
    };

    void addBlockRows(Block& block, bool separated);
    // Reads every control; true when a position changed.
    bool measurePositions();
    void refill();
    // Puts each function's output now into its live value.
    void showLiveValues();
    void store();
    void toggleGlobal(Block& block);

    Model* model_;
    const PositionTuningLayout& layout_;
    Block blocks_[MaxFunctions];
    int blockCount_ = 0;
    bool filling_ = true;
    Frame* list_ = nullptr;
};
