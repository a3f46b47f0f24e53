/*
 * Describes three gyro functions to the shared position-tuning screen as a constant table, each
 * with its global option and the place of its controls in a flight mode.
 */
#include "mainmenu/finetun/GyroForm.h"

#include "model/record/FlightMode.h"

namespace {

constexpr int PositionsPerGyro = 3;
constexpr FieldRange Percent = {-100, 100};
constexpr uint8_t TuningPadding = 5;
constexpr int16_t TuningIndent = 15;

template <int Gyro> SwitchItem* gyroControls(FlightMode& mode)
{
    // Each gyro owns three consecutive entries, so index 2 starts at entry 6.
    return &mode.gyro[PositionsPerGyro * Gyro];
}

constexpr PositionTunedFunction Gyros[] = {
    {FunctionId::Gyro1, Model::OptGlobalGyro, gyroControls<0>},
    {FunctionId::Gyro2, Model::OptGlobalGyro2, gyroControls<1>},
    {FunctionId::Gyro3, Model::OptGlobalGyro3, gyroControls<2>},
};

constexpr PositionTuningLayout Layout = {
    {1, 0, Percent}, {1, 0, Percent}, TuningPadding, TuningIndent};

} // namespace

GyroForm::GyroForm() : PositionTuningForm(TextId::GyroSettings, Gyros, std::size(Gyros), Layout) {}
