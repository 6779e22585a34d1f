#pragma once
// Marks allocator-internal memory (free blocks, block headers) as off-limits
// in the sanitizer build, so AddressSanitizer still sees use-after-free and
// overruns inside memory that our own heaps manage. No-ops otherwise.
#include <cstddef>

#if defined(KAVAN_SANITIZE)
#include <sanitizer/asan_interface.h>
#define KAVAN_POISON(address, size) ASAN_POISON_MEMORY_REGION((address), (size))
#define KAVAN_UNPOISON(address, size) ASAN_UNPOISON_MEMORY_REGION((address), (size))
// Touches the first byte of a block being freed: a block freed twice is
// poisoned, and the sanitizer reports it here.
#define KAVAN_TOUCH(address) ((void)*static_cast<const volatile char*>(address))
#else
#define KAVAN_POISON(address, size) ((void)(address), (void)(size))
#define KAVAN_UNPOISON(address, size) ((void)(address), (void)(size))
#define KAVAN_TOUCH(address) ((void)(address))
#endif
