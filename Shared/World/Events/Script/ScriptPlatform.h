#pragma once
// The platform mask that the load filters of events ("eF") and causes ("cP")
// test. This system is the PC build: bits 0 and 1.
#include <cstdint>

constexpr uint32_t kScriptPlatformMask = 3;
