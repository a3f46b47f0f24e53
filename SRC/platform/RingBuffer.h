#pragma once

#include <cstdint>

// Fixed-size byte queue with its storage in the firmware heap. One byte of
// the storage always stays free, so a ring of size n holds at most n - 1
// bytes. A ring without storage (size 0) is always empty and full.
// Used on the firmware thread only; there is no lock.
class RingBuffer
{
public:
    enum Flag : uint8_t
    {
        FlagInitialised = 0x01,
        FlagOwnsStorage = 0x02,
    };

    static constexpr uint8_t DefaultLineEnd = 10;

    RingBuffer() = default;
    ~RingBuffer();
    RingBuffer(const RingBuffer&) = delete;
    RingBuffer& operator=(const RingBuffer&) = delete;

    // Takes `size` bytes (at least 2) from the firmware heap and empties the
    // ring; storage the ring owned before is freed first. Returns 1 on
    // success, 0 when the size is too small or the heap has no such block
    // (the ring is then without storage).
    int init(uint32_t size);
    // Frees owned storage; the ring is left without storage.
    void release();
    // Empties the ring.
    void reset();

    // Bytes waiting to be read.
    uint32_t available();
    // Room left for writing.
    uint32_t freeSpace();
    // Stores min(count, freeSpace()) bytes, the first ones of `bytes`, and
    // returns how many; the rest is dropped.
    uint32_t write(const uint8_t* bytes, uint32_t count);
    // Takes min(count, available()) bytes in order and returns how many.
    uint32_t read(uint8_t* destination, uint32_t count);

    uint32_t size() const { return size_; }
    uint8_t flags() const { return flags_; }
    uint8_t lineEnd() const { return lineEnd_; }

private:
    // Positions at or beyond the size count as 0 and are reset here.
    void clampPositions();

    uint32_t size_ = 0;
    uint32_t writePosition_ = 0;
    uint32_t readPosition_ = 0;
    uint8_t* storage_ = nullptr;
    uint8_t flags_ = 0;
    uint8_t lineEnd_ = 0;
};
