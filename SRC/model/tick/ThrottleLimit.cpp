/*
 * Works out the butterfly brake amounts of an aircraft and the throttle ceiling of a helicopter.
 * Both take their control from the flight mode's brakeSwitch, and the model type decides which of
 * the two update methods does anything. The updates move values kept in runtime towards the switch
 * target over the elapsed time; butterflyValue and applyThrottleLimit only read those values, so
 * they follow the switch only as far as the updates have run. Apart from this path,
 * applyButterflyAdjust writes the live adjustment into the stored mix amounts.
 */
#include "model/tick/ThrottleLimit.h"

#include "model/record/Model.h"
#include "model/tick/Curves.h"
#include "platform/Numeric.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int32_t FullScale = 4000;
constexpr int32_t PercentScale = 40;
constexpr int32_t ButterflyLimit = 8000;
constexpr int BrakeSlots = 12;
constexpr int SlotsPerGroup = 4;
constexpr int32_t BrakeMixLimit = 200;
constexpr int32_t BrakeDiffLimit = 100;
constexpr int32_t MaxLimitRange = 150;
constexpr int32_t MaxLimitDelay = 250;
constexpr int32_t MaxLimitExpo = 100;

// The last flight-mode index in use.
int lastModeInUse(uint8_t count)
{
    // A count of 0 gives -1, so loops that run up to and including this index do nothing.
    return std::min<int>(count, FlightMode::MaxModes) - 1;
}

int32_t assignedValue(SwitchItem& item)
{
    return item.isAssigned() ? item.value() : 0;
}

// brakeMix[slot] moved by rate * v / 4000, within -200..200.
void adjustBrakeMix(FlightMode& mode, int slot, int32_t rate, int32_t v)
{
    // Rate 50 with v = -2000 moves the slot by -25. The division drops fractions, so rate 10 with
    // v = 300 (3000 / 4000) changes nothing.
    mode.typeBlock.brakeMix[slot] = static_cast<int16_t>(constrainInt(
        mode.typeBlock.brakeMix[slot] + rate * v / FullScale, -BrakeMixLimit, BrakeMixLimit));
}

} // namespace

int32_t brakeTarget(int32_t controlValue, int32_t offsetPercent)
{
    // Leaving here for 100 and above keeps the divisor below from reaching zero.
    if (offsetPercent >= 100) {
        return 0;
    }
    const int32_t deadZone = offsetPercent * PercentScale;
    const int32_t beyond = controlValue - deadZone > 0 ? controlValue - deadZone : 0;
    // Stretches the travel left after the dead zone back to full scale: offset 20 gives a dead
    // zone of 800, so control 2400 becomes 1600 * 4000 / 3200 = 2000.
    return beyond * FullScale / (FullScale - deadZone);
}

int32_t throttleLimitLevel(int32_t limitValue, int32_t rangePos, int32_t rangeNeg,
                           int32_t expoPercent)
{
    // Maps -4000..4000 to 0..1 so the exponential works on the whole travel, not on each side of
    // the centre.
    float x = static_cast<float>(limitValue + FullScale) / 8000.0f;
    x = FunctionSpec::expoValue(x, static_cast<float>(expoPercent) * 0.01f);
    const int32_t level = static_cast<int32_t>(x * 8000.0f - 4000.0f) + FullScale;
    // The level is 0..8000 here, so one percent of range is worth level / 200. With both ranges
    // 100 a level of 4000 gives 4000 - 4000 = 0; with 100 and 0 it gives 2000.
    return (rangePos + rangeNeg) * level / 200 - PercentScale * rangeNeg;
}

// --- Butterfly and brake adjust ---

void Model::updateButterfly(FlightMode& mode, int32_t dt)
{
    if (modelType != TypeAircraft) {
        return;
    }
    // An unassigned switch only sets the target to 0; the current brake value still runs back
    // through slewValue instead of jumping.
    const int32_t target = mode.brakeSwitch.isAssigned() && mode.brakeOffset < 100
                               ? brakeTarget(mode.brakeSwitch.value(), mode.brakeOffset)
                               : 0;
    const int32_t adjustTarget = assignedValue(mode.brakeAdjustSwitch);
    runtime.brakeValue = static_cast<int16_t>(
        slewValue(target, runtime.brakeValue, mode.brakeDelayPos, mode.brakeDelayNeg, dt));
    runtime.brakeAdjustValue = static_cast<int16_t>(slewValue(
        adjustTarget, runtime.brakeAdjustValue, mode.brakeDelayPos, mode.brakeDelayNeg, dt));
}

int32_t Model::butterflyValue(const FlightMode& mode, int slot) const
{
    // The twelve slots are three groups of four: 0..3 ailerons, 4..7 flaps, 8..11 elevators.
    if (slot < 0 || slot >= BrakeSlots) {
        return 0;
    }
    const int32_t c = runtime.brakeValue;
    const int32_t r = runtime.brakeAdjustValue;
    const int32_t b = mode.typeBlock.brakeMix[slot];
    if (slot < 2 * SlotsPerGroup) {
        const int32_t rate = mode.brakeAdjust[slot < SlotsPerGroup ? FlightMode::BrakeAdjustAilerons
                                                                   : FlightMode::BrakeAdjustFlaps];
        // Brake 4000, mix 50, adjust 4000 and rate 10 give 200000 + 40000, then 2400 after the
        // division, which is 60 %. With brake and adjust within 4000 and an int8_t rate, the
        // triple product stays within int32_t.
        const int32_t w = c * b + (r * rate * c) / FullScale;
        return constrainInt(w / 100, -ButterflyLimit, ButterflyLimit);
    }
    // Elevator slots follow the brake through a curve, while the other groups are proportional to
    // it.
    const float curve = curveEval(static_cast<float>(c) / static_cast<float>(FullScale),
                                  mode.brakeElevatorCurve, nullptr, false, mode.brakeSmooth != 0);
    // The adjustment is added before the curve is applied, so the curve scales both parts: rate 10
    // at full adjust plus mix 50 is 400 + 2000, and a curve value of 0.5 makes 1200.
    const int32_t scaled =
        mode.brakeAdjust[FlightMode::BrakeAdjustElevator] * r / 100 + b * PercentScale;
    const float value = std::round(static_cast<float>(scaled) * curve);
    return static_cast<int32_t>(
        constrainFloat(value, -static_cast<float>(ButterflyLimit), ButterflyLimit));
}

bool Model::isBrakeAdjustActive()
{
    FlightMode* mode = activeFlightModeRecord(false);
    if (!mode || !mode->brakeAdjustSwitch.isAssigned() || mode->brakeAdjustSwitch.value() == 0) {
        return false;
    }
    for (int8_t rate : mode->brakeAdjust) {
        if (rate != 0) {
            return true;
        }
    }
    return false;
}

// Makes the current adjustment permanent in the mix. It reads the switch itself, not the slewed
// runtime value, so the full switch position counts even while the delay is still running.
bool Model::applyButterflyAdjust(int index)
{
    FlightMode* source = flightModeAt(index);
    if (!source || !source->brakeAdjustSwitch.isAssigned()) {
        return false;
    }
    const int32_t v = source->brakeAdjustSwitch.value();
    // Only slots with an existing output are changed, at most four in each group.
    const int ailerons = std::min(outputCount(FunctionId::Ailerons), SlotsPerGroup);
    const int flaps = std::min(outputCount(FunctionId::Flaps), SlotsPerGroup);
    const int elevators = std::min(outputCount(FunctionId::Elevator), SlotsPerGroup);
    const int8_t* rates = source->brakeAdjust;
    for (int k = 0; k < ailerons; ++k) {
        adjustBrakeMix(*source, k, rates[FlightMode::BrakeAdjustAilerons], v);
        source->brakeDiff[k] = static_cast<int8_t>(constrainInt(
            source->brakeDiff[k] + rates[FlightMode::BrakeAdjustDifferential] * v / FullScale,
            -BrakeDiffLimit, BrakeDiffLimit));
    }
    for (int k = 0; k < flaps; ++k) {
        adjustBrakeMix(*source, SlotsPerGroup + k, rates[FlightMode::BrakeAdjustFlaps], v);
    }
    for (int k = 0; k < elevators; ++k) {
        adjustBrakeMix(*source, 2 * SlotsPerGroup + k, rates[FlightMode::BrakeAdjustElevator], v);
    }
    // The rates must go to zero once they are in the mix, otherwise butterflyValue would add the
    // same adjustment a second time.
    std::fill_n(source->brakeAdjust, FlightMode::BrakeAdjustRates, int8_t{0});

    // Global: every mode takes the new amounts of this one.
    if (globalOption(OptGlobalAirbrake)) {
        for (int i = 0; i <= lastModeInUse(flightModeCount); ++i) {
            if (i == index) {
                continue;
            }
            FlightMode& mode = flightModes[i];
            // Whole tables are copied, including slots not changed above, so differing amounts in
            // the other modes are overwritten.
            std::copy_n(source->typeBlock.brakeMix, BrakeSlots, mode.typeBlock.brakeMix);
            std::copy_n(source->brakeDiff, SlotsPerGroup, mode.brakeDiff);
            std::fill_n(mode.brakeAdjust, FlightMode::BrakeAdjustRates, int8_t{0});
        }
    }
    return true;
}

// --- Throttle limit ---

void Model::updateThrottleLimit(FlightMode& mode, int32_t dt)
{
    if (modelType != TypeHelicopter) {
        return;
    }
    SwitchItem& limitSwitch = mode.brakeSwitch;
    // Without a switch the limit heads for the top of its range.
    int32_t target = FullScale;
    if (limitSwitch.isAssigned()) {
        target = limitSwitch.value();
        // A proportional source without full range runs 0..4000.
        if (limitSwitch.hasFlag(SwitchItem::FlagProportional) &&
            !limitSwitch.hasFlag(SwitchItem::FlagFullRange)) {
            // Spreads the half range over the full scale: 1000 becomes -2000 and 3000 becomes
            // 2000.
            target = 2 * target - FullScale;
        }
    }
    const ThrottleLimitSettings& settings = mode.typeBlock.throttleLimit;
    runtime.throttleLimitValue = static_cast<int16_t>(
        slewValue(target, runtime.throttleLimitValue, settings.delayPos, settings.delayNeg, dt));
}

int32_t Model::applyThrottleLimit(const FlightMode& mode, int32_t* value) const
{
    const ThrottleLimitSettings& settings = mode.typeBlock.throttleLimit;
    const int32_t level = throttleLimitLevel(runtime.throttleLimitValue, settings.rangePos,
                                             settings.rangeNeg, settings.expo);
    // Without a switch the limit still holds while the slewed value is below the top: with
    // rangePos 100 a level of 3960 gives 99 and limits, 4000 gives 100 and does not. The level is
    // returned in either case.
    const bool limiting = mode.brakeSwitch.isAssigned() || level / PercentScale < settings.rangePos;
    if (value && limiting && level < *value) {
        *value = level;
    }
    return level;
}

void Model::setThrottleLimit(int index, const SwitchItem& limitSwitch, uint8_t rangePos,
                             uint8_t rangeNeg, uint8_t delayPos, uint8_t delayNeg, int8_t expo)
{
    // With the global option the index is neither checked nor used, and all modes in use get the
    // same settings.
    const bool everyMode = globalOption(OptGlobalThrottleLimit);
    if (!everyMode && !flightModeAt(index)) {
        return;
    }
    const int first = everyMode ? 0 : index;
    const int last = everyMode ? lastModeInUse(flightModeCount) : index;
    for (int i = first; i <= last; ++i) {
        FlightMode& mode = flightModes[i];
        mode.brakeSwitch = limitSwitch;
        ThrottleLimitSettings& settings = mode.typeBlock.throttleLimit;
        settings.rangePos = static_cast<uint8_t>(constrainInt(rangePos, 0, MaxLimitRange));
        settings.rangeNeg = static_cast<uint8_t>(constrainInt(rangeNeg, 0, MaxLimitRange));
        settings.delayPos = static_cast<uint8_t>(constrainInt(delayPos, 0, MaxLimitDelay));
        settings.delayNeg = static_cast<uint8_t>(constrainInt(delayNeg, 0, MaxLimitDelay));
        settings.expo = static_cast<int8_t>(constrainInt(expo, -MaxLimitExpo, MaxLimitExpo));
    }
}

void Model::getThrottleLimit(int index, uint8_t* rangePos, uint8_t* rangeNeg, uint8_t* delayPos,
                             uint8_t* delayNeg, int8_t* expo) const
{
    ThrottleLimitSettings settings{};
    if (index >= 0 && index < flightModeCount && index < FlightMode::MaxModes) {
        // An index out of range leaves the empty settings in place. The five output pointers are
        // written without a check, so they must not be null.
        settings = flightModes[index].typeBlock.throttleLimit;
    }
    *rangePos = settings.rangePos;
    *rangeNeg = settings.rangeNeg;
    *delayPos = settings.delayPos;
    *delayNeg = settings.delayNeg;
    *expo = settings.expo;
}

SwitchItem* Model::throttleLimitSwitch(int index)
{
    FlightMode* mode = flightModeAt(index);
    // Points into the flight mode itself, so a change made through it reaches this mode only, even
    // with the global option on.
    return mode ? &mode->brakeSwitch : nullptr;
}
