/*
 * Moves bytes through a circular heap buffer by advancing two positions that wrap at the size.
 * Reads and writes first ask for the byte count or the room, which also brings stray positions
 * back into range before they index the storage. Without storage both answers are 0, so nothing is
 * copied.
 */
#include "platform/RingBuffer.h"

#include "platform/FirmwareHeap.h"

#include <algorithm>
#include <cstring>

RingBuffer::~RingBuffer()
{
    release();
}

int RingBuffer::init(uint32_t size)
{
    release();
    reset();
    if (size < 2) {
        return 0;
    }
    auto* storage = static_cast<uint8_t*>(heapMalloc(size, firmwarePool()));
    if (storage == nullptr) {
        return 0;
    }
    storage_ = storage;
    size_ = size;
    flags_ = FlagInitialised | FlagOwnsStorage;
    lineEnd_ = DefaultLineEnd;
    return 1;
}

void RingBuffer::release()
{
    // The flag guards the free, so a second release or one before init frees nothing.
    if ((flags_ & FlagOwnsStorage) != 0) {
        heapFree(storage_, firmwarePool());
    }
    storage_ = nullptr;
    flags_ = 0;
    size_ = 0;
}

void RingBuffer::reset()
{
    writePosition_ = 0;
    readPosition_ = 0;
}

void RingBuffer::clampPositions()
{
    if (writePosition_ >= size_) {
        writePosition_ = 0;
    }
    if (readPosition_ >= size_) {
        readPosition_ = 0;
    }
}

uint32_t RingBuffer::available()
{
    if (size_ == 0 || storage_ == nullptr) {
        return 0;
    }
    clampPositions();
    // Adding the size first keeps the unsigned difference from wrapping: size 8, write 2, read 6
    // gives (8 + 2 - 6) % 8 = 4.
    return (size_ + writePosition_ - readPosition_) % size_;
}

uint32_t RingBuffer::freeSpace()
{
    if (size_ == 0 || storage_ == nullptr) {
        return 0;
    }
    return size_ - 1 - available();
}

uint32_t RingBuffer::write(const uint8_t* bytes, uint32_t count)
{
    const uint32_t stored = bytes == nullptr ? 0 : std::min(count, freeSpace());
    if (stored == 0) {
        return 0;
    }
    // The run up to the storage end goes first, the rest to the front; without a wrap the second
    // copy has length 0.
    const uint32_t firstPart = std::min(stored, size_ - writePosition_);
    std::memcpy(storage_ + writePosition_, bytes, firstPart);
    std::memcpy(storage_, bytes + firstPart, stored - firstPart);
    writePosition_ = (writePosition_ + stored) % size_;
    return stored;
}

uint32_t RingBuffer::read(uint8_t* destination, uint32_t count)
{
    const uint32_t taken = destination == nullptr ? 0 : std::min(count, available());
    if (taken == 0) {
        return 0;
    }
    const uint32_t firstPart = std::min(taken, size_ - readPosition_);
    std::memcpy(destination, storage_ + readPosition_, firstPart);
    std::memcpy(destination + firstPart, storage_, taken - firstPart);
    readPosition_ = (readPosition_ + taken) % size_;
    return taken;
}
