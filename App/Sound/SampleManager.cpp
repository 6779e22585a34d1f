/*
 * Shares wave data by use count: an inserted entry starts with one use, each further user adds
 * one, and the release that takes the last one frees the data and erases the entry. Data still
 * held at destruction is freed whatever its count.
 */
#include "App/Sound/SampleManager.h"

#include "App/Sound/SampleHeader.h"

SampleManager::~SampleManager()
{
    for (size_t i = 0; i < Count(); ++i)
        FreeSampleData(At(i).third);
}

bool SampleManager::CanGrow() const
{
    return CanGrowWith("WARNING:  SampleManager() Vector Growth.  Memory Fragmentation is probable!\n");
}

bool SampleManager::AddUse(uint32_t key)
{
    int32_t i = Find(key);
    if (i < 0)
        return false;
    ++At(size_t(i)).second;
    return true;
}

uint8_t* SampleManager::GetData(uint32_t key) const
{
    int32_t i = Find(key);
    return i < 0 ? nullptr : At(size_t(i)).third;
}

void SampleManager::ReleaseUse(uint32_t key, uint8_t* data)
{
    int32_t i = Find(key);
    if (i < 0 || At(size_t(i)).third != data) {
        FreeSampleData(data);
        return;
    }
    Entry& entry = At(size_t(i));
    if (entry.second > 0)
        --entry.second;
    if (entry.second > 0)
        return;
    // Freed before erasing, because `entry` refers into the index.
    FreeSampleData(entry.third);
    EraseAt(size_t(i));
}

void SampleManager::Insert(uint32_t key, uint8_t* data)
{
    InsertSorted(Entry{key, 1, data});
}
