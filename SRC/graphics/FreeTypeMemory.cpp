/*
 * Lets FreeType allocate from the firmware pool: a record taken from that pool carries three
 * callbacks that pass requests on to the firmware heap. The record must outlive the FreeType
 * library created with it, which calls through it until it is shut down.
 */
#include "graphics/FreeTypeMemory.h"

#include "platform/FirmwareHeap.h"

#include <cstdint>

static_assert(sizeof(FT_MemoryRec_) == 32);

namespace {

void* allocate(FT_Memory, long size)
{
    // The size is narrowed before the test, so 0x80000000 turns negative and gives null.
    const int32_t request = static_cast<int32_t>(size);
    return request > 0 ? heapMalloc(static_cast<std::size_t>(request), firmwarePool()) : nullptr;
}

void release(FT_Memory, void* block)
{
    heapFree(block, firmwarePool());
}

// FreeType's current-size argument is not needed: the heap knows the block.
void* reallocate(FT_Memory, long, long newSize, void* block)
{
    // The old block is not touched here: it stays allocated and still belongs to the caller.
    if (newSize <= 0)
        return nullptr;
    return heapRealloc(block, static_cast<std::size_t>(newSize), firmwarePool());
}

} // namespace

FT_Memory createFreeTypeMemory()
{
    auto* memory = static_cast<FT_Memory>(heapMalloc(sizeof(FT_MemoryRec_), firmwarePool()));
    if (memory == nullptr)
        return nullptr;
    memory->user = nullptr;
    memory->alloc = allocate;
    memory->free = release;
    memory->realloc = reallocate;
    return memory;
}

void releaseFreeTypeMemory(FT_Memory memory)
{
    heapFree(memory, firmwarePool());
}
