#pragma once

#include <cstddef>
#include <cstdint>

// Two-level segregated-fit memory pool (TLSF 2.4 with usage statistics) over
// one caller-supplied area. Every operation takes constant time.
//
// Layout of the area: a 6264-byte control part (used and maximum used size,
// the bitmaps and the 24 x 32 free-list heads), then the blocks from byte
// 6272 on. Each block has a 32-byte header directly before its payload;
// payload sizes are multiples of 32. The last block is an empty sentinel.
//
// Statistics: an allocation adds its payload plus 32 to the used size and
// raises the maximum used size; a free subtracts it again. After heapInit
// both counters equal the area size minus the payload of the one free block.
//
// Owners: a pool may also count, for each of kHeapOwners owners, the bytes
// of the blocks it holds (payload plus header, as the used size counts
// them). A block carries its owner in its header: the owner current when
// it was allocated or last grew (a block that shrinks keeps its owner);
// freeing it gives its bytes back to that owner. Owner 0 is counted
// nowhere. The owner is kept in header bytes the allocator does not use,
// so counting costs no memory.
//
// The pool has no lock. Pointers that did not come from the pool, and
// double frees, are not detected.

constexpr std::size_t kHeapMinimumPoolSize = 6520;
// Larger areas would hold blocks beyond the largest size class.
constexpr std::size_t kHeapMaximumPoolSize = std::size_t{1} << 30;

// Prepares `pool` (6520 bytes to 1 GiB, 8-byte aligned) and returns the
// payload size of its single free block, or -1 (area untouched) for a null
// pool, a size out of range or a misaligned pool.
std::int64_t heapInit(std::size_t size, void* pool);

// At least `size` bytes, 32-byte aligned relative to the block area; null
// when no free block is large enough.
void* heapMalloc(std::size_t size, void* pool);

// heapMalloc of count x elementSize with the payload zeroed; null when either
// argument is 0 or the product overflows.
void* heapCalloc(std::size_t count, std::size_t elementSize, void* pool);

// Returns a block to the pool; null is ignored.
void heapFree(void* pointer, void* pool);

// Resizes a block, in place when it can. (null, 0) gives null; (null, n)
// allocates; (p, 0) frees p and gives null. On failure null is returned and
// the old block is unchanged.
void* heapRealloc(void* pointer, std::size_t size, void* pool);

std::uint64_t heapUsedSize(const void* pool);
std::uint64_t heapMaxSize(const void* pool);

constexpr int kHeapOwners = 256;
struct HeapOwners
{
    // The owner of the blocks allocated or grown from now on.
    std::uint8_t current = 0;
    std::uint64_t used[kHeapOwners] = {};
    // All owners' bytes together.
    std::uint64_t all = 0;
};
// Counts the pool's blocks in `owners` from now on (null: no longer).
// heapInit forgets it.
void heapCountOwners(HeapOwners* owners, void* pool);
// The owner of an allocated block.
std::uint8_t heapBlockOwner(const void* pointer);

// The firmware's single pool: a static 8 MiB area, initialised once before
// the firmware starts (fonts, Lua, images and the renderer all use it).
constexpr std::size_t kFirmwarePoolSize = 8 * 1024 * 1024;

void* firmwarePool();

// Initialises the firmware pool on the first call only; returns its usable
// size (8,382,240 bytes).
std::int64_t initFirmwareHeap();

// Test support: re-initialises the firmware pool, discarding every block.
std::int64_t resetFirmwareHeapForTests();
