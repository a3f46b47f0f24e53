/*
 * Turns one tick's channel values and at most one request packet into bus bytes, and finds frames
 * in the bytes that come back. For sending, the block made by appendChannelBlock goes to
 * buildOutput, which adds header, packet and CRC. FrameReceiver collects a frame byte by byte in
 * its buffer and checks it with the same CRC routine.
 */
#include "devices/bus/BusFrame.h"

#include "devices/registry/DeviceRegistry.h"
#include "platform/Checksum.h"
#include "platform/LittleEndian.h"

#include <cstring>

namespace BusFrame {

namespace {

constexpr uint8_t KindPlain = 0x01;
constexpr uint8_t KindRequestFollows = 0x03;
constexpr uint8_t FullBlockMarker = 0x30;
constexpr uint8_t ShortBlockMarker = 0x04;
constexpr int ChannelHeaderSize = 5; // start, kind, length, sequence, marker
constexpr int RequestHeaderSize = 3; // start, kind, length
constexpr int CrcSize = 2;

bool travelsInRequestFrame(uint8_t type)
{
    return type == PKT_DEVICE_INFO || type == PKT_TELEMETRY_POLL;
}

} // namespace

uint16_t channelValue(int16_t axis)
{
    // The product is an int, so it does not overflow 16 bits. Full deflection gives 8000 and
    // 16000: -32768 * 4000 / 32767 truncates to -4000.
    return static_cast<uint16_t>(ChannelCentre + axis * 4000 / 32767);
}

int appendChannelBlock(uint8_t* buffer, int offset, bool controllerActive, const int16_t* axes,
                       int axisCount)
{
    if (!controllerActive) {
        buffer[offset++] = ShortBlockMarker;
        writeLe16(buffer + offset, ChannelCentre);
        writeLe16(buffer + offset + 2, ChannelCentre);
        return offset + 4;
    }
    buffer[offset++] = FullBlockMarker;
    for (int i = 0; i < ChannelCount; ++i) {
        writeLe16(buffer + offset, i < axisCount ? channelValue(axes[i]) : ChannelCentre);
        offset += 2;
    }
    return offset;
}

int appendCrc(uint8_t* buffer, int length)
{
    writeLe16(buffer + length, crc16Update(buffer, static_cast<std::size_t>(length), 0));
    return length + CrcSize;
}

int buildOutput(uint8_t* buffer, const uint8_t* packet, uint8_t packetLength, const uint8_t* block,
                int blockSize)
{
    if (packetLength > RequestSlot::PacketSize) {
        // The packet is dropped but the channel frame still goes out. The limit also keeps the
        // output within MaxOutputSize: 5 + 49 + 2 bytes, then 3 + 30 + 2, make 91.
        packetLength = 0;
    }
    const bool separate = packetLength > 1 && travelsInRequestFrame(packet[1]);
    buffer[0] = ChannelStart;
    buffer[1] = separate ? KindRequestFollows : KindPlain;
    buffer[3] = packetLength > 0 && !separate ? packet[0] : 0;
    buffer[4] = ChannelMarker;
    std::memcpy(buffer + ChannelHeaderSize, block, static_cast<std::size_t>(blockSize));
    int length = ChannelHeaderSize + blockSize;
    // The sequence byte already stands in buffer[3], so the copy starts at the packet's second
    // byte.
    if (packetLength > 1 && !separate) {
        std::memcpy(buffer + length, packet + 1, packetLength - 1u);
        length += packetLength - 1;
    }
    // The length counts the CRC before it is appended, because the CRC covers this byte too. A
    // full block without a packet gives 5 + 49 + 2 = 56.
    buffer[2] = static_cast<uint8_t>(length + CrcSize);
    length = appendCrc(buffer, length);
    if (!separate) {
        return length;
    }
    uint8_t* request = buffer + length;
    request[0] = RequestStart;
    request[1] = KindPlain;
    request[2] = static_cast<uint8_t>(packetLength + RequestHeaderSize + CrcSize);
    std::memcpy(request + RequestHeaderSize, packet, packetLength);
    // The second CRC starts at the request's own start byte, and appendCrc returns a length
    // relative to it, hence the sum.
    return length + appendCrc(request, RequestHeaderSize + packetLength);
}

} // namespace BusFrame

FrameReceiver::Result FrameReceiver::feed(uint8_t byte)
{
    switch (state_) {
    case RX_IDLE:
        if (byte == BusFrame::AnswerStart || byte == BusFrame::AnswerStartAlt ||
            byte == BusFrame::RequestStart || byte == BusFrame::ChannelStart) {
            const bool answer = byte == BusFrame::AnswerStart || byte == BusFrame::AnswerStartAlt;
            buffer_[0] = byte;
            length_ = 1;
            remaining_ = 0;
            state_ = answer ? RX_ANSWER_KIND : RX_FRAME_KIND;
        }
        return Incomplete;
    case RX_ANSWER_KIND:
    case RX_FRAME_KIND:
        buffer_[length_++] = byte;
        // A bad kind byte drops the frame; that byte is not tried as a start byte itself.
        if (byte == 0 || byte > 3) {
            state_ = RX_IDLE;
            return Incomplete;
        }
        headerCount_ = byte == 3 ? 1 : byte;
        headerIndex_ = 0;
        remaining_ = 0;
        state_ = state_ == RX_ANSWER_KIND ? RX_ANSWER_HEADER : RX_FRAME_HEADER;
        return Incomplete;
    case RX_ANSWER_HEADER:
    case RX_FRAME_HEADER:
        buffer_[length_++] = byte;
        if (headerIndex_ == 0) {
            remaining_ = byte;
        }
        if (++headerIndex_ < headerCount_) {
            return Incomplete;
        }
        if (remaining_ < BusFrame::MinFrameSize) {
            remaining_ = 0;
            state_ = RX_IDLE;
            return Incomplete;
        }
        // What is left is data plus CRC: length 8 gives 5 bytes for kind 1 and 4 for kind 2. The
        // minimum size keeps this above zero, so the countdown cannot wrap, and a one-byte length
        // cannot overrun the 256-byte buffer.
        remaining_ = static_cast<uint16_t>(remaining_ - 2 - headerCount_);
        state_ = state_ == RX_ANSWER_HEADER ? RX_ANSWER_DATA : RX_FRAME_DATA;
        return Incomplete;
    case RX_ANSWER_DATA:
    case RX_FRAME_DATA:
        buffer_[length_++] = byte;
        if (--remaining_ > 0) {
            return Incomplete;
        }
        return finishFrame();
    }
    state_ = RX_IDLE;
    return Incomplete;
}

FrameReceiver::Result FrameReceiver::finishFrame()
{
    // Must be read before the state goes back to idle.
    const bool answer = state_ == RX_ANSWER_DATA;
    state_ = RX_IDLE;
    // Running the CRC over the frame including its own CRC bytes leaves 0 when they match.
    if (crc16Update(buffer_, length_, 0) != 0) {
        return CrcError;
    }
    return answer ? Answer : OtherFrame;
}
