#pragma once

#include <cstddef>

// Marks memory that a pool of our own hands out as reachable or not, so that
// AddressSanitizer reports an access to a free block or past the end of an
// allocation inside the pool like one on the system heap. Without the
// sanitizer every call is empty.

#if defined(__SANITIZE_ADDRESS__)
#define RCE_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define RCE_ADDRESS_SANITIZER 1
#endif
#endif
#ifndef RCE_ADDRESS_SANITIZER
#define RCE_ADDRESS_SANITIZER 0
#endif

#if RCE_ADDRESS_SANITIZER
#include <sanitizer/asan_interface.h>
// A function that reads or writes poisoned memory on purpose (the pool's own
// bookkeeping) and must not be checked.
#define RCE_UNCHECKED_MEMORY __attribute__((no_sanitize_address))
#else
#define RCE_UNCHECKED_MEMORY
#endif

// Every access to [address, address + size) is reported until it is unpoisoned.
inline void poisonMemory(const void* address, std::size_t size)
{
#if RCE_ADDRESS_SANITIZER
    ASAN_POISON_MEMORY_REGION(address, size);
#else
    (void)address;
    (void)size;
#endif
}

// [address, address + size) may be used again.
inline void unpoisonMemory(const void* address, std::size_t size)
{
#if RCE_ADDRESS_SANITIZER
    ASAN_UNPOISON_MEMORY_REGION(address, size);
#else
    (void)address;
    (void)size;
#endif
}
