#pragma once
// The standard CRC-32 (reflected, polynomial 0xEDB88320, initial value and
// final complement 0xFFFFFFFF); "123456789" checks as 0xCBF43926. It keys
// archive directories and resource pools by normalised file name.
#include <cstddef>
#include <cstdint>

uint32_t Crc32(const void* data, size_t length);
