#pragma once
// The canonical form of a data name, whose CRC-32 keys the archives and the
// resource pools: lower case, '\' separators, runs of separators collapsed,
// trailing spaces removed.
#include <cstddef>

// Room for every name the file layer normalises (511 characters).
constexpr size_t kNormalizedNameCapacity = 512;

// Writes the canonical form of `source` into `destination` (capacity bytes,
// terminator included). A name that does not fit gives an empty text and
// false, so that it finds nothing.
bool NormalizePath(const char* source, char* destination, size_t capacity);
