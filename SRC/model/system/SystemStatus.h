#pragma once

#include "platform/HostBridge.h"

#include <cstdint>

// The small shared state words through which the firmware talks to the
// (emulated) radio modules and hardware. Config's operations set them; the
// model processing, the screens and the device side read them. In the
// emulator no radio module exists: nothing fills the receiver link values
// and nothing acts on the RF command byte.

// System status word bits.
enum StatusBit : uint16_t
{
    StatusShutdown = 0x0001,
    StatusRangeTest = 0x0002,
    StatusPrimaryModule = 0x0004,
    StatusSecondaryModule = 0x0008,
    StatusStandardSpeedOff = 0x0010, // transmit standard speed is 0
    StatusWirelessMode2 = 0x0040,
    StatusWirelessMode3 = 0x0080,
    StatusPrimaryUnbound = 0x0100,
    StatusSecondaryUnbound = 0x0200,
    StatusPrimaryPairingReset = 0x0400,
    StatusSecondaryPairingReset = 0x0800,
    StatusLinkReset = 0x1000,
    StatusRfPowerMask = 0x6000,
    StatusRadioOff = 0x8000,
};
inline constexpr int StatusRfPowerShift = 13;
static_assert(StatusWordAtStart == 1u << StatusRfPowerShift, "the word starts at RF power 1");

// Output mode byte bits.
enum OutputModeBit : uint8_t
{
    OutputPpmTypeMask = 0x0F,
    OutputBacklightLow = 0x10,
    Output24Channels = 0x20,
};

// RF option byte bits.
enum RfOptionBit : uint8_t
{
    RfOptionLinkA = 0x10,
    Rf900Disabled = 0x20,
    RfOptionLinkB = 0x40,
    Rf900HighPower = 0x80,
};

// RF command byte bits.
enum RfCommandBit : uint8_t
{
    RfCommandBind = 0x01,
    RfCommandBindMask = 0x03,
    RfCommandBindEnded = 0xF0,
};

// RF request codes.
inline constexpr int32_t RfRequestRcSwitchUnbind = 4;
inline constexpr int32_t RfRequestRcSwitchConnect = 8;
inline constexpr int32_t RfRequestFlag = 2;
inline constexpr int32_t RfRequestTries = 5;
inline constexpr uint8_t RfRequestDone = 0x80;

// Packet age of a link that never received anything.
inline constexpr int32_t LinkAgeNever = 0x7FFFFFFF;

struct ReceiverLink
{
    uint8_t primaryPaired = 0;
    uint8_t secondaryPaired = 0;
    uint8_t rx900Paired = 0;
    // Receiver values (voltages and link qualities of receivers 1 and 2).
    int16_t receiverValues[4] = {};
    uint8_t antennaSignal[4] = {}; // 0..31
    int32_t rcSwitchValues[2] = {};
    // Recorded voltage extremes (1/100 V) of receivers 1 and 2: lowest,
    // highest; cleared by Config::clearReceiverValues.
    int16_t voltageExtremes[2][2] = {};
    // The 900 MHz receiver: antenna signals 0..31, voltage and link quality.
    uint8_t rx900Signal[2] = {};
    int16_t rx900Voltage = 0;
    uint8_t rx900Quality = 0;
    // The two 16-character lines of the terminal box of receivers 1 and 2,
    // in the device character set.
    char terminalLines[2][2][17] = {};
    // Milliseconds since the last packet of each link.
    int32_t primaryAge = LinkAgeNever;
    int32_t secondaryAge = LinkAgeNever;
    int32_t rx900Age = LinkAgeNever;
};

// Receivers the RF modules report (ids 0 = none) for the receiver check;
// nothing fills them in the emulator.
struct ReceiverReport
{
    int32_t primaryId = 0;
    int32_t secondaryId = 0;
    int32_t rx900Id = 0;
    int32_t rcSwitchId = 0;
    uint8_t rcSwitchMode = 0;
    uint8_t isNew = 0; // a report arrived since the last check
};

struct RfRequest
{
    int32_t code = 0;
    int32_t triesLeft = 0;
    uint8_t done = 0;
};

struct AudioLevels
{
    uint8_t beep = 100;
    uint8_t voice = 100;
    uint8_t playback = 100;
    uint8_t mute = 0;
};

// Channels received over the trainer links.
struct TrainerInput
{
    static constexpr int PpmChannels = 8;
    static constexpr int StudentChannels = 32;
    static constexpr uint16_t PpmFrameStale = 49;     // frames
    static constexpr int32_t StudentLinkStale = 1999; // ms

    int16_t ppm[PpmChannels] = {};
    uint16_t ppmFrameAge = UINT16_MAX;
    int16_t student[StudentChannels] = {}; // the 64-byte student channel buffer
    int32_t studentAge = LinkAgeNever;
    // Packets counted since the link statistics last took them; the
    // emulated radio receives none.
    uint16_t studentPacketCount = 0;
    uint16_t ppmFrameCount = 0;
};

struct SystemState
{
    uint8_t outputMode = 0;
    uint8_t rfOptions = 0;
    uint8_t rfCommand = 0;
    RfRequest rfRequest;
    ReceiverLink link;
    ReceiverReport receiverReport;
    AudioLevels audio;
    uint8_t disabledRfModules = 0;
    TrainerInput trainer;
    // RC switch report of the RF module: bit 0 on, bit 7 acknowledged.
    uint8_t rcSwitchStatus = 0;
    // A USB host is connected (hardware status; nothing sets it here).
    uint8_t usbConnected = 0;
};

// The one set of shared state words (firmware thread; no locks).
SystemState& systemState();

// The status word crosses to the desktop thread: statusWordBits(),
// setStatusWordBits() and replaceStatusWordBits() in platform/HostBridge.h.

// The pending RF request: false when no tries are left; else gives its code
// and, with consume set, uses up one try.
bool rfRequestPending(int32_t* code, bool consume);
// Channel 0..7 of the PPM input frame; 0 for other channels or a stale frame.
int32_t ppmInputValue(int channel);
// In wireless mode 4 the PPM input; otherwise student channel 0..31, 0 when
// that link is stale.
int32_t trainerChannelValue(int channel);
// Signal value 0..31 mapped to 0..9 bars.
int signalLevel(int signal);
