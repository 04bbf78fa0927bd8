#pragma once

// STUMPWISE_ADDRESS_SANITIZER is defined when the code is built with AddressSanitizer: GCC tells
// of it by a macro, clang only by a feature test.
#if defined(__SANITIZE_ADDRESS__)
#define STUMPWISE_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define STUMPWISE_ADDRESS_SANITIZER 1
#endif
#endif
