#pragma once
// Process-level services of the C run time, routed through the platform
// backend so that tests can observe them.
#include <cstddef>
#include <cstdint>

namespace Platform {

// Ends the process with the status (the C library's exit on a real backend).
[[noreturn]] void Exit(int status);

// Writes text to standard output.
void WriteStdout(const char* text, size_t length);
void WriteStdout(const char* text);

// Whether debugger lines are shown (KAVAN4_DEBUG_OUTPUT=1), read once.
bool DebugOutputWanted();

// Large blocks from the C library's heap (the engine heap's chunks).
void* AllocChunk(size_t size);
void FreeChunk(void* block);

// The processor's time-stamp counter.
uint64_t ReadTimeStampCounter();

} // namespace Platform
