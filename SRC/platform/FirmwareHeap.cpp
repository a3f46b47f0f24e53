#include "platform/FirmwareHeap.h"

#include "platform/AddressSanitizer.h"

// Built with the address sanitizer, a pool keeps everything but the requested
// bytes of each allocated block poisoned (its control part, the headers, the
// free blocks and the rest of each payload), so that an access outside an
// allocation is reported like one on the system heap. The pool's own code
// reads and writes that memory unchecked (RCE_UNCHECKED_MEMORY).

#include <bit>
#include <cstring>
#include <new>

namespace {

constexpr int kFirstLevelCount = 24;
constexpr int kSecondLevelLog2 = 5;
constexpr int kSecondLevelCount = 1 << kSecondLevelLog2;
constexpr int kFirstLevelOffset = 6;
constexpr std::size_t kSmallBlockLimit = 128;
constexpr std::size_t kHeaderSize = 32;
constexpr std::size_t kGranularity = 32;
constexpr std::size_t kSplitThreshold = kHeaderSize + kGranularity;
constexpr std::size_t kControlSize = 6264;
constexpr std::size_t kBlockAreaOffset = 6272;
// Taken off the first free block at initialisation.
constexpr std::size_t kInitialReserve = 96;
// The largest request whose size class, after rounding up to the class
// start, still lies within the first levels.
constexpr std::size_t kLargestRequest = (std::size_t{1} << 30) - (std::size_t{1} << 24);

constexpr std::uint64_t kFreeBit = 1;
constexpr std::uint64_t kPreviousFreeBit = 2;
constexpr std::uint64_t kFlagBits = 7;

struct BlockHeader
{
    // The block just before this one in memory; valid only while it is free.
    BlockHeader* previousPhysical;
    // Payload size in bits 3 and up, kFreeBit and kPreviousFreeBit below.
    std::uint64_t sizeWord;
    // Of an allocated block (HeapOwners).
    std::uint8_t owner;
    std::uint8_t reserved[15];
};
static_assert(sizeof(void*) == 8, "the pool layout assumes 64-bit pointers");
static_assert(sizeof(BlockHeader) == kHeaderSize);

// Kept in the first 16 payload bytes of a free block.
struct FreeLinks
{
    BlockHeader* previous;
    BlockHeader* next;
};

struct SizeClass
{
    int firstLevel;
    int secondLevel;
};

RCE_UNCHECKED_MEMORY std::size_t payloadSize(const BlockHeader* block)
{
    return block->sizeWord & ~kFlagBits;
}
RCE_UNCHECKED_MEMORY bool isFree(const BlockHeader* block)
{
    return (block->sizeWord & kFreeBit) != 0;
}
std::uint8_t* payloadOf(BlockHeader* block)
{
    return reinterpret_cast<std::uint8_t*>(block) + kHeaderSize;
}

BlockHeader* headerOf(void* payload)
{
    return reinterpret_cast<BlockHeader*>(static_cast<std::uint8_t*>(payload) - kHeaderSize);
}

RCE_UNCHECKED_MEMORY BlockHeader* nextPhysical(BlockHeader* block)
{
    return reinterpret_cast<BlockHeader*>(payloadOf(block) + payloadSize(block));
}

FreeLinks& links(BlockHeader* block)
{
    return *reinterpret_cast<FreeLinks*>(payloadOf(block));
}

int highestBit(std::size_t value)
{
    return std::bit_width(value) - 1;
}

// The list a block of `size` payload bytes belongs to.
SizeClass classOf(std::size_t size)
{
    if (size < kSmallBlockLimit) {
        return {0, static_cast<int>(size / (kSmallBlockLimit / kSecondLevelCount))};
    }
    const int high = highestBit(size);
    return {high - kFirstLevelOffset,
            static_cast<int>(size >> (high - kSecondLevelLog2)) - kSecondLevelCount};
}

// Rounds a request up to the start of the next size class, so that every
// block of the class found for it is large enough.
std::size_t roundUpToClassStart(std::size_t size)
{
    if (size < kSmallBlockLimit) {
        return size;
    }
    const std::size_t lowBits = (std::size_t{1} << (highestBit(size) - kSecondLevelLog2)) - 1;
    return (size + lowBits) & ~lowBits;
}

// Payload size for a request: at least one granule, whole granules.
std::size_t roundRequest(std::size_t size)
{
    if (size < kGranularity) {
        return kGranularity;
    }
    return (size + kGranularity - 1) & ~(kGranularity - 1);
}

struct HeapControl
{
    std::uint64_t usedSize;
    std::uint64_t maxUsedSize;
    std::uint32_t firstLevelBitmap;
    std::uint32_t secondLevelBitmaps[kFirstLevelCount];
    BlockHeader* freeLists[kFirstLevelCount][kSecondLevelCount];

    // Puts a free block at the head of the list of its class.
    RCE_UNCHECKED_MEMORY void insertFree(BlockHeader* block)
    {
        const SizeClass sizeClass = classOf(payloadSize(block));
        BlockHeader*& head = freeLists[sizeClass.firstLevel][sizeClass.secondLevel];
        links(block) = {nullptr, head};
        if (head != nullptr) {
            links(head).previous = block;
        }
        head = block;
        firstLevelBitmap |= 1u << sizeClass.firstLevel;
        secondLevelBitmaps[sizeClass.firstLevel] |= 1u << sizeClass.secondLevel;
    }

    // Takes a free block out of its list.
    RCE_UNCHECKED_MEMORY void unlink(BlockHeader* block)
    {
        const FreeLinks blockLinks = links(block);
        if (blockLinks.next != nullptr) {
            links(blockLinks.next).previous = blockLinks.previous;
        }
        if (blockLinks.previous != nullptr) {
            links(blockLinks.previous).next = blockLinks.next;
        } else {
            const SizeClass sizeClass = classOf(payloadSize(block));
            freeLists[sizeClass.firstLevel][sizeClass.secondLevel] = blockLinks.next;
            if (blockLinks.next == nullptr) {
                std::uint32_t& secondLevel = secondLevelBitmaps[sizeClass.firstLevel];
                secondLevel &= ~(1u << sizeClass.secondLevel);
                if (secondLevel == 0) {
                    firstLevelBitmap &= ~(1u << sizeClass.firstLevel);
                }
            }
        }
        links(block) = {nullptr, nullptr};
    }

    // Unlinks and returns the head of the first non-empty list whose blocks
    // all hold `request` bytes, or null.
    RCE_UNCHECKED_MEMORY BlockHeader* takeSuitable(std::size_t request)
    {
        SizeClass sizeClass = classOf(roundUpToClassStart(request));
        std::uint32_t secondLevel =
            secondLevelBitmaps[sizeClass.firstLevel] & (~0u << sizeClass.secondLevel);
        if (secondLevel == 0) {
            const std::uint32_t firstLevel = firstLevelBitmap & (~0u << (sizeClass.firstLevel + 1));
            if (firstLevel == 0) {
                return nullptr;
            }
            sizeClass.firstLevel = std::countr_zero(firstLevel);
            secondLevel = secondLevelBitmaps[sizeClass.firstLevel];
        }
        sizeClass.secondLevel = std::countr_zero(secondLevel);
        BlockHeader* block = freeLists[sizeClass.firstLevel][sizeClass.secondLevel];
        unlink(block);
        return block;
    }

    // Cuts `block` down to `request` payload bytes and lists the rest, at
    // least 64 bytes, as a free block in front of the following block.
    RCE_UNCHECKED_MEMORY void splitOff(BlockHeader* block, std::size_t request)
    {
        BlockHeader* following = nextPhysical(block);
        auto* rest = new (payloadOf(block) + request) BlockHeader{};
        rest->sizeWord = (payloadSize(block) - request - kHeaderSize) | kFreeBit;
        following->previousPhysical = rest;
        following->sizeWord |= kPreviousFreeBit;
        block->sizeWord = request | (block->sizeWord & kFlagBits);
        insertFree(rest);
    }

    // Merges the free block behind `block` into it.
    RCE_UNCHECKED_MEMORY void absorbNext(BlockHeader* block)
    {
        BlockHeader* next = nextPhysical(block);
        unlink(next);
        block->sizeWord += payloadSize(next) + kHeaderSize;
        nextPhysical(block)->sizeWord &= ~kPreviousFreeBit;
    }

    // The owners counted, kept in the bytes between this part and the
    // block area.
    RCE_UNCHECKED_MEMORY HeapOwners*& owners()
    {
        return *reinterpret_cast<HeapOwners**>(reinterpret_cast<std::uint8_t*>(this) +
                                               sizeof(HeapControl));
    }

    RCE_UNCHECKED_MEMORY std::uint8_t currentOwner()
    {
        const HeapOwners* counted = owners();
        return counted != nullptr ? counted->current : 0;
    }

    RCE_UNCHECKED_MEMORY void addUsage(BlockHeader* block, std::uint8_t owner)
    {
        const std::size_t bytes = payloadSize(block) + kHeaderSize;
        usedSize += bytes;
        if (usedSize > maxUsedSize) {
            maxUsedSize = usedSize;
        }
        block->owner = owner;
        if (HeapOwners* counted = owners(); counted != nullptr && owner != 0) {
            counted->used[owner] += bytes;
            counted->all += bytes;
        }
    }

    RCE_UNCHECKED_MEMORY void removeUsage(const BlockHeader* block)
    {
        const std::size_t bytes = payloadSize(block) + kHeaderSize;
        usedSize -= bytes;
        if (HeapOwners* counted = owners(); counted != nullptr && block->owner != 0) {
            counted->used[block->owner] -= bytes;
            counted->all -= bytes;
        }
    }
};
static_assert(sizeof(HeapControl) == kControlSize);
static_assert(kControlSize + sizeof(HeapOwners*) <= kBlockAreaOffset);
static_assert(kBlockAreaOffset == (kControlSize + kGranularity - 1) / kGranularity * kGranularity);
static_assert(kHeapMinimumPoolSize == kControlSize + 8 * kGranularity);

HeapControl& control(void* pool)
{
    return *static_cast<HeapControl*>(pool);
}
const HeapControl& control(const void* pool)
{
    return *static_cast<const HeapControl*>(pool);
}

// Under the address sanitizer only the first `size` bytes of the `payload`
// bytes at `pointer` stay usable.
void reserveOnly(void* pointer, std::size_t payload, std::size_t size)
{
    poisonMemory(pointer, payload);
    unpoisonMemory(pointer, size);
}

alignas(32) std::uint8_t firmwarePoolArea[kFirmwarePoolSize];

} // namespace

RCE_UNCHECKED_MEMORY std::int64_t heapInit(std::size_t size, void* pool)
{
    if (pool == nullptr || size < kHeapMinimumPoolSize || size > kHeapMaximumPoolSize ||
        reinterpret_cast<std::uintptr_t>(pool) % 8 != 0) {
        return -1;
    }
    unpoisonMemory(pool, size);
    auto* heap = new (pool) HeapControl{};
    heap->owners() = nullptr;
    const std::size_t payload = ((size - kControlSize) & ~(kGranularity - 1)) - kInitialReserve;
    auto* block = new (static_cast<std::uint8_t*>(pool) + kBlockAreaOffset) BlockHeader{};
    block->sizeWord = payload | kFreeBit;
    auto* sentinel = new (payloadOf(block) + payload) BlockHeader{};
    sentinel->previousPhysical = block;
    sentinel->sizeWord = kPreviousFreeBit;
    heap->insertFree(block);
    heap->usedSize = size - payload;
    heap->maxUsedSize = heap->usedSize;
    poisonMemory(pool, size);
    return static_cast<std::int64_t>(payload);
}

RCE_UNCHECKED_MEMORY void* heapMalloc(std::size_t size, void* pool)
{
    if (size > kLargestRequest) {
        return nullptr;
    }
    HeapControl& heap = control(pool);
    const std::size_t request = roundRequest(size);
    BlockHeader* block = heap.takeSuitable(request);
    if (block == nullptr) {
        return nullptr;
    }
    if (payloadSize(block) - request >= kSplitThreshold) {
        heap.splitOff(block, request);
    } else {
        nextPhysical(block)->sizeWord &= ~kPreviousFreeBit;
    }
    block->sizeWord &= ~kFreeBit;
    heap.addUsage(block, heap.currentOwner());
    unpoisonMemory(payloadOf(block), size);
    return payloadOf(block);
}

RCE_UNCHECKED_MEMORY void* heapCalloc(std::size_t count, std::size_t elementSize, void* pool)
{
    if (count == 0 || elementSize == 0 || count > kLargestRequest / elementSize) {
        return nullptr;
    }
    void* pointer = heapMalloc(count * elementSize, pool);
    if (pointer != nullptr) {
        const std::size_t payload = payloadSize(headerOf(pointer));
        unpoisonMemory(pointer, payload);
        std::memset(pointer, 0, payload);
        reserveOnly(pointer, payload, count * elementSize);
    }
    return pointer;
}

RCE_UNCHECKED_MEMORY void heapFree(void* pointer, void* pool)
{
    if (pointer == nullptr) {
        return;
    }
    HeapControl& heap = control(pool);
    BlockHeader* block = headerOf(pointer);
    poisonMemory(pointer, payloadSize(block));
    heap.removeUsage(block);
    block->sizeWord |= kFreeBit;
    if (isFree(nextPhysical(block))) {
        heap.absorbNext(block);
    }
    if ((block->sizeWord & kPreviousFreeBit) != 0) {
        BlockHeader* previous = block->previousPhysical;
        heap.unlink(previous);
        previous->sizeWord += payloadSize(block) + kHeaderSize;
        block = previous;
    }
    heap.insertFree(block);
    BlockHeader* following = nextPhysical(block);
    following->sizeWord |= kPreviousFreeBit;
    following->previousPhysical = block;
}

RCE_UNCHECKED_MEMORY void* heapRealloc(void* pointer, std::size_t size, void* pool)
{
    if (pointer == nullptr) {
        return size == 0 ? nullptr : heapMalloc(size, pool);
    }
    if (size == 0) {
        heapFree(pointer, pool);
        return nullptr;
    }
    if (size > kHeapMaximumPoolSize) {
        return nullptr;
    }
    HeapControl& heap = control(pool);
    BlockHeader* block = headerOf(pointer);
    const std::size_t request = roundRequest(size);
    const std::size_t payload = payloadSize(block);
    BlockHeader* next = nextPhysical(block);
    const bool nextIsFree = isFree(next);
    if (request <= payload || (nextIsFree && payload + payloadSize(next) >= request)) {
        const std::uint8_t owner = request <= payload ? block->owner : heap.currentOwner();
        heap.removeUsage(block);
        if (nextIsFree) {
            heap.absorbNext(block);
        }
        if (payloadSize(block) - request >= kSplitThreshold) {
            heap.splitOff(block, request);
        }
        heap.addUsage(block, owner);
        reserveOnly(pointer, payload, size);
        return pointer;
    }
    void* moved = heapMalloc(size, pool);
    if (moved == nullptr) {
        return nullptr;
    }
    // Growing: the whole old payload fits.
    unpoisonMemory(pointer, payload);
    std::memcpy(moved, pointer, payload);
    heapFree(pointer, pool);
    return moved;
}

RCE_UNCHECKED_MEMORY std::uint64_t heapUsedSize(const void* pool)
{
    return control(pool).usedSize;
}

RCE_UNCHECKED_MEMORY std::uint64_t heapMaxSize(const void* pool)
{
    return control(pool).maxUsedSize;
}

RCE_UNCHECKED_MEMORY void heapCountOwners(HeapOwners* owners, void* pool)
{
    control(pool).owners() = owners;
}

RCE_UNCHECKED_MEMORY std::uint8_t heapBlockOwner(const void* pointer)
{
    return headerOf(const_cast<void*>(pointer))->owner;
}

void* firmwarePool()
{
    return firmwarePoolArea;
}

std::int64_t initFirmwareHeap()
{
    static const std::int64_t usableSize = heapInit(kFirmwarePoolSize, firmwarePool());
    return usableSize;
}

std::int64_t resetFirmwareHeapForTests()
{
    return heapInit(kFirmwarePoolSize, firmwarePool());
}
