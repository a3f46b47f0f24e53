#pragma once

// Free helpers that turn values into text and translate between
// representations: byte sizes,
// device ids, default ranges of known sensors, data-series colours, the
// default audio-file list and control ids between transmitter layouts.
// The text helpers append to the caller's String and keep no state; the
// display-text conversions are in platform/DeviceText.h.
//
// The antenna signal level (0..9 bars) is signalLevel() in
// model/SystemStatus.h.

#include "platform/AudioFileName.h"
#include "platform/DeviceText.h"
#include "platform/String.h"
#include "platform/Vector.h"

#include <cstdint>

class SwitchItem;

// --- Numbers as text ---------------------------------------------------------

// Below 996353 bytes "<tenths of KB>KB" with one decimal ((n + 52) / 102),
// from there "<tenths of MB>MB" ((n + 52224) / 104448): 1024 -> "1.0KB",
// 1048576 -> "1.0MB".
String& appendByteSize(String& out, uint64_t bytes);
// prefix + bytes in use of the firmware heap + " / " + its high-water mark
// (the string is emptied first).
String& formatMemoryUsage(String& out, const char* prefix);
// prefix + "N/A" (the string is emptied first).
String& formatNotAvailable(String& out, const char* prefix);
// Low half (5 digits) ":" high half (5 digits): 0xA4120011 -> "00017:42002".
String& appendDeviceId(String& out, uint32_t id);

// --- Values ------------------------------------------------------------------

constexpr int SeriesColourCount = 3;
// Colour (0xAABBGGRR) of data series k (0..2; 0 for others): the dark palette
// when theme colour 0 is exactly opaque black, else the light one.
uint32_t seriesColor(int k);

// Known telemetry sensors: 22 types, each a range of device ids with default
// limits for its parameters.
constexpr int KnownSensorTypeCount = 22;
// The type 0..21 of the first id range holding the device id, or -1.
int knownSensorType(uint16_t deviceId);
// Default minimum, maximum and decimals of parameter p of a sensor type.
// A parameter at or past the type's count (or a type outside 0..21) gives
// -1, 0 and 0.
int32_t knownSensorMin(int type, uint8_t p);
int32_t knownSensorMax(int type, uint8_t p);
int32_t knownSensorDecimals(int type, uint8_t p);
// Number of parameters of a sensor type (0 outside 0..21).
int knownSensorParamCount(int type);

// --- Lists -------------------------------------------------------------------

// Orders audio-file names without regard to case.
struct AudioFileNameOrder
{
    static int compare(const AudioFileName& a, const AudioFileName& b);
    static int compareKey(const char* key, const AudioFileName& entry);
};
using AudioFileList = Vector<AudioFileName, AudioFileNameOrder>;

// Starts an audio-file choice with only the "no file" entry: empties both
// vectors, appends "..." to files (marked sorted) and points names at each
// entry's text in order.
void rebuildAudioFileIndex(AudioFileList& files, Vector<const char*>& names);

// --- Control layouts ---------------------------------------------------------

// The layout of the emulated transmitter (see switchLayout()).
constexpr int32_t EmulatedSwitchLayout = 3867;

// The control id at the same panel position in the emulated layout as
// `controlId` has in `layoutId`. Unchanged when the id is 0 or negative,
// either layout is unknown, both give the same table, or the id is not in
// the given layout; the counterpart may be 0 (an empty position).
int16_t mapControlToLayout(int16_t controlId, int32_t layoutId);
// Whether a layout (switchLayout()) holds the control and mounts it reversed;
// false for a null layout.
bool mountedReversed(const int16_t* layout, uint32_t reversedMask, int16_t controlId);

// Rebinds a physical-input source (kind < 0; others are left alone) made on
// layout `layoutId` (0 or unknown: the emulated layout) to `newControlId` of
// the emulated layout: a proportional source toggles its reverse bit, a
// switch negates its threshold, when exactly one of the old and the new
// control is mounted reversed. A new id missing from the physical control
// table binds control 0 with index -1. Returns 1.
int adaptSwitchToLayout(SwitchItem& item, int32_t layoutId, int16_t newControlId);

// --- Code remapping ----------------------------------------------------------

// Codes above 256 unchanged; 14..29 -> code + 274; 1..13 and 30..40 from a
// fixed table; everything else 0.
uint16_t remapSmallCode(uint16_t code);
