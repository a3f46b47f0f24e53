/*
 * Configures the shared position-tuning screen for the governor function: the conversion between
 * stored and shown numbers, the limits and the place of the values in a flight mode, all passed as
 * constant tables to PositionTuningForm.
 */
#include "mainmenu/finetun/GovernorForm.h"

#include "model/record/FlightMode.h"

namespace {

// Set values are shown as stored / 2 + 50, ranges as stored / 2.
constexpr int32_t HalfScale = 2;
// A stored 40 is shown as 40 / 2 + 50 = 70.
constexpr int32_t SetValueOffset = 50;
constexpr FieldRange SetValueLimits = {-10, 110};
constexpr FieldRange RangeLimits = {-50, 50};
constexpr uint8_t TuningPadding = 24;

SwitchItem* governorControls(FlightMode& mode)
{
    return mode.governor;
}

constexpr PositionTunedFunction Governor[] = {
    {FunctionId::Governor, Model::OptGlobalGovernor, governorControls},
};

constexpr PositionTuningLayout Layout = {
    {HalfScale, SetValueOffset, SetValueLimits}, {HalfScale, 0, RangeLimits}, TuningPadding, 0};

} // namespace

GovernorForm::GovernorForm()
    : PositionTuningForm(TextId::GovernorSettings, Governor, std::size(Governor), Layout)
{
}
