#pragma once

#include <cstdint>

// Telemetry packets from the device bus and the model's hooks into the
// device world. The Model's operations parseTelemetryPacket,
// forwardDeviceTelemetry, registerReceivers and deviceNameIndex are
// implemented in TelemetryPackets.cpp.

// Packet kinds (byte 0 of a packet handed to Model::parseTelemetryPacket).
inline constexpr uint8_t TelemetryPacketFromBus = 2;

// The decoder of the device telemetry stream. The device bus installs the
// real decoder; until then process() only reports success.
class DeviceTelemetryDecoder
{
public:
    virtual ~DeviceTelemetryDecoder() = default;
    // Decodes one device-telemetry packet (a length below 7 only advances
    // the silence timing): 0, or a result code.
    virtual int process(const uint8_t* packet, uint8_t length, uint16_t elapsedMs);
};

// Installs the decoder (null: the default). It must outlive its use.
void setDeviceTelemetryDecoder(DeviceTelemetryDecoder* decoder);
DeviceTelemetryDecoder& deviceTelemetryDecoder();

// The simulated sensor that Model::forwardDeviceTelemetry mixes into the
// stream: packet A on every 50th call, packet B 25 calls later, each handed
// over with this length (zero-filled behind its bytes).
inline constexpr uint8_t SimulatedPacketLength = 25;
inline constexpr int SimulatedPacketPeriod = 50;
