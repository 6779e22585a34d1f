/*
 * Keeps one heap-allocated list behind a global pointer that is null before creation and after
 * destruction, so either call may be repeated.
 */
#include "Engine/Core/Managers/RecordList.h"

#include <new>

#include "Engine/Core/Memory/MemoryHooks.h"

namespace {
RecordList* g_recordList = nullptr;
}

void CreateRecordList()
{
    if (g_recordList)
        return;
    if (void* block = MemAlloc(sizeof(RecordList)))
        g_recordList = new (block) RecordList();
}

void DestroyRecordList()
{
    if (!g_recordList)
        return;
    g_recordList->GetList().Clear();
    g_recordList->GetRecords().Erase(0, g_recordList->GetRecords().Count());
    // The object was built by placement new in a raw block, so its destructor runs by hand before
    // the block is freed.
    g_recordList->~RecordList();
    MemFree(g_recordList);
    g_recordList = nullptr;
}

RecordList* GetRecordList()
{
    return g_recordList;
}
