/*
 * Runs the serial port class against a real pseudo-terminal, with the test holding the peer end.
 * Bytes written to the port are read back at the peer, and bytes from the peer reach the receive
 * ring only when the port is polled. The tests also pin down which names may be opened, what a
 * second open does, and that closing the port and releasing its buffers are separate steps. Some
 * results are visible only as log lines, so a capture has to exist before the call it observes.
 */
#include "devices/bus/UserSerialPort.h"

#include "platform/FirmwareHeap.h"
#include "support/LogCapture.h"
#include "support/PtyPeer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// The port name of the peer as "pts/N".
std::string shortName(const PtyPeer& peer)
{
    // Cuts the five characters of the prefix, so "/dev/pts/3" becomes "pts/3", the form in which
    // the port reports its name.
    return peer.portName().substr(std::string("/dev/").size());
}

class UserSerialPortTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        initFirmwareHeap();
        ASSERT_TRUE(peer.isOpen());
    }
    void TearDown() override { port.reset(); }

    // Polls until `count` bytes wait in rx or a second has passed.
    void pollFor(uint32_t count)
    {
        // The peer read serves only as a pause of up to 10 ms and its result is dropped. The
        // second check skips that pause once enough bytes are there.
        for (int i = 0; i < 100 && port.available() < count; ++i) {
            port.poll();
            if (port.available() < count)
                peer.readRaw(10);
        }
    }

    // Declared before the port, so the port is destroyed first, while its peer still exists.
    PtyPeer peer;
    UserSerialPort port;
};

TEST_F(UserSerialPortTest, WritesAndReadsOverAPseudoTerminal)
{
    ASSERT_TRUE(port.open(peer.portName().c_str(), 115200, 1));
    EXPECT_TRUE(port.isOpened());
    EXPECT_EQ(port.mode(), 1);
    EXPECT_EQ(port.portName(), shortName(peer));

    // The zero, 0xFF and newline show that the line is raw: a terminal in text mode would
    // typically turn the newline into two characters.
    const Bytes out = {'A', 0, 0xFF, '\n', 'z'};
    ASSERT_TRUE(port.write(out.data(), static_cast<uint32_t>(out.size())));
    EXPECT_EQ(peer.readRaw(200), out);

    EXPECT_FALSE(port.poll());
    LogCapture log;
    peer.writeRaw({'h', 'i', 0x01});
    pollFor(3);
    ASSERT_EQ(port.available(), 3u);
    uint8_t in[8] = {};
    EXPECT_EQ(port.read(in, sizeof in), 3u);
    EXPECT_EQ(Bytes(in, in + 3), (Bytes{'h', 'i', 0x01}));
    EXPECT_EQ(port.available(), 0u);
    EXPECT_GE(log.count("Read: hi"), 1);

    // A write of length 0 is refused, and the peer confirms that no byte went out.
    uint8_t none = 0;
    EXPECT_FALSE(port.write(&none, 0));
    EXPECT_TRUE(peer.readRaw(50).empty());
}

TEST_F(UserSerialPortTest, AcceptsListedPortsAndPseudoTerminalsOnly)
{
    const std::string pts = shortName(peer);
    struct Case
    {
        std::string name;
        bool opens;
    };
    const Case cases[] = {
        {peer.portName(), true},
        {pts, true},
        {"pts/../" + pts.substr(4), false},
        {"../tmp/x", false},
        {"/tmp/x", false},
        {"./x", false},
        {"pts/", false},
        {"ttyNONE", false},
        {"/dev/../dev/" + pts, false},
        {"", false},            // the default COM1 is no port here
        {"pts/1234567", false}, // eight characters or more: COM1
    };
    // The reset gives each name a closed port. Without it, a refused name could be judged by the
    // port that an earlier case opened.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        port.reset();
        EXPECT_EQ(port.open(c.name.c_str(), 9600, 1), c.opens);
        EXPECT_EQ(port.isOpened(), c.opens);
        EXPECT_EQ(std::string(port.portName()), c.opens ? pts : "");
    }
}

TEST_F(UserSerialPortTest, SecondOpenChangesTheRateOrSwitchesThePort)
{
    LogCapture log;
    ASSERT_TRUE(port.open(peer.portName().c_str(), 9600, 1));
    EXPECT_EQ(log.count("Set Port: " + shortName(peer)), 1);
    ASSERT_TRUE(port.open(peer.portName().c_str(), 57600, 1));
    EXPECT_EQ(log.count("Setting baudrate: 57600"), 1);
    // The count stays at 1, so the second open of the same port changed the rate without setting
    // the port again.
    EXPECT_EQ(log.count("Set Port: "), 1);

    PtyPeer other;
    ASSERT_TRUE(other.isOpen());
    ASSERT_TRUE(port.open(other.portName().c_str(), 9600, 1));
    EXPECT_EQ(port.portName(), shortName(other));
    EXPECT_EQ(log.count("Set Port: " + shortName(other)), 1);
    const Bytes out = {'x'};
    ASSERT_TRUE(port.write(out.data(), 1));
    EXPECT_EQ(other.readRaw(200), out);
    EXPECT_TRUE(peer.readRaw(50).empty());
}

TEST_F(UserSerialPortTest, FullRingKeepsWhatFitsAndCloseKeepsTheRings)
{
    ASSERT_TRUE(port.open(peer.portName().c_str(), 115200, 1));
    // The burst has to be larger than the ring. The ring then reports one byte less than its size
    // as its full content.
    const Bytes burst(12000, 0x55);
    peer.writeRaw(burst);
    // Polls repeatedly with short pauses, because a terminal can hand over a large burst in
    // several portions.
    for (int i = 0; i < 50; ++i) {
        port.poll();
        peer.readRaw(10);
    }
    EXPECT_EQ(port.available(), UserSerialPort::BufferSize - 1);

    EXPECT_TRUE(port.close());
    EXPECT_FALSE(port.hasPort());
    EXPECT_STREQ(port.portName(), "");
    // After close there is no port and no name, but isOpened stays true because the rings are
    // still allocated. Only release makes it false.
    EXPECT_TRUE(port.isOpened());
    EXPECT_EQ(port.rx().size(), UserSerialPort::BufferSize);
    EXPECT_TRUE(port.close());

    port.release();
    EXPECT_FALSE(port.isOpened());
    EXPECT_EQ(port.rx().size(), 0u);
    uint8_t byte = 1;
    EXPECT_FALSE(port.write(&byte, 1));
}

} // namespace
