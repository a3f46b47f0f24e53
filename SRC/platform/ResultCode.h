#pragma once

#include "platform/TextId.h"

// Firmware-wide result codes: 0 is success, every other value a failure.
// Functions return them as a plain int; a screen reporting a failure shows
// the language text resultTextId(code) as a toast.
enum ResultCode : int
{
    ResultOk = 0,
    ResultLowMemory = 1,
    ResultDeviceFailure = 2,
    ResultTimeout = 3,
    ResultIndexOutOfRange = 4,
    ResultOpenFailed = 5,
    ResultFileCorrupted = 6,
    ResultUnsupported = 7,
    ResultAudioBadRiffId = 8,
    ResultAudioBadWaveFormat = 9,
    ResultAudioBadFormatChunk = 10,
    ResultAudioBadFormatTag = 11,
    ResultAudioBadChannelCount = 12,
    ResultAudioBadSampleRate = 13,
    ResultAudioBadSampleWidth = 14,
    ResultAudioBadDataChunkId = 15,
    ResultAudioBadExtraFormatBytes = 16,
    ResultAudioBadFactChunkId = 17,
    ResultConfigSaveFailed = 18,
    ResultConfigOpenFailed = 19,
    ResultModelSaveFailed = 20,
    ResultModelOpenFailed = 21,
    ResultMemoryLocked = 22,
    ResultControlsNotSet = 23,
};

inline constexpr int ResultCodeCount = 24;

// The message texts of the codes follow this text in code order.
inline constexpr TextId ResultTextBase = TextId::CheckPreFlightPosition;

// The language text shown for a failure code (1..23 -> 314..336).
inline constexpr TextId resultTextId(int code)
{
    return textIdAfter(ResultTextBase, code);
}

// True for a value inside the defined range 0..23.
inline constexpr bool isResultCode(int code)
{
    return code >= 0 && code < ResultCodeCount;
}
