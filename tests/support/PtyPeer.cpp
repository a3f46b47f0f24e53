/*
 * Holds the master end of a pseudo-terminal and keeps the slave's name. readFrames passes the raw
 * bytes one by one to feed, which keeps an unfinished frame in partial_ between calls. answer
 * wraps a packet in a frame and sends it through writeRaw.
 */
#include "support/PtyPeer.h"

#include "platform/Checksum.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

PtyPeer::PtyPeer()
{
    char name[128] = {};
    if (openpty(&master_, &slave_, name, nullptr, nullptr) != 0) {
        master_ = slave_ = -1;
        return;
    }
    // Raw mode stops echo, newline translation and control characters, which would alter binary
    // frames.
    termios raw{};
    tcgetattr(slave_, &raw);
    cfmakeraw(&raw);
    tcsetattr(slave_, TCSANOW, &raw);
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    name_ = name;
}

PtyPeer::~PtyPeer()
{
    if (master_ >= 0) {
        close(master_);
        close(slave_);
    }
}

std::vector<PtyPeer::Frame> PtyPeer::readFrames(int waitMs)
{
    std::vector<Frame> frames;
    for (uint8_t byte : readRaw(waitMs)) {
        feed(byte, frames);
    }
    return frames;
}

PtyPeer::Bytes PtyPeer::readRaw(int waitMs)
{
    Bytes bytes;
    pollfd ready{master_, POLLIN, 0};
    while (poll(&ready, 1, waitMs) > 0 && (ready.revents & POLLIN)) {
        uint8_t buffer[512];
        const ssize_t count = read(master_, buffer, sizeof buffer);
        if (count <= 0) {
            break;
        }
        bytes.insert(bytes.end(), buffer, buffer + count);
        // Only the first poll waits; later ones just drain what is ready.
        waitMs = 0;
    }
    return bytes;
}

// Frame layout: start, kind, length L, ..., CRC over the whole frame = 0.
void PtyPeer::feed(uint8_t byte, std::vector<Frame>& frames)
{
    if (partial_.empty() && byte != 0x3E && byte != 0x3D) {
        return;
    }
    partial_.push_back(byte);
    // The third byte is the length of the whole frame: with 7 there, the frame is complete at its
    // seventh byte.
    if (partial_.size() < 3 || partial_.size() < partial_[2]) {
        return;
    }
    const Bytes frame = std::move(partial_);
    partial_.clear();
    if (crc16Update(frame.data(), frame.size(), 0) != 0) {
        ++crcErrors_;
        return;
    }
    if (frame[0] == 0x3D) {
        // The request belongs to the last frame gathered in this call; without one it is dropped.
        if (!frames.empty()) {
            frames.back().request.assign(frame.begin() + 3, frame.end() - 2);
        }
        return;
    }
    Frame channel{frame, {}};
    const size_t blockEnd = channel.fullBlock() ? 54 : 10;
    // The last 2 bytes are the CRC. With blockEnd 10, a 16-byte frame yields a 5-byte request:
    // frame[3], then bytes 10 to 13.
    if (frame[1] == 0x01 && frame.size() > blockEnd + 2) {
        channel.request.push_back(frame[3]);
        channel.request.insert(channel.request.end(), frame.begin() + blockEnd, frame.end() - 2);
    }
    frames.push_back(channel);
}

void PtyPeer::answer(const Bytes& packet, bool corrupt)
{
    // The 5 added bytes are 3 of header and 2 of CRC: an 8-byte packet gives length 13.
    Bytes frame = {0x3B, 0x01, static_cast<uint8_t>(packet.size() + 5)};
    frame.insert(frame.end(), packet.begin(), packet.end());
    // Flipping one bit is enough to make the CRC wrong; it is sent low byte first.
    const uint16_t crc = crc16Update(frame.data(), frame.size(), 0) ^ (corrupt ? 0x0100 : 0);
    frame.push_back(static_cast<uint8_t>(crc));
    frame.push_back(static_cast<uint8_t>(crc >> 8));
    writeRaw(frame);
}

void PtyPeer::writeRaw(const Bytes& bytes)
{
    if (::write(master_, bytes.data(), bytes.size()) < 0) {
        return;
    }
}
