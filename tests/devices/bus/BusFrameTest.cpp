/*
 * Checks the byte layout of outgoing bus frames and the decoding of incoming ones. Outgoing tests
 * go through output, which builds a channel block first and then joins it with an optional request
 * packet. Incoming tests mostly build a frame with frameOf and push it through feedAll, which
 * hands a FrameReceiver one byte at a time and collects every result except Incomplete. A receiver
 * keeps its state between calls, so a test may split one frame over several of them.
 */
#include "devices/bus/BusFrame.h"

#include "platform/Checksum.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

Bytes output(const Bytes& packet, bool controller = false, const std::vector<int16_t>& axes = {})
{
    uint8_t block[BusFrame::FullBlockSize];
    const int blockSize = BusFrame::appendChannelBlock(block, 0, controller, axes.data(),
                                                       static_cast<int>(axes.size()));
    uint8_t buffer[BusFrame::MaxOutputSize];
    const int length = BusFrame::buildOutput(buffer, packet.data(),
                                             static_cast<uint8_t>(packet.size()), block, blockSize);
    return Bytes(buffer, buffer + length);
}

// The length byte counts the whole frame, that is three header bytes, the body and two CRC bytes,
// so a 3-byte body gives 8. The CRC covers everything before it and is appended low byte first.
Bytes frameOf(uint8_t start, uint8_t kind, const Bytes& body)
{
    Bytes frame = {start, kind, static_cast<uint8_t>(body.size() + 5)};
    frame.insert(frame.end(), body.begin(), body.end());
    const uint16_t crc = crc16Update(frame.data(), frame.size(), 0);
    frame.push_back(static_cast<uint8_t>(crc));
    frame.push_back(static_cast<uint8_t>(crc >> 8));
    return frame;
}

TEST(BusFrameTest, PlainChannelFrameWithoutControllerOrRequest)
{
    EXPECT_EQ(output({}),
              (Bytes{0x3E, 0x01, 0x0C, 0x00, 0x31, 0x04, 0xE0, 0x2E, 0xE0, 0x2E, 0x27, 0xE1}));
}

TEST(BusFrameTest, DiscoveryTravelsInARequestFrameAfterTheChannelFrame)
{
    EXPECT_EQ(output({0x05, 0x40, 0x00}),
              (Bytes{0x3E, 0x03, 0x0C, 0x00, 0x31, 0x04, 0xE0, 0x2E, 0xE0, 0x2E,
                     0xDD, 0x7A, 0x3D, 0x01, 0x08, 0x05, 0x40, 0x00, 0x48, 0x63}));
}

TEST(BusFrameTest, OtherRequestsAreEmbeddedAfterTheirSequence)
{
    const Bytes packet = {0x07, 'W', 7, 1, 2, 3, 4, 0x10, 0x00, 0x02};
    const Bytes frame = output(packet);
    // The plain frame has 12 bytes, and the packet adds all but its sequence byte, which takes the
    // place of the zero at index 3: 12 + 10 - 1 = 21.
    ASSERT_EQ(frame.size(), 12u + packet.size() - 1);
    EXPECT_EQ(frame[1], 0x01);
    EXPECT_EQ(frame[2], frame.size());
    EXPECT_EQ(frame[3], 0x07);
    EXPECT_EQ(Bytes(frame.begin() + 10, frame.end() - 2), Bytes(packet.begin() + 1, packet.end()));
    // Running the CRC on over a frame's own CRC, low byte first, leaves 0, so no stored value is
    // needed here.
    EXPECT_EQ(crc16Update(frame.data(), frame.size(), 0), 0);
}

TEST(BusFrameTest, ControllerAxesFillTheFullBlockAndRestAtTheCentre)
{
    const Bytes frame = output({}, true, {0, -32768, 32767, -9, 100, 0});
    ASSERT_EQ(frame.size(), 56u);
    EXPECT_EQ(frame[2], 0x38);
    EXPECT_EQ(frame[5], 0x30);
    auto channel = [&](int i) { return frame[6 + 2 * i] | frame[7 + 2 * i] << 8; };
    // Full deflection is 4000 steps either side of 12000, to the nearest step: 100 * 4000 / 32768
    // is 12.2 and gives 12012, while 32767 comes to 3999.9 and gives 16000.
    EXPECT_EQ(channel(0), 12000);
    EXPECT_EQ(channel(1), 8000);
    EXPECT_EQ(channel(2), 16000);
    EXPECT_EQ(channel(3), 11999);
    EXPECT_EQ(channel(4), 12012);
    for (int i = 6; i < BusFrame::ChannelCount; ++i) {
        EXPECT_EQ(channel(i), 12000) << i;
    }
}

TEST(BusFrameTest, FullFrameWithTheLongestRequestFitsTheOutputBuffer)
{
    Bytes packet(30, 0x11);
    packet[1] = ':';
    // Equality rather than an upper limit ties the constant to the full block plus a 30-byte
    // packet, so a change to either size has to change MaxOutputSize too.
    EXPECT_EQ(output(packet, true).size(), static_cast<size_t>(BusFrame::MaxOutputSize));
}

struct FeedResult
{
    std::vector<FrameReceiver::Result> results;
    Bytes packet;
};

FeedResult feedAll(FrameReceiver& receiver, const Bytes& bytes)
{
    FeedResult out;
    for (uint8_t byte : bytes) {
        const FrameReceiver::Result result = receiver.feed(byte);
        if (result != FrameReceiver::Incomplete) {
            out.results.push_back(result);
        }
        // The packet is copied as soon as the answer is complete, so bytes fed later cannot alter
        // it. With several answers the last one wins.
        if (result == FrameReceiver::Answer) {
            out.packet.assign(receiver.packet(), receiver.packet() + receiver.packetLength());
        }
    }
    return out;
}

TEST(FrameReceiverTest, AnswerFrameSplitAcrossCallsGivesItsPacketOnce)
{
    const Bytes frame = frameOf(0x3B, 0x01, {0x05, '@', 0x00});
    FrameReceiver receiver;
    EXPECT_TRUE(feedAll(receiver, Bytes(frame.begin(), frame.begin() + 4)).results.empty());
    const FeedResult rest = feedAll(receiver, Bytes(frame.begin() + 4, frame.end()));
    ASSERT_EQ(rest.results, std::vector{FrameReceiver::Answer});
    EXPECT_EQ(rest.packet, (Bytes{0x05, '@', 0x00}));
    EXPECT_EQ(receiver.state(), FrameReceiver::RX_IDLE);
}

TEST(FrameReceiverTest, KindTwoPacketStartsWithTheSecondHeaderByte)
{
    // 3C 02 L h d... : the second header byte opens the packet.
    const Bytes frame = frameOf(0x3C, 0x02, {0x00, 'j', 0x01, 0x42});
    FrameReceiver receiver;
    const FeedResult result = feedAll(receiver, frame);
    ASSERT_EQ(result.results, std::vector{FrameReceiver::Answer});
    EXPECT_EQ(result.packet, (Bytes{0x00, 'j', 0x01, 0x42}));
}

TEST(FrameReceiverTest, AnyFlippedBitIsACrcError)
{
    const Bytes good = frameOf(0x3B, 0x01, {0x05, '@', 0x00, 0x01});
    // Starts behind the header, because a changed start, kind or length byte would move the
    // frame's limits instead of failing its CRC. The last two rounds damage the CRC bytes
    // themselves.
    for (size_t i = 3; i < good.size(); ++i) {
        Bytes bad = good;
        bad[i] ^= 0x10;
        FrameReceiver receiver;
        EXPECT_EQ(feedAll(receiver, bad).results, std::vector{FrameReceiver::CrcError}) << i;
    }
}

TEST(FrameReceiverTest, OwnFramesAreCheckedButNotUsedAndNoiseIsSkipped)
{
    Bytes line = {0x00, 0x99, 0x3E, 0x07}; // noise, then a channel start with a bad kind
    const Bytes channel = output({});
    line.insert(line.end(), channel.begin(), channel.end());
    // The smallest answer used here has 8 bytes, a 3-byte packet plus 5. A shorter length is
    // dropped without any result, and the receiver must still catch the start byte that follows.
    line.insert(line.end(), {0x3B, 0x01, 0x05}); // a length of 7 or less
    const Bytes answer = frameOf(0x3B, 0x01, {0x01, 'e', 0x01, 0x02});
    line.insert(line.end(), answer.begin(), answer.end());
    FrameReceiver receiver;
    const FeedResult result = feedAll(receiver, line);
    EXPECT_EQ(result.results, (std::vector{FrameReceiver::OtherFrame, FrameReceiver::Answer}));
    EXPECT_EQ(result.packet, (Bytes{0x01, 'e', 0x01, 0x02}));
}

} // namespace
