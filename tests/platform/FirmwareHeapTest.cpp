/*
 * Tests a pool allocator through its results, its statistics and the raw block headers in the
 * pool. The fixture owns the memory: init() must run before anything else touches pool(), and
 * walk() then steps from header to header and compares what it finds with heapUsedSize(). Expected
 * numbers follow from one rule: a payload is rounded up to a multiple of 32 and a header of 32
 * bytes is added. Many tests allocate a further small block just to keep the one under test from
 * merging with the large free rest. The last tests, built only with the address sanitizer, use the
 * global firmware pool instead.
 */
#include "platform/FirmwareHeap.h"

#include "platform/AddressSanitizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <random>
#include <vector>

namespace {

constexpr std::size_t kBlockAreaOffset = 6272;
constexpr std::size_t kHeaderSize = 32;
// With the 6368 bytes a fresh pool counts as used this makes 8388608, the full 8 MiB.
constexpr std::size_t kFreshUsableSize = 8382240;

// The documented block header: previous physical block, size word, owner, 15 spare bytes.
struct RawHeader
{
    // Holds an address that walk() compares only if the block before is free.
    std::uintptr_t previousPhysical;
    // The payload size with flags in its low bits: bit 0 says this block is free, bit 1 that the
    // block before it is. Payloads are multiples of 32, so the mask ~7 recovers the size: 99 is 96
    // with both flags set.
    std::uint64_t sizeWord;
};

// Reads pool bytes that the allocator keeps poisoned under the address
// sanitizer (headers, the unrequested rest of a payload).
RCE_UNCHECKED_MEMORY void readPoolBytes(void* target, const void* source, std::size_t size)
{
    // Volatile access keeps the compiler from turning the loop into a memcpy call, which the
    // sanitizer would check and report.
    auto* to = static_cast<volatile std::uint8_t*>(target);
    const auto* from = static_cast<const volatile std::uint8_t*>(source);
    for (std::size_t i = 0; i < size; ++i) {
        to[i] = from[i];
    }
}

struct WalkSummary
{
    std::size_t freeBlocks = 0;
    std::size_t largestFree = 0;
};

class FirmwareHeapTest : public ::testing::Test
{
protected:
    std::int64_t init(std::size_t size)
    {
        // The old storage may still be poisoned by an earlier heapInit, and assign() writes to it
        // or frees it.
        unpoisonMemory(storage_.data(), storage_.size() * sizeof(std::uint64_t));
        // The division rounds down, so size must be a multiple of 8, or the storage would be
        // shorter than the size heapInit is told.
        storage_.assign(size / sizeof(std::uint64_t), 0);
        poolSize_ = size;
        return heapInit(size, pool());
    }

    void* pool() { return storage_.data(); }
    std::uint8_t* bytes() { return reinterpret_cast<std::uint8_t*>(storage_.data()); }
    std::size_t offsetOf(const void* pointer)
    {
        return static_cast<std::size_t>(static_cast<const std::uint8_t*>(pointer) - bytes());
    }
    // Works on the pointer an allocation returned: the header lies 32 bytes before it. The result
    // is the rounded payload, not the size asked for.
    static std::size_t payloadSize(const void* pointer)
    {
        RawHeader header;
        readPoolBytes(&header, static_cast<const std::uint8_t*>(pointer) - kHeaderSize,
                      sizeof(header));
        return header.sizeWord & ~std::uint64_t{7};
    }

    // Walks the block area by its documented layout, checks its invariants
    // and that the statistics agree with the free blocks found.
    WalkSummary walk()
    {
        WalkSummary summary;
        std::size_t offset = kBlockAreaOffset;
        std::size_t freeBytes = 0;
        // The first block has nothing before it, so its bit 1 must be clear.
        bool previousFree = false;
        std::size_t previousOffset = 0;
        for (;;) {
            EXPECT_LE(offset + kHeaderSize, poolSize_);
            // EXPECT_LE only records the failure. Without this return a damaged size would send
            // the walk outside the pool.
            if (offset + kHeaderSize > poolSize_) {
                return summary;
            }
            RawHeader header;
            readPoolBytes(&header, bytes() + offset, sizeof(header));
            const std::size_t payload = header.sizeWord & ~std::uint64_t{7};
            const bool free = (header.sizeWord & 1) != 0;
            EXPECT_EQ(previousFree, (header.sizeWord & 2) != 0) << "at " << offset;
            // The back pointer must lead to the header of the free block just passed, since
            // merging backwards relies on it.
            if (previousFree) {
                EXPECT_EQ(reinterpret_cast<std::uintptr_t>(bytes() + previousOffset),
                          header.previousPhysical);
                EXPECT_FALSE(free) << "two neighbouring free blocks at " << offset;
            }
            // A payload of 0 marks the sentinel that closes the block area. Its own flag for the
            // block before was still checked above.
            if (payload == 0) {
                EXPECT_FALSE(free) << "sentinel marked free";
                break;
            }
            EXPECT_EQ(0u, payload % 32);
            if (free) {
                ++summary.freeBlocks;
                summary.largestFree = std::max(summary.largestFree, payload);
                // A free block gives back its header too, so a free payload of 160 counts as 192.
                freeBytes += payload + kHeaderSize;
            }
            previousFree = free;
            previousOffset = offset;
            offset += kHeaderSize + payload;
        }
        // The added header makes up for the one counted with the first free block. In a fresh 8
        // MiB pool that is 8388608 + 32 - (8382240 + 32) = 6368. Each further free block lowers
        // the used size by its payload and header.
        EXPECT_EQ(poolSize_ + kHeaderSize - freeBytes, heapUsedSize(pool()));
        return summary;
    }

    // Words instead of bytes, so that the pool starts at an address aligned to 8, which heapInit
    // demands.
    std::vector<std::uint64_t> storage_;
    std::size_t poolSize_ = 0;
};

TEST_F(FirmwareHeapTest, InitRejectsBadArgumentsAndLeavesTheAreaAlone)
{
    // One word more than the minimum, so that base + 4 with the minimum size still lies inside the
    // vector and is refused for its alignment alone.
    std::vector<std::uint64_t> area(kHeapMinimumPoolSize / 8 + 1, 0xABABABABABABABABu);
    auto* base = reinterpret_cast<std::uint8_t*>(area.data());
    EXPECT_EQ(-1, heapInit(kHeapMinimumPoolSize - 1, base));
    EXPECT_EQ(-1, heapInit(kHeapMinimumPoolSize, nullptr));
    EXPECT_EQ(-1, heapInit(kHeapMinimumPoolSize, base + 4));
    // The area is far smaller than the size claimed here, so the refusal has to come before any
    // write at the pool's end.
    EXPECT_EQ(-1, heapInit(kHeapMaximumPoolSize + 8, base));
    EXPECT_TRUE(std::all_of(area.begin(), area.end(),
                            [](std::uint64_t word) { return word == 0xABABABABABABABABu; }));
}

TEST_F(FirmwareHeapTest, SmallestPoolHoldsOneBlockOf160Bytes)
{
    // heapInit returns the payload of the single free block, and the used size is the rest of the
    // pool.
    EXPECT_EQ(160, init(kHeapMinimumPoolSize));
    EXPECT_EQ(kHeapMinimumPoolSize - 160, heapUsedSize(pool()));
    EXPECT_EQ(1u, walk().freeBlocks);
}

TEST_F(FirmwareHeapTest, FreshEightMegabytePool)
{
    EXPECT_EQ(static_cast<std::int64_t>(kFreshUsableSize), init(kFirmwarePoolSize));
    EXPECT_EQ(6368u, heapUsedSize(pool()));
    // The peak starts at the used size of the empty pool, not at zero.
    EXPECT_EQ(6368u, heapMaxSize(pool()));
    const WalkSummary summary = walk();
    EXPECT_EQ(1u, summary.freeBlocks);
    EXPECT_EQ(kFreshUsableSize, summary.largestFree);
}

TEST_F(FirmwareHeapTest, GlobalFirmwarePoolIsFreshAfterReset)
{
    EXPECT_EQ(0u, reinterpret_cast<std::uintptr_t>(firmwarePool()) % 8);
    EXPECT_EQ(static_cast<std::int64_t>(kFreshUsableSize), initFirmwareHeap());
    // This block is never freed: the reset has to drop it and also lower the peak it raised.
    void* block = heapMalloc(1000, firmwarePool());
    ASSERT_NE(nullptr, block);
    EXPECT_EQ(static_cast<std::int64_t>(kFreshUsableSize), resetFirmwareHeapForTests());
    EXPECT_EQ(6368u, heapUsedSize(firmwarePool()));
    EXPECT_EQ(6368u, heapMaxSize(firmwarePool()));
}

TEST_F(FirmwareHeapTest, RequestsTakeWholeGranulesAlignedInTheBlockArea)
{
    init(kFirmwarePoolSize);
    const struct
    {
        std::size_t request;
        std::uint64_t added;
    } cases[] = {{1, 64}, {31, 64}, {32, 64}, {33, 96}, {100, 160}, {1000, 1056}};
    // Blocks are kept, so each request is cut from the large rest. For 33 bytes the payload is 64
    // and 96 are added; for 1000 it is 1024 and 1056 are added.
    for (const auto& c : cases) {
        const std::uint64_t before = heapUsedSize(pool());
        void* block = heapMalloc(c.request, pool());
        ASSERT_NE(nullptr, block);
        EXPECT_EQ(c.added, heapUsedSize(pool()) - before) << "request " << c.request;
        // Alignment to 32 is measured from the start of the block area, because the pool's own
        // address is only sure to be a multiple of 8.
        EXPECT_EQ(0u, (offsetOf(block) - kBlockAreaOffset) % 32);
    }
    walk();
}

TEST_F(FirmwareHeapTest, FirstBlocksFollowEachOther)
{
    init(kFirmwarePoolSize);
    void* first = heapMalloc(1, pool());
    void* second = heapMalloc(1, pool());
    EXPECT_EQ(kBlockAreaOffset + kHeaderSize, offsetOf(first));
    // The distance is the first payload of 32 plus the second block's header of 32.
    EXPECT_EQ(offsetOf(first) + 64, offsetOf(second));
}

// The parameter picks the order of the two frees: true frees the first block before the second,
// false the other way round.
class HeapMergeTest : public FirmwareHeapTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P(HeapMergeTest, NeighboursMergeInEitherOrder)
{
    init(kFirmwarePoolSize);
    void* first = heapMalloc(32, pool());
    void* second = heapMalloc(32, pool());
    // Stays allocated between the pair and the large rest. Without it all three would merge and
    // walk() would find one free block.
    void* guard = heapMalloc(32, pool());
    ASSERT_NE(nullptr, guard);
    // With true the second free has to merge with the block before it, with false with the block
    // after it. Both must end in the same layout.
    heapFree(GetParam() ? first : second, pool());
    heapFree(GetParam() ? second : first, pool());
    EXPECT_EQ(2u, walk().freeBlocks);
    // The merged block holds both payloads and one header.
    void* merged = heapMalloc(96, pool());
    EXPECT_EQ(first, merged);
    EXPECT_EQ(96u, payloadSize(merged));
}

INSTANTIATE_TEST_SUITE_P(BothOrders, HeapMergeTest, ::testing::Bool());

TEST_F(FirmwareHeapTest, RemainderOf32IsHandedOutWhole)
{
    init(kFirmwarePoolSize);
    void* hole = heapMalloc(96, pool());
    // Keeps the hole from merging with the large rest when it is freed.
    ASSERT_NE(nullptr, heapMalloc(32, pool()));
    heapFree(hole, pool());
    const std::uint64_t before = heapUsedSize(pool());
    void* block = heapMalloc(64, pool());
    EXPECT_EQ(hole, block);
    // Taking 64 from 96 leaves 32, room for a header but no payload, so the block keeps all 96.
    // The used size therefore grows by 96 + 32 = 128.
    EXPECT_EQ(96u, payloadSize(block));
    EXPECT_EQ(128u, heapUsedSize(pool()) - before);
    walk();
}

TEST_F(FirmwareHeapTest, RemainderOf64IsSplitIntoA32ByteBlock)
{
    init(kFirmwarePoolSize);
    void* hole = heapMalloc(128, pool());
    ASSERT_NE(nullptr, heapMalloc(32, pool()));
    heapFree(hole, pool());
    void* block = heapMalloc(64, pool());
    EXPECT_EQ(hole, block);
    // Taking 64 from 128 leaves 64, just enough for a header and the smallest payload of 32, so
    // here the block is split.
    EXPECT_EQ(64u, payloadSize(block));
    EXPECT_EQ(2u, walk().freeBlocks);
    void* rest = heapMalloc(32, pool());
    // The rest starts behind the 64 byte payload, and its own payload one header later, hence 96.
    EXPECT_EQ(offsetOf(block) + 96, offsetOf(rest));
}

TEST_F(FirmwareHeapTest, FreeingEveryBlockRestoresTheInitialBlock)
{
    init(kFirmwarePoolSize);
    std::vector<void*> blocks;
    for (std::size_t size = 1; size < 5000; size += 37) {
        blocks.push_back(heapMalloc(size, pool()));
    }
    // The fixed seed repeats the same mixed order, in which frees meet free neighbours before,
    // behind, on both sides or not at all.
    std::shuffle(blocks.begin(), blocks.end(), std::mt19937(7));
    for (void* block : blocks) {
        heapFree(block, pool());
    }
    EXPECT_EQ(6368u, heapUsedSize(pool()));
    const WalkSummary summary = walk();
    EXPECT_EQ(1u, summary.freeBlocks);
    EXPECT_EQ(kFreshUsableSize, summary.largestFree);
    // The largest request the single free block's size class can serve.
    EXPECT_EQ(kBlockAreaOffset + kHeaderSize, offsetOf(heapMalloc(8257536, pool())));
}

TEST_F(FirmwareHeapTest, FreeOfNullIsIgnored)
{
    init(kFirmwarePoolSize);
    heapFree(nullptr, pool());
    EXPECT_EQ(6368u, heapUsedSize(pool()));
}

// The free block holds 8382240 bytes, yet a request one byte above 8257536 already fails, although
// 124703 bytes would be left over. Requests are matched to size classes, and a block is not
// searched for an exact fit.
TEST_F(FirmwareHeapTest, ClassRoundingRefusesTheWholeFreeBlock)
{
    init(kFirmwarePoolSize);
    EXPECT_EQ(nullptr, heapMalloc(kFreshUsableSize, pool()));
    EXPECT_EQ(nullptr, heapMalloc(8257537, pool()));
    EXPECT_EQ(6368u, heapUsedSize(pool()));
}

TEST_F(FirmwareHeapTest, ImpossibleRequestsFailWithoutChangingThePool)
{
    init(kFirmwarePoolSize);
    // The two largest values would wrap when rounded up to 32: the maximum plus 31 is 30, which
    // rounds down to 0. They have to be refused before that sum is used.
    const std::size_t huge[] = {std::size_t{1} << 30, std::numeric_limits<std::size_t>::max(),
                                std::numeric_limits<std::size_t>::max() - 16};
    for (std::size_t size : huge) {
        EXPECT_EQ(nullptr, heapMalloc(size, pool()));
    }
    // The product is 2^80, which wraps to 0 in 64 bits, so the overflow must not pass as a small
    // request.
    EXPECT_EQ(nullptr, heapCalloc(std::size_t{1} << 40, std::size_t{1} << 40, pool()));
    EXPECT_EQ(nullptr, heapCalloc(0, 8, pool()));
    EXPECT_EQ(nullptr, heapCalloc(8, 0, pool()));
    EXPECT_EQ(6368u, heapUsedSize(pool()));
    EXPECT_EQ(1u, walk().freeBlocks);
}

TEST_F(FirmwareHeapTest, ExhaustionReturnsNullAndKeepsTheBlocks)
{
    init(64 * 1024);
    std::vector<void*> blocks;
    while (void* block = heapMalloc(1000, pool())) {
        // Filling each block would damage a neighbour or a header if two blocks overlapped, which
        // walk() at the end could show.
        std::memset(block, 0x5A, 1000);
        blocks.push_back(block);
    }
    ASSERT_FALSE(blocks.empty());
    const std::uint64_t used = heapUsedSize(pool());
    EXPECT_EQ(nullptr, heapMalloc(1000, pool()));
    // A realloc that fails returns null but must not free or change the old block, which the fill
    // pattern confirms below.
    EXPECT_EQ(nullptr, heapRealloc(blocks.back(), 50000, pool()));
    EXPECT_EQ(used, heapUsedSize(pool()));
    const auto* bytes = static_cast<const std::uint8_t*>(blocks.back());
    EXPECT_TRUE(std::all_of(bytes, bytes + 1000, [](std::uint8_t b) { return b == 0x5A; }));
    walk();
}

TEST_F(FirmwareHeapTest, CallocClearsThePayload)
{
    init(kFirmwarePoolSize);
    void* dirty = heapMalloc(200, pool());
    std::memset(dirty, 0xFF, 200);
    heapFree(dirty, pool());
    void* cleared = heapCalloc(25, 8, pool());
    // The cleared block must be the one filled with 0xFF, otherwise the zeros could come from
    // memory that was never used.
    ASSERT_EQ(dirty, cleared);
    // The payload is 224 bytes for the 200 requested, and the 24 extra ones must be zero as well.
    // The copy starts as 0xFF so that bytes not read would fail the check.
    std::vector<std::uint8_t> payload(payloadSize(cleared), 0xFF);
    readPoolBytes(payload.data(), cleared, payload.size());
    EXPECT_TRUE(std::all_of(payload.begin(), payload.end(), [](std::uint8_t b) { return b == 0; }));
}

TEST_F(FirmwareHeapTest, ReallocGrowsIntoAFreeNeighbourInPlace)
{
    init(kFirmwarePoolSize);
    void* block = heapMalloc(32, pool());
    void* neighbour = heapMalloc(32, pool());
    ASSERT_NE(nullptr, heapMalloc(32, pool()));
    heapFree(neighbour, pool());
    EXPECT_EQ(block, heapRealloc(block, 64, pool()));
    // Joining both gives 32 + 32 + 32 = 96 bytes. The 32 left over cannot form a block, so they
    // stay with the payload.
    EXPECT_EQ(96u, payloadSize(block));
    // Growing into the large free remainder splits it again.
    void* last = heapMalloc(32, pool());
    EXPECT_EQ(last, heapRealloc(last, 5000, pool()));
    EXPECT_EQ(5024u, payloadSize(last));
    walk();
}

TEST_F(FirmwareHeapTest, ReallocMovesWhenTheNeighbourIsInUse)
{
    init(kFirmwarePoolSize);
    auto* block = static_cast<std::uint8_t*>(heapMalloc(32, pool()));
    // Occupies the space behind the block, so growing in place is impossible.
    ASSERT_NE(nullptr, heapMalloc(32, pool()));
    for (int i = 0; i < 32; ++i) {
        block[i] = static_cast<std::uint8_t>(i + 1);
    }
    auto* moved = static_cast<std::uint8_t*>(heapRealloc(block, 100, pool()));
    ASSERT_NE(nullptr, moved);
    EXPECT_NE(block, moved);
    for (int i = 0; i < 32; ++i) {
        EXPECT_EQ(i + 1, moved[i]);
    }
    // Getting the old address back shows that the move freed the old block.
    EXPECT_EQ(block, heapMalloc(32, pool()));
    walk();
}

TEST_F(FirmwareHeapTest, ReallocShrinksInPlaceAndReturnsTheRest)
{
    init(kFirmwarePoolSize);
    void* block = heapMalloc(1024, pool());
    // Separates the cut off rest from the large free one, so that walk() counts two free blocks.
    ASSERT_NE(nullptr, heapMalloc(32, pool()));
    const std::uint64_t before = heapUsedSize(pool());
    EXPECT_EQ(block, heapRealloc(block, 100, pool()));
    EXPECT_EQ(128u, payloadSize(block));
    // The rest is 896 bytes, a header and a payload of 864, and all of it leaves the used size.
    EXPECT_EQ(1024u - 128u, before - heapUsedSize(pool()));
    EXPECT_EQ(2u, walk().freeBlocks);
    // Asking again absorbs the free rest and splits it off once more.
    EXPECT_EQ(block, heapRealloc(block, 120, pool()));
    EXPECT_EQ(128u, payloadSize(block));
}

TEST_F(FirmwareHeapTest, ReallocWithNullOrZero)
{
    init(kFirmwarePoolSize);
    // Null with size 0 allocates nothing, null with a size acts as heapMalloc, and a block with
    // size 0 is freed and returns null.
    EXPECT_EQ(nullptr, heapRealloc(nullptr, 0, pool()));
    EXPECT_EQ(6368u, heapUsedSize(pool()));
    void* block = heapRealloc(nullptr, 40, pool());
    ASSERT_NE(nullptr, block);
    EXPECT_EQ(6368u + 96u, heapUsedSize(pool()));
    EXPECT_EQ(nullptr, heapRealloc(block, 0, pool()));
    EXPECT_EQ(6368u, heapUsedSize(pool()));
    EXPECT_EQ(1u, walk().freeBlocks);
}

// A block counts to the owner current when it was allocated or grew; a
// shrink keeps its owner, a free gives its bytes back, owner 0 counts
// nowhere.
TEST_F(FirmwareHeapTest, OwnersCountTheBytesOfTheirBlocks)
{
    init(kFirmwarePoolSize);
    HeapOwners owners;
    heapCountOwners(&owners, pool());
    void* nobodys = heapMalloc(100, pool());
    owners.current = 1;
    void* first = heapMalloc(100, pool());
    // Counts 64 bytes for owner 1 to the end of the test, and blocks the way so that the first
    // block has to move when it grows.
    ASSERT_NE(nullptr, heapMalloc(32, pool()));
    owners.current = 2;
    void* second = heapMalloc(1000, pool());
    EXPECT_EQ(160u + 64u, owners.used[1]);
    EXPECT_EQ(1056u, owners.used[2]);
    // Grown by owner 2 (moved behind its neighbour): now owner 2's.
    void* moved = heapRealloc(first, 500, pool());
    EXPECT_EQ(2, heapBlockOwner(moved));
    EXPECT_EQ(64u, owners.used[1]);
    // The moved block has 512 + 32 = 544 bytes. Owner 1 lost the 160 of the old place.
    EXPECT_EQ(1056u + 544u, owners.used[2]);
    // Shrunk by owner 1: still owner 2's; grown in place by owner 1: its.
    owners.current = 1;
    EXPECT_EQ(second, heapRealloc(second, 100, pool()));
    EXPECT_EQ(2, heapBlockOwner(second));
    EXPECT_EQ(160u + 544u, owners.used[2]);
    // Grows into the rest the shrink left free. The whole block of 608 + 32 = 640 passes to owner
    // 1, not just the growth.
    EXPECT_EQ(second, heapRealloc(second, 600, pool()));
    EXPECT_EQ(1, heapBlockOwner(second));
    EXPECT_EQ(64u + 640u, owners.used[1]);
    EXPECT_EQ(544u, owners.used[2]);
    heapFree(moved, pool());
    heapFree(second, pool());
    heapFree(nobodys, pool());
    EXPECT_EQ(64u, owners.used[1]);
    EXPECT_EQ(0u, owners.used[2]);
    EXPECT_EQ(0u, owners.used[0]);
    EXPECT_EQ(64u, owners.all);
    // The pool updates the counters through the pointer it was given, so it is detached before the
    // local object ends.
    heapCountOwners(nullptr, pool());
    walk();
}

TEST_F(FirmwareHeapTest, ReallocToAnImpossibleSizeKeepsTheBlock)
{
    init(kFirmwarePoolSize);
    void* block = heapMalloc(64, pool());
    const std::uint64_t used = heapUsedSize(pool());
    EXPECT_EQ(nullptr, heapRealloc(block, std::numeric_limits<std::size_t>::max(), pool()));
    EXPECT_EQ(nullptr, heapRealloc(block, std::size_t{1} << 30, pool()));
    EXPECT_EQ(used, heapUsedSize(pool()));
    EXPECT_EQ(64u, payloadSize(block));
}

TEST_F(FirmwareHeapTest, MaxSizeKeepsThePeak)
{
    init(kFirmwarePoolSize);
    void* first = heapMalloc(1000, pool());
    void* second = heapMalloc(3000, pool());
    const std::uint64_t peak = heapUsedSize(pool());
    heapFree(first, pool());
    heapFree(second, pool());
    EXPECT_EQ(6368u, heapUsedSize(pool()));
    EXPECT_EQ(peak, heapMaxSize(pool()));
    // The payloads are 1024 and 3008, each with a header of 32. Frees lower the used size but not
    // this peak.
    EXPECT_EQ(6368u + 1056u + 3040u, peak);
}

// Random allocations, reallocations and frees: blocks never overlap, their
// contents survive, the layout stays sound and freeing all restores the pool.
TEST_F(FirmwareHeapTest, RandomisedStress)
{
    const std::int64_t usable = init(512 * 1024);
    struct Live
    {
        std::size_t size;
        std::uint8_t fill;
    };
    // Sorted by address, so that neighbours in the map are the nearest blocks in memory.
    std::map<std::uint8_t*, Live> live;
    std::mt19937 random(12345);
    // Picks one of four limits first, so that small and large sizes both come up often.
    auto sizeOf = [&random]() -> std::size_t {
        const std::size_t limits[] = {40, 300, 4000, 40000};
        return 1 + random() % limits[random() % 4];
    };
    auto intact = [](std::uint8_t* block, const Live& entry, std::size_t length) {
        return std::all_of(block, block + length,
                           [&entry](std::uint8_t b) { return b == entry.fill; });
    };
    // Looking at the two neighbours is enough, because the blocks already in the map are known not
    // to overlap each other.
    auto overlapsNeighbours = [&live](std::map<std::uint8_t*, Live>::iterator it) {
        if (it != live.begin() && std::prev(it)->first + std::prev(it)->second.size > it->first) {
            return true;
        }
        auto next = std::next(it);
        return next != live.end() && it->first + it->second.size > next->first;
    };
    for (int step = 0; step < 20000; ++step) {
        if (step % 500 == 0) {
            walk();
        }
        const unsigned action = random() % 3;
        // Action 0 allocates, 1 frees and 2 reallocates. With no live block there is nothing to
        // free or resize, so it allocates.
        if (action == 0 || live.empty()) {
            const std::size_t size = sizeOf();
            auto* block = static_cast<std::uint8_t*>(heapMalloc(size, pool()));
            // A full pool is expected here: 512 KiB cannot hold many blocks of up to 40000 bytes.
            if (block == nullptr) {
                continue;
            }
            const Live entry{size, static_cast<std::uint8_t>(random())};
            std::memset(block, entry.fill, size);
            auto [it, inserted] = live.emplace(block, entry);
            ASSERT_TRUE(inserted);
            ASSERT_FALSE(overlapsNeighbours(it));
            continue;
        }
        auto it = std::next(live.begin(), static_cast<long>(random() % live.size()));
        std::uint8_t* block = it->first;
        // Copied before the erase below, which ends the life of the map's own entry. The entry has
        // to go because its block may move.
        const Live entry = it->second;
        ASSERT_TRUE(intact(block, entry, entry.size));
        live.erase(it);
        if (action == 1) {
            heapFree(block, pool());
            continue;
        }
        const std::size_t size = sizeOf();
        auto* resized = static_cast<std::uint8_t*>(heapRealloc(block, size, pool()));
        // After a failed realloc the old block is still owned by the test, so it returns to the
        // map with its contents checked.
        if (resized == nullptr) {
            ASSERT_TRUE(intact(block, entry, entry.size));
            live.emplace(block, entry);
            continue;
        }
        // Only the smaller of the old and new size is sure to be carried over. The fill below then
        // covers the new size for later checks.
        ASSERT_TRUE(intact(resized, entry, std::min(size, entry.size)));
        std::memset(resized, entry.fill, size);
        auto [moved, inserted] = live.emplace(resized, Live{size, entry.fill});
        ASSERT_TRUE(inserted);
        ASSERT_FALSE(overlapsNeighbours(moved));
    }
    for (auto& [block, entry] : live) {
        ASSERT_TRUE(intact(block, entry, entry.size));
        heapFree(block, pool());
    }
    // With all blocks freed, the used size is again the pool less its first free payload, and
    // everything has merged into one block.
    EXPECT_EQ(512u * 1024u - static_cast<std::uint64_t>(usable), heapUsedSize(pool()));
    const WalkSummary summary = walk();
    EXPECT_EQ(1u, summary.freeBlocks);
    EXPECT_EQ(static_cast<std::size_t>(usable), summary.largestFree);
}

#if RCE_ADDRESS_SANITIZER
// The firmware pool poisons what no allocation owns: a stray access inside
// the pool is reported as the sanitizer reports one on the system heap.
struct StrayAccess
{
    // Becomes the end of the test's name, so it may hold only letters, digits and underscores.
    const char* name;
    // The byte touched, given a 40-byte block (64-byte payload) followed by
    // a second block.
    std::ptrdiff_t offset;
    bool freeFirst;
};

class FirmwarePoolDeathTest : public ::testing::TestWithParam<StrayAccess>
{
};

TEST_P(FirmwarePoolDeathTest, StrayAccessInsideThePoolIsReported)
{
    resetFirmwareHeapForTests();
    // Volatile, so that the compiler cannot drop stores whose values are never read.
    auto* block = static_cast<volatile std::uint8_t*>(heapMalloc(40, firmwarePool()));
    ASSERT_NE(nullptr, heapMalloc(40, firmwarePool()));
    // The first and last requested bytes must be writable without a report.
    block[0] = 1;
    block[39] = 1;
    if (GetParam().freeFirst) {
        heapFree(const_cast<std::uint8_t*>(block), firmwarePool());
    }
    // The store runs in a child process, so the pool here stays unchanged. Offset 40 is in the
    // payload but past the request, 72 and -24 are the size words of the next and the own header,
    // and 0 is touched after the free.
    EXPECT_DEATH(block[GetParam().offset] = 7, "AddressSanitizer: use-after-poison");
    resetFirmwareHeapForTests();
}

INSTANTIATE_TEST_SUITE_P(Accesses, FirmwarePoolDeathTest,
                         ::testing::Values(StrayAccess{"OnePastTheRequest", 40, false},
                                           StrayAccess{"NextHeader", 64 + 8, false},
                                           StrayAccess{"OwnHeader", -32 + 8, false},
                                           StrayAccess{"FreedBlock", 0, true}),
                         [](const ::testing::TestParamInfo<StrayAccess>& info) {
                             return info.param.name;
                         });
#endif

} // namespace
