/*
 * Takes one sound's header from raw bytes through data loading to unloading and deletion.
 * ParseCommonHeader sets the size that AppendData fills up to, chunk by chunk. A failure is stored
 * as ready with kind 255. Unload returns the header to held back, while Release deletes it.
 */
#include "App/Sound/SampleHeader.h"

#include <cstring>

#include "App/Sound/SoundFiles.h"
#include "App/Sound/SoundManager.h"
#include "App/Sound/SoundSample.h"
#include "Engine/Core/Memory/MemoryHooks.h"
#include "Engine/Core/Runtime/ByteOrder.h"

uint8_t* AllocSampleData(uint32_t size)
{
    // The size sits in the eight bytes ahead of the returned pointer, so FreeSampleData and
    // SampleDataSize accept only such pointers or null.
    uint8_t* block = static_cast<uint8_t*>(MemAlloc(size_t(size) + 8));
    std::memcpy(block, &size, sizeof size);
    return block + 8;
}

void FreeSampleData(uint8_t* data)
{
    if (data)
        MemFree(data - 8);
}

uint32_t SampleDataSize(const uint8_t* data)
{
    uint32_t size = 0;
    if (data)
        std::memcpy(&size, data - 8, sizeof size);
    return size;
}

SampleHeader::SampleHeader(int32_t soundId) : m_soundId(soundId) {}

SampleHeader::~SampleHeader()
{
    CloseFile();
    ReleaseData();
    delete m_sample;
    MemFree(m_markers);
}

void SampleHeader::CloseFile()
{
    CloseSoundFile(m_file);
    m_file = nullptr;
}

void SampleHeader::Fail()
{
    m_kind = kSoundFailed;
    m_loadState = kSampleReady;
}

void SampleHeader::ParseCommonHeader(const uint8_t* bytes, int32_t soundId)
{
    m_soundId = soundId;
    m_waveNumber = LoadI32LE(bytes + 0);
    m_kind = LoadI32LE(bytes + 4);
    m_channelWord = LoadU32LE(bytes + 8);
    m_dataSize = LoadU32LE(bytes + 12);
    m_group = LoadI32LE(bytes + 16);
    m_flags = LoadU32LE(bytes + 20);
    // With a low byte of 2, for example, flags 0x61 become 0x01.
    if ((m_channelWord & 0xFF) > 1)
        m_flags &= ~(kSample3D | kSampleDistance);
    if (m_kind == kSoundFailed) {
        m_loadState = kSampleReady;
    } else if (SoundManager* manager = SoundManager::Instance(); manager && manager->MemoryBudget() != 0) {
        // Only static data counts against the budget: with 1000 bytes free, a 1000-byte static
        // sample is held back, other kinds only when nothing is free.
        uint32_t needed = m_kind == kSoundStatic ? m_dataSize : 0;
        int64_t free = int64_t(manager->MemoryBudget()) - int64_t(manager->MemoryUsed());
        if (free <= int64_t(needed))
            m_loadState = kSampleHeldBack;
    }
    bool hasData = m_kind == kSoundStatic || m_kind == kSoundStream ||
                   (m_kind >= kSoundAll && m_kind <= kSoundSequence) || m_kind == kSoundChain;
    // Comes last, so an empty sample ends as ready and failed even if the budget held it back.
    if (hasData && m_dataSize == 0)
        Fail();
}

bool SampleHeader::AppendData(const uint8_t* bytes, uint32_t count)
{
    if (m_kind == kSoundStream)
        return true;
    if (!m_data)
        m_data = AllocSampleData(m_dataSize);
    // With 100 bytes expected and 90 read, a 32-byte chunk adds only 10.
    if (count > m_dataSize - m_bytesRead)
        count = m_dataSize - m_bytesRead;
    std::memcpy(m_data + m_bytesRead, bytes, count);
    m_bytesRead += count;
    m_readPosition += count;
    return m_bytesRead == m_dataSize;
}

void SampleHeader::ClipData()
{
    m_dataSize = m_bytesRead;
}

void SampleHeader::ReleaseData()
{
    if (m_sharedData) {
        // Static wave data: shared by wave number (or freed when the index refused it).
        if (SoundManager* manager = SoundManager::Instance())
            manager->Samples().ReleaseUse(uint32_t(m_waveNumber), m_sharedData);
        else
            FreeSampleData(m_sharedData);
        // m_data may point at the shared block; nulling it prevents a second free below.
        if (m_data == m_sharedData)
            m_data = nullptr;
        m_sharedData = nullptr;
    }
    FreeSampleData(m_data);
    m_data = nullptr;
}

void SampleHeader::Unload()
{
    if (m_liveCount > 0)
        return;
    ReleaseData();
    delete m_sample;
    m_sample = nullptr;
    m_format = nullptr;
    m_bytesRead = 0;
    m_readPosition = 0;
    m_loadState = kSampleHeldBack;
}

void SampleHeader::Release()
{
    if (SoundManager* manager = SoundManager::Instance()) {
        if (manager->Instances().FindHeader(m_soundId) == this)
            manager->Instances().Remove(m_soundId);
        manager->RemoveLoadRequests(this);
    }
    // Unload does nothing while this count is above zero.
    m_liveCount = 0;
    Unload();
    delete this;
}

void SampleHeader::DropReference()
{
    // At zero the object deletes itself, so the caller must not touch it afterwards.
    if (--m_referenceCount <= 0)
        Release();
}

bool SampleHeader::ChildTableFits(const SampleHeader& header)
{
    const SoundSample* sample = header.m_sample;
    if (!sample)
        return false;
    int64_t switches = sample->GetSwitchCount();
    int64_t children = sample->GetChildCount();
    int64_t words = int64_t(header.m_dataSize / 4);
    // Bounding both counts first keeps the product below within 64 bits.
    if (switches < 0 || children < 0 || switches > words || children > words)
        return false;
    int64_t extra = (header.m_kind == kSoundOneOf || header.m_kind == kSoundOneOfNoRepeat ||
                     header.m_kind == kSoundChain)
                        ? 2
                        : 1;
    // Two words per switch slot, then per child its id, switch values and any extra word: 2
    // switches and 3 children of kind 129 need 4 + 3 * 4 = 16 words.
    int64_t needed = switches * 2 + children * (switches + extra);
    return needed <= words && (header.m_data || needed == 0);
}
