#include "model/record/Model.h"
#include "model/record/ModelServo.h"

namespace {

// A run of output codes that belong to one function.
struct OutputCodeRange
{
    int16_t first;
    int16_t last;
    int16_t functionId;
};

constexpr OutputCodeRange outputCodeRanges[] = {
    {257, 260, 1},  // aileron servos 1..4
    {261, 264, 6},  // flap servos 1..4
    {265, 266, 3},  // rudder servos 1..2
    {267, 270, 2},  // elevator servos 1..4
    {271, 274, 4},  // engines 1..4
    {275, 278, 7},  // gear servos 1..4
    {279, 280, 5},  // airbrake servos 1..2
    {281, 284, 10}, // swash-plate servos 1..4
    {285, 285, 11}, // helicopter yaw
    {286, 286, 13}, // governor
    {287, 287, 12}, // first gyro sensitivity
    {305, 305, 33}, // second gyro sensitivity
    {306, 306, 34}, // third gyro sensitivity
    {307, 307, 38}, // gimbal roll
    {308, 308, 39}, // gimbal pitch
    {309, 309, 40}, // gimbal yaw
    {310, 310, 37}, // mode
};

// User functions 1..16.
constexpr int16_t FirstUserOutput = 288;
constexpr int16_t LastUserOutput = 303;

} // namespace

void ModelServo::reset()
{
    const uint8_t position = channel;
    *this = ModelServo();
    channel = position;
}

void ServoRuntime::startTest(int16_t cycle)
{
    testCycle = cycle;
    testPosition = 0;
    testFlags |= TestUpwards | TestRunning;
}

void ServoRuntime::stopTest()
{
    testCycle = 0;
    testPosition = 0;
    testFlags = TestUpwards;
}

int16_t sourceFunctionId(int32_t code)
{
    if (code >= 1 && code <= FunctionId::Last) {
        return static_cast<int16_t>(code);
    }
    if (code >= FirstUserOutput && code <= LastUserOutput) {
        return static_cast<int16_t>(FunctionId::FirstUser + (code - FirstUserOutput));
    }
    for (const OutputCodeRange& range : outputCodeRanges) {
        if (code >= range.first && code <= range.last) {
            return range.functionId;
        }
    }
    return FunctionId::None;
}

ModelServo* Model::servo(int index)
{
    if (index < 0 || index >= servos.count()) {
        return nullptr;
    }
    return &servos[static_cast<uint16_t>(index)];
}
