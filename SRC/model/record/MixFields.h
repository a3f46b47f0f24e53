#pragma once

#include "model/record/FieldTable.h"
#include "model/record/FreeMix.h"

#include <cstdint>

// The field tables of one "Mix" element of "Mixes-Values" (after "Type" and
// "Flight-Mode"): the values of a free mix in one flight mode, in the order
// the file writes them; and of one "Mixes-Main" element, the array [master,
// slave, global, asymmetric] that defines a free mix. The defaults are those
// of the records' constructors (checked against the tables by the tests).

// --- Hand-written members (model/files/ModelFileFreeMixes.cpp) ---
namespace mix_fields {

// "S-OutputN": its missing elements (or the whole member) take the
// "S-Output" values, so it is read after that row.
void readSlaveOutputNeg(FunctionMix& mix, JsonObject* element);
int writeSlaveOutputNeg(JsonDoc& writer, const FunctionMix& mix);
// "Curve-Type", "Points-In", "Points-Out".
void readMixCurve(FunctionMix& mix, JsonObject* element);
int writeMixCurve(JsonDoc& writer, const FunctionMix& mix);

constexpr int32_t IntensityLimit = 100;
constexpr int32_t DelayLimit = 100;
constexpr int32_t SlaveOutputLimit = 125;
constexpr int32_t LinkModeLimit = 2;
// Master and slave ids a definition may hold.
constexpr int32_t LastFunctionId = 43;
constexpr FieldRange SlaveOutputRange = {0, SlaveOutputLimit};

} // namespace mix_fields

inline constexpr Field<FunctionMix> MixFields[] = {
    intField<&FunctionMix::intensity>("Intensity", -mix_fields::IntensityLimit,
                                      mix_fields::IntensityLimit, 0),
    intField<&FunctionMix::delayPos>("DelayP", 0, mix_fields::DelayLimit, 0),
    intField<&FunctionMix::delayNeg>("DelayN", 0, mix_fields::DelayLimit, 0),
    intField<&FunctionMix::switchDelayPos>("DelaySwP", 0, mix_fields::DelayLimit, 0),
    intField<&FunctionMix::switchDelayNeg>("DelaySwN", 0, mix_fields::DelayLimit, 0),
    flagField<&FunctionMix::smoothCurve>("SmthCrv", false),
    switchField<&FunctionMix::mixSwitch>("Switch", SwitchDefaults::ProportionalAllowedNoVoice),
    arrayField<&FunctionMix::slaveOutput>("S-Output", 0, mix_fields::SlaveOutputLimit, 100),
    customField<mix_fields::readSlaveOutputNeg, mix_fields::writeSlaveOutputNeg>(
        "S-OutputN", mix_fields::SlaveOutputRange),
    bitField<&FunctionMix::options>("Direction", FunctionMix::OptionDirection, true),
    bitsField<&FunctionMix::options>("M-Link", FunctionMix::OptionMasterLinkMask, 0,
                                     mix_fields::LinkModeLimit, 0),
    bitsField<&FunctionMix::options>("S-Link", FunctionMix::OptionSlaveLinkMask, 0,
                                     mix_fields::LinkModeLimit, 0),
    bitField<&FunctionMix::options>("M-Trim", FunctionMix::OptionMasterTrim, false),
    bitField<&FunctionMix::options>("S-DR", FunctionMix::OptionSlaveRate, false),
    bitField<&FunctionMix::options>("S-Diff", FunctionMix::OptionSlaveDifferential, true),
    customField<mix_fields::readMixCurve, mix_fields::writeMixCurve>("Curve-Type"),
};

inline constexpr Field<FreeMix> FreeMixFields[] = {
    intField<&FreeMix::masterId>("Master", 0, mix_fields::LastFunctionId, 0),
    intField<&FreeMix::slaveId>("Slave", 0, mix_fields::LastFunctionId, 0),
    bitField<&FreeMix::flags>("Global", FreeMix::FlagGlobal, true),
    bitField<&FreeMix::flags>("Asymmetric", FreeMix::FlagAsymmetricThrottle, true),
};
