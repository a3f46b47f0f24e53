#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A device on the other end of a pseudo-terminal pair: the emulator opens
// the terminal's name as its serial port, the peer reads the master side
// byte by byte, checks each frame's CRC-16 and writes answer frames.
class PtyPeer
{
public:
    using Bytes = std::vector<uint8_t>;

    // One frame the emulator wrote, split as a device sees it.
    struct Frame
    {
        Bytes bytes;
        uint8_t kind() const { return bytes[1]; }
        uint8_t sequence() const { return bytes[3]; }
        // The request packet the frame carries (empty when none): embedded
        // after a full or short channel block, or in a request frame.
        Bytes request;
        bool fullBlock() const { return bytes[5] == 0x30; }
        uint16_t channel(int i) const { return bytes[6 + 2 * i] | bytes[7 + 2 * i] << 8; }
    };

    PtyPeer();
    ~PtyPeer();
    PtyPeer(const PtyPeer&) = delete;
    PtyPeer& operator=(const PtyPeer&) = delete;

    bool isOpen() const { return master_ >= 0; }
    const std::string& portName() const { return name_; }

    // Reads what arrived within the wait and returns the complete channel
    // frames (a request frame joins the channel frame before it). Frames
    // failing their CRC are counted, not returned.
    std::vector<Frame> readFrames(int waitMs = 20);
    int crcErrors() const { return crcErrors_; }
    // Every byte that arrived within the wait, as it came.
    Bytes readRaw(int waitMs = 20);

    // Writes an answer frame (start 0x3B, kind 1) carrying the packet;
    // `corrupt` flips one bit of its CRC.
    void answer(const Bytes& packet, bool corrupt = false);
    void writeRaw(const Bytes& bytes);

private:
    void feed(uint8_t byte, std::vector<Frame>& frames);

    int master_ = -1;
    int slave_ = -1;
    std::string name_;
    Bytes partial_;
    int crcErrors_ = 0;
};
