// ORVANTA_ASAN is defined when the build runs under AddressSanitizer: GCC says so by
// __SANITIZE_ADDRESS__, clang by __has_feature.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define ORVANTA_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORVANTA_ASAN 1
#endif
#endif
