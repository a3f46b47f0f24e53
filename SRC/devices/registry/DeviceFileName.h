#pragma once

class String;

// Device names that become file names: ./Devices/<name>.jsn holds a
// device's description, ./Apps/<name>.lua its application.

inline constexpr int DeviceFileNameMax = 12;

// A device name that may become a file name: 1 to 12 characters, each a
// letter, digit, space, '_', '-' or '+'.
bool isSafeDeviceName(const char* name);
// "<folder>/<name><extension>" into `path` for a safe device name, confined
// to the folder. True when that file exists, is not a folder and is not
// empty; false for an unsafe name or a missing or empty file.
bool findDeviceNamedFile(const char* folder, const char* name, const char* extension, String& path);
