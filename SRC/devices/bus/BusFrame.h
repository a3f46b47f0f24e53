#pragma once

#include <cstdint>

// Frames of the serial device bus. A frame is: start byte, kind byte, header
// (the frame length, and one more byte for kind 2), data, CRC-16 over every
// byte before it, low byte first. The emulator sends one ChannelFrame per
// tick (with at most one request packet); devices answer with AnswerFrames.
namespace BusFrame {

constexpr uint8_t ChannelStart = 0x3E;
constexpr uint8_t RequestStart = 0x3D;
constexpr uint8_t AnswerStart = 0x3B;
constexpr uint8_t AnswerStartAlt = 0x3C;
constexpr uint8_t ChannelMarker = 0x31;
constexpr int ChannelCount = 24;
constexpr uint16_t ChannelCentre = 12000;
constexpr int FullBlockSize = 1 + 2 * ChannelCount; // 0x30 and 24 values
constexpr int ShortBlockSize = 5;                   // 0x04 and two centre values
constexpr int MinFrameSize = 8;
// A full channel frame followed by a request frame of a 30-byte packet.
constexpr int MaxOutputSize = 91;

// Channel value of a game-controller axis (-32768..32767): 12000 +
// axis * 4000 / 32767, truncated toward zero.
uint16_t channelValue(int16_t axis);

// Writes the channel block at `offset` and returns the new end: the full
// block with the axes in ascending order (channels past `axisCount` carry
// the centre value) when a controller is active, else the short block.
int appendChannelBlock(uint8_t* buffer, int offset, bool controllerActive, const int16_t* axes,
                       int axisCount);

// Builds one tick's output into `buffer` (MaxOutputSize bytes) and returns
// its length. A discovery or telemetry-poll packet travels in a RequestFrame
// after a kind-3 ChannelFrame; any other packet is embedded in a kind-1
// ChannelFrame after its sequence byte; without a packet (length 0) a plain
// kind-1 ChannelFrame. `block` is the channel block (appendChannelBlock).
// Packets longer than 30 bytes are not sent.
int buildOutput(uint8_t* buffer, const uint8_t* packet, uint8_t packetLength, const uint8_t* block,
                int blockSize);

// Appends the CRC of buffer[0..length) at buffer[length] and returns the
// length with the CRC.
int appendCrc(uint8_t* buffer, int length);

} // namespace BusFrame

// The receive side of the bus: fed one byte at a time, it finds frames,
// checks their CRC and hands out the packet of each good AnswerFrame. Its
// state survives between calls, so a frame may arrive over several ticks.
class FrameReceiver
{
public:
    enum RxState : uint8_t
    {
        RX_IDLE = 0,
        RX_ANSWER_KIND = 1,
        RX_ANSWER_HEADER = 2,
        RX_ANSWER_DATA = 3,
        RX_FRAME_KIND = 10,
        RX_FRAME_HEADER = 11,
        RX_FRAME_DATA = 12,
    };
    enum Result : uint8_t
    {
        Incomplete, // nothing finished with this byte
        Answer,     // a good AnswerFrame: packet() and packetLength()
        OtherFrame, // a good frame of another sender, not used
        CrcError,   // a frame failed its CRC: frame() and frameLength()
    };

    Result feed(uint8_t byte);

    RxState state() const { return state_; }
    // The answer packet: the bytes after the start, kind and length bytes
    // and before the CRC.
    const uint8_t* packet() const { return buffer_ + 3; }
    int packetLength() const { return length_ - 5; }
    const uint8_t* frame() const { return buffer_; }
    int frameLength() const { return length_; }

private:
    Result finishFrame();

    RxState state_ = RX_IDLE;
    uint8_t buffer_[256] = {};
    uint16_t length_ = 0;
    uint16_t remaining_ = 0;
    uint16_t headerCount_ = 0;
    uint16_t headerIndex_ = 0;
};
