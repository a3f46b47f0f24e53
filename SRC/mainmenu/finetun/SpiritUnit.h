#pragma once

#include "devices/registry/DeviceFileName.h"

#include <cstdint>

class DeviceRegistry;
class String;

// The external flybarless unit of a helicopter ("Heli" 1) on the device bus.

// The settings file of the unit: the last registered device with a non-zero
// id whose name begins with "SPIRIT" (any case) gives "./Devices/<name>.jsn"
// in `path`. True when that file exists and is not empty; false for no such
// device, a name that is not safe, a missing or empty file.
bool findSpiritSettingsFile(const DeviceRegistry& registry, String& path);
