#pragma once

#include "model/record/FieldTable.h"
#include "model/tick/SnapRoll.h"

#include <cstdint>

// The field table of one "SnapRoll" element of the model file (after "Type"
// and "Flight-Mode"), in the order the file writes its members; one element
// of an array per direction. The defaults are those of the record's
// constructor (checked against the table by the tests).
namespace snap_roll_fields {

constexpr int32_t DeflectionLimit = 125;
constexpr int32_t DelayLimit = 100;
inline constexpr int32_t AileronDefaults[] = {100, 100, -100, -100};
inline constexpr int32_t ElevatorDefaults[] = {-100, 100, -100, 100};
inline constexpr int32_t RudderDefaults[] = {100, -100, -100, 100};

} // namespace snap_roll_fields

inline constexpr Field<SnapRoll> SnapRollFields[] = {
    bitField<&SnapRoll::mode>("Mode", SnapRoll::ModeSingle, false),
    switchField<&SnapRoll::masterSwitch>("Master-Sw", SwitchDefaults::NoVoice),
    arrayField<&SnapRoll::aileron>("Ail", -snap_roll_fields::DeflectionLimit,
                                   snap_roll_fields::DeflectionLimit,
                                   snap_roll_fields::AileronDefaults),
    arrayField<&SnapRoll::elevator>("Elev", -snap_roll_fields::DeflectionLimit,
                                    snap_roll_fields::DeflectionLimit,
                                    snap_roll_fields::ElevatorDefaults),
    arrayField<&SnapRoll::rudder>("Rud", -snap_roll_fields::DeflectionLimit,
                                  snap_roll_fields::DeflectionLimit,
                                  snap_roll_fields::RudderDefaults),
    arrayField<&SnapRoll::delayPos>("DelP", 0, snap_roll_fields::DelayLimit, 0),
    arrayField<&SnapRoll::delayNeg>("DelN", 0, snap_roll_fields::DelayLimit, 0),
    switchArrayField<&SnapRoll::switches>("Switch"),
};
