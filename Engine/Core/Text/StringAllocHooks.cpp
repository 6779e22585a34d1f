/*
 * Holds one shared pair of string allocation hooks, both null until set, which callers read by
 * reference.
 */
#include "Engine/Core/Text/StringAllocHooks.h"

namespace {
StringAllocHooks g_stringHooks = {nullptr, nullptr};
}

void SetStringAllocHooks(void* (*alloc)(size_t size), void (*free)(void* block))
{
    g_stringHooks.Alloc = alloc;
    g_stringHooks.Free = free;
}

const StringAllocHooks& CurrentStringAllocHooks()
{
    return g_stringHooks;
}
