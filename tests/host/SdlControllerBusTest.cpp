#include "DeviceBusHostTest.h"
#include "VirtualController.h"

#include "host/SdlGameController.h"
#include "support/PtyPeer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>

namespace {

constexpr int AxisCount = 6;
constexpr int ChannelCount = 24;
constexpr uint16_t Centre = 12000;

using AxisValues = std::array<int16_t, AxisCount>;
using Channels = std::array<uint16_t, ChannelCount>;

// The link driver on a pseudo-terminal, reading the game controller through
// SDL, with an SDL virtual controller attached.
class SdlControllerBusTest : public DeviceBusHostTest
{
protected:
    void SetUp() override
    {
        DeviceBusHostTest::SetUp();
        setGameControllerFactory(SdlGameController::create);
    }
    void TearDown() override
    {
        link.reset();
        setGameControllerFactory(nullptr);
        DeviceBusHostTest::TearDown();
    }

    void moveAxes(const AxisValues& values)
    {
        for (int axis = 0; axis < AxisCount; ++axis)
            pad.setAxis(axis, values[axis]);
    }

    // Ticks until the peer receives a full channel block carrying `wanted`,
    // at most 20 ticks; returns the last full block received.
    std::optional<Channels> channelsReaching(const Channels& wanted)
    {
        std::optional<Channels> last;
        for (int tick = 0; tick < 20 && last != wanted; ++tick) {
            link->tick(20);
            for (const PtyPeer::Frame& frame : peer.readFrames(20)) {
                if (!frame.fullBlock())
                    continue;
                last.emplace();
                for (int i = 0; i < ChannelCount; ++i)
                    (*last)[i] = frame.channel(i);
            }
        }
        return last;
    }

    static Channels expected(const std::array<uint16_t, AxisCount>& mapped)
    {
        Channels channels;
        channels.fill(Centre);
        std::copy(mapped.begin(), mapped.end(), channels.begin());
        return channels;
    }

    VirtualController pad{AxisCount, 2, 1};
    PtyPeer peer;
};

TEST_F(SdlControllerBusTest, VirtualAxesTravelInTheChannelFrame)
{
    ASSERT_TRUE(pad.ok()) << SDL_GetError();
    ASSERT_TRUE(peer.isOpen());
    moveAxes({-32768, -20000, -1, 0, 16384, 32767});
    link = std::make_unique<DeviceSimulate>();
    link->setPort(QString::fromStdString(peer.portName()));

    // Each channel is 12000 + trunc(axis * 4000 / 32767); the channels past
    // the controller's six axes stay at the centre.
    const Channels first = expected({8000, 9559, 12000, 12000, 14000, 16000});
    EXPECT_EQ(channelsReaching(first), first);

    moveAxes({32767, 9, 1, -16384, -8191, 5000});
    const Channels moved = expected({16000, 12001, 12000, 10000, 11001, 12610});
    EXPECT_EQ(channelsReaching(moved), moved);
    EXPECT_EQ(peer.crcErrors(), 0);
}

} // namespace
