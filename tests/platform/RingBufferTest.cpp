/*
 * Exercises a byte ring whose storage comes from the firmware heap. A ring is built without
 * storage, gets it from init(), and gives it back with release(); in between, write() and read()
 * return how many bytes they really moved, which may be fewer than asked. The fixture resets the
 * heap before each test, so heap use can be compared within a test without leftovers from the one
 * before.
 */
#include "platform/RingBuffer.h"

#include "platform/FirmwareHeap.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace {

class RingBufferTest : public ::testing::Test
{
protected:
    void SetUp() override { resetFirmwareHeapForTests(); }
};

TEST_F(RingBufferTest, ConstructedWithoutStorage)
{
    // Before init() the ring has no storage, so both transfers must return 0 and must not touch
    // memory.
    RingBuffer ring;
    std::array<uint8_t, 4> bytes{1, 2, 3, 4};
    EXPECT_EQ(ring.size(), 0u);
    EXPECT_EQ(ring.flags(), 0);
    EXPECT_EQ(ring.available(), 0u);
    EXPECT_EQ(ring.read(bytes.data(), 4), 0u);
    EXPECT_EQ(ring.write(bytes.data(), 4), 0u);
}

TEST_F(RingBufferTest, InitTakesHeapStorageAndReleaseGivesItBack)
{
    // Taken before the first init(), so the comparison at the end covers both allocations.
    const uint64_t usedBefore = heapUsedSize(firmwarePool());
    RingBuffer ring;
    ASSERT_EQ(ring.init(10000), 1);
    EXPECT_EQ(ring.size(), 10000u);
    EXPECT_EQ(ring.flags(), RingBuffer::FlagInitialised | RingBuffer::FlagOwnsStorage);
    EXPECT_EQ(ring.lineEnd(), 10);
    EXPECT_GT(heapUsedSize(firmwarePool()), usedBefore);

    // init() on a ring that already has storage must free the old block itself. Otherwise the
    // 10000 bytes would still count as used after release().
    ASSERT_EQ(ring.init(500), 1); // the first storage is not leaked
    ring.release();
    EXPECT_EQ(ring.size(), 0u);
    EXPECT_EQ(ring.flags(), 0);
    EXPECT_EQ(heapUsedSize(firmwarePool()), usedBefore);
}

TEST_F(RingBufferTest, FullRingKeepsOneByteFree)
{
    RingBuffer ring;
    ASSERT_EQ(ring.init(8), 1);
    const std::array<uint8_t, 10> bytes{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    // One byte of the storage stays unused, so a ring of 8 takes 7 of the 10 bytes offered and
    // drops the rest; the caller learns this only from the return value.
    EXPECT_EQ(ring.write(bytes.data(), 10), 7u);
    EXPECT_EQ(ring.available(), 7u);
    EXPECT_EQ(ring.freeSpace(), 0u);
    EXPECT_EQ(ring.write(bytes.data(), 1), 0u);

    std::array<uint8_t, 10> out{};
    EXPECT_EQ(ring.read(out.data(), 10), 7u);
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(out[i], i);
    }
}

TEST_F(RingBufferTest, WriteAndReadWrapAroundTheEnd)
{
    RingBuffer ring;
    ASSERT_EQ(ring.init(8), 1);
    const std::array<uint8_t, 6> bytes{10, 11, 12, 13, 14, 15};
    std::array<uint8_t, 10> out{};
    // Moving 5 bytes in and out empties the ring but leaves its positions at 5. The next 6 bytes
    // then take places 5, 6 and 7 and go on at 0, 1 and 2.
    ASSERT_EQ(ring.write(bytes.data(), 5), 5u);
    ASSERT_EQ(ring.read(out.data(), 5), 5u);

    EXPECT_EQ(ring.write(bytes.data(), 6), 6u);
    EXPECT_EQ(ring.available(), 6u);
    // Asking for 10 returns the 6 that are there; a read does not wait or fail when there is less.
    EXPECT_EQ(ring.read(out.data(), 10), 6u);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(out[i], bytes[i]);
    }
    EXPECT_EQ(ring.available(), 0u);
}

TEST_F(RingBufferTest, ZeroCountsAndNullBuffersMoveNothing)
{
    RingBuffer ring;
    ASSERT_EQ(ring.init(8), 1);
    const std::array<uint8_t, 2> bytes{1, 2};
    EXPECT_EQ(ring.write(bytes.data(), 0), 0u);
    EXPECT_EQ(ring.write(nullptr, 2), 0u);
    // Two real bytes go in first, so that the refused read can be seen to leave them in the ring.
    ASSERT_EQ(ring.write(bytes.data(), 2), 2u);
    EXPECT_EQ(ring.read(nullptr, 2), 0u);
    EXPECT_EQ(ring.available(), 2u);
}

TEST_F(RingBufferTest, ResetEmptiesTheRing)
{
    RingBuffer ring;
    ASSERT_EQ(ring.init(16), 1);
    const std::array<uint8_t, 3> bytes{1, 2, 3};
    ring.write(bytes.data(), 3);
    ring.reset();
    EXPECT_EQ(ring.available(), 0u);
    // The 16 bytes of storage less the one kept free.
    EXPECT_EQ(ring.freeSpace(), 15u);
}

TEST_F(RingBufferTest, NewStorageStartsEmpty)
{
    RingBuffer ring;
    ASSERT_EQ(ring.init(16), 1);
    const std::array<uint8_t, 3> bytes{1, 2, 3};
    ring.write(bytes.data(), 3);
    ring.release();
    // The same size is requested again, so the heap may well hand out the old block; bytes left in
    // it must not count as content.
    ASSERT_EQ(ring.init(16), 1);
    EXPECT_EQ(ring.available(), 0u);
}

TEST_F(RingBufferTest, InitFailsWithoutHeapBlockOrUsableSize)
{
    RingBuffer ring;
    // One byte more than the whole pool cannot be allocated, and the ring must stay as it was
    // built, without size or flags.
    EXPECT_EQ(ring.init(kFirmwarePoolSize + 1), 0);
    EXPECT_EQ(ring.size(), 0u);
    EXPECT_EQ(ring.flags(), 0);
    EXPECT_EQ(ring.init(0), 0);
    // With one byte kept free, a ring of size 1 could hold nothing, so it is refused just like
    // size 0.
    EXPECT_EQ(ring.init(1), 0);
    EXPECT_EQ(ring.available(), 0u);
    EXPECT_EQ(ring.freeSpace(), 0u);
}

} // namespace
