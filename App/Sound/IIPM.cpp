/*
 * Keeps one entry per sound id, pairing a header with at most one voice. An entry can outlast its
 * voice: clearing the voice leaves the header findable until the entry is removed.
 */
#include "App/Sound/IIPM.h"

#include "App/Sound/SampleHeader.h"
#include "App/Sound/SoundVoice.h"

bool IIPM::CanGrow() const
{
    return CanGrowWith("WARNING:  IIPM() Vector Growth.  Memory Fragmentation is probable!\n");
}

void IIPM::InsertOrSetVoice(int32_t id, SoundVoice* voice, SampleHeader* header)
{
    int32_t i = Find(uint32_t(id));
    if (i >= 0) {
        // The first voice keeps its place, and the header passed in is ignored for an id already
        // present.
        if (!At(size_t(i)).second)
            At(size_t(i)).second = voice;
        return;
    }
    InsertSorted(Entry{uint32_t(id), voice, header});
}

SoundVoice* IIPM::FindVoice(int32_t id) const
{
    int32_t i = Find(uint32_t(id));
    return i < 0 ? nullptr : At(size_t(i)).second;
}

SampleHeader* IIPM::FindHeader(int32_t id) const
{
    int32_t i = Find(uint32_t(id));
    return i < 0 ? nullptr : At(size_t(i)).third;
}

bool IIPM::ContainsHeader(const SampleHeader* header) const
{
    return header && FindHeader(header->m_soundId) == header;
}

void IIPM::ClearVoice(int32_t id, const SoundVoice* voice)
{
    int32_t i = Find(uint32_t(id));
    // A voice other than the registered one must not unhook it.
    if (i >= 0 && At(size_t(i)).second == voice)
        At(size_t(i)).second = nullptr;
}

void IIPM::ClearVoice(const SoundVoice* voice)
{
    if (voice && voice->m_header)
        ClearVoice(voice->m_header->m_soundId, voice);
}

void IIPM::Remove(int32_t id)
{
    int32_t i = Find(uint32_t(id));
    if (i >= 0)
        EraseAt(size_t(i));
}

void IIPM::ReleaseAll()
{
    // Releasing a voice may remove entries: start over after each.
    for (size_t i = 0; i < Count();) {
        if (SoundVoice* voice = At(i).second) {
            // Cleared before the release, so the restarted scan cannot meet this voice again.
            At(i).second = nullptr;
            voice->Release(false);
            i = 0;
            continue;
        }
        ++i;
    }
    while (Count() > 0) {
        SampleHeader* header = At(0).third;
        // Taken out first, so the header's Release finds no entry of its own to remove here.
        EraseAt(0);
        header->m_referenceCount = 0;
        header->Release();
    }
    Clear();
}
