#pragma once

#include "model/record/Accelerometer.h"
#include "model/record/FieldTable.h"

// The field table of the "Accel" section of the model file: one array per
// setting, one element per axis (x, y, z), in the order the file writes
// them. The defaults are those of the record's constructor (checked against
// the table by the tests); clear and copy are the record's own.
inline constexpr Field<AccelerometerSettings> AccelFields[] = {
    columnField<&AccelerometerSettings::axes, &AccelAxisSettings::filter>("Filter", 0, 10, 1),
    columnField<&AccelerometerSettings::axes, &AccelAxisSettings::rate>("Rate", 0, 400, 100),
    columnField<&AccelerometerSettings::axes, &AccelAxisSettings::deadZone>("DeadZ", 0, 100, 0),
    columnField<&AccelerometerSettings::axes, &AccelAxisSettings::neutralZone>("NeutrZ", -90, 90,
                                                                               0),
};
