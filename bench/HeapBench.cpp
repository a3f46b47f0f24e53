/*
 * Times the firmware heap's allocate, free and reallocate calls on a private pool. Each iteration
 * frees the block it took, so the pool's load does not build up as the iteration count grows.
 */
#include "platform/FirmwareHeap.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

// A fresh pool of the firmware's size for each benchmark.
class BenchPool
{
public:
    // Elements of 64 bits give the pool their alignment. The vector is never resized, so the
    // address passed to heapInit stays valid for the object's life.
    BenchPool() : storage_(kFirmwarePoolSize / sizeof(std::uint64_t))
    {
        heapInit(kFirmwarePoolSize, pool());
    }
    void* pool() { return storage_.data(); }

private:
    std::vector<std::uint64_t> storage_;
};

void BM_HeapMallocFree(benchmark::State& state)
{
    BenchPool bench;
    const auto size = static_cast<std::size_t>(state.range(0));
    for (auto _ : state) {
        void* block = heapMalloc(size, bench.pool());
        benchmark::DoNotOptimize(block);
        heapFree(block, bench.pool());
    }
}
BENCHMARK(BM_HeapMallocFree)->Arg(1)->Arg(100)->Arg(4096)->Arg(65536)->Arg(1 << 20);

// Alloc/free pairs against a fragmented pool: every other block of a run of
// mixed sizes stays allocated.
void BM_HeapMallocFreeFragmented(benchmark::State& state)
{
    BenchPool bench;
    std::vector<void*> kept;
    for (std::size_t i = 0; i < 2000; ++i) {
        // Sizes run from 32 to at most 3031 bytes: i = 1 gives 129, and i = 31 wraps round to 39.
        void* block = heapMalloc(32 + (i * 97) % 3000, bench.pool());
        if (i % 2 == 0) {
            // These 1000 blocks are never freed one by one; their memory goes when bench is
            // destroyed.
            kept.push_back(block);
        } else {
            heapFree(block, bench.pool());
        }
    }
    const auto size = static_cast<std::size_t>(state.range(0));
    for (auto _ : state) {
        void* block = heapMalloc(size, bench.pool());
        benchmark::DoNotOptimize(block);
        heapFree(block, bench.pool());
    }
}
BENCHMARK(BM_HeapMallocFreeFragmented)->Arg(48)->Arg(1500)->Arg(100000);

void BM_HeapReallocGrow(benchmark::State& state)
{
    BenchPool bench;
    for (auto _ : state) {
        void* block = heapMalloc(16, bench.pool());
        // Nine doublings, from 64 to 16384 bytes, per iteration.
        for (std::size_t size = 64; size <= 16384; size *= 2) {
            // The block may move, so the returned pointer replaces the old one.
            block = heapRealloc(block, size, bench.pool());
        }
        benchmark::DoNotOptimize(block);
        heapFree(block, bench.pool());
    }
}
BENCHMARK(BM_HeapReallocGrow);

} // namespace
