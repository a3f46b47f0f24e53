#pragma once

// The device index ./Devices/Devices.jsn: one entry per known device type.

#include "devices/desc/DeviceRecords.h"
#include "platform/JsonValue.h"

inline constexpr char DevicesFolder[] = "Devices";
inline constexpr char DeviceIndexPath[] = "Devices/Devices.jsn";

// The read stop code of an entry without "HW", "Name" or "File"; unlike a
// file that cannot be opened (2), it always reads as a broken index.
inline constexpr int IncompleteIndexEntry = 4;

// True when the object has the required "HW", "Name" and "File".
bool deviceIndexEntryComplete(JsonObject* object);

// JsonDoc value callback over a Vector<DeviceIndexEntry>: appends each
// complete entry whose "File" fits (others are skipped) and stops the read
// with IncompleteIndexEntry at an entry without "HW", "Name" or "File". Values that are not
// objects stay in their parent.
bool readDeviceIndexEntry(JsonValue* value, int* result, void* target);
