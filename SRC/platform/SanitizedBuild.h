#pragma once

// Whether this build runs under a sanitizer (AddressSanitizer or
// ThreadSanitizer), which runs the same code many times slower and
// reserves terabytes of address space up front.

#include "platform/AddressSanitizer.h"

#if defined(__SANITIZE_THREAD__)
#define RCE_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define RCE_THREAD_SANITIZER 1
#endif
#endif
#ifndef RCE_THREAD_SANITIZER
#define RCE_THREAD_SANITIZER 0
#endif

inline constexpr bool SanitizedBuild = RCE_ADDRESS_SANITIZER || RCE_THREAD_SANITIZER;
