#pragma once
// The instance index: sound id -> {first live voice, sample header}. New
// voices of an id share its header through it.
#include <cstdint>

#include "App/Sound/SoundIndex.h"

class SampleHeader;
class SoundVoice;

class IIPM : public SoundIndex<SoundVoice*, SampleHeader*> {
public:
    bool CanGrow() const;
    // Enters {id, voice, header}; an existing id only takes the voice when it has none.
    void InsertOrSetVoice(int32_t id, SoundVoice* voice, SampleHeader* header);
    SoundVoice* FindVoice(int32_t id) const;
    SampleHeader* FindHeader(int32_t id) const;
    bool ContainsHeader(const SampleHeader* header) const;
    // Clears the entry's voice when it is this voice (looked up by the voice's id).
    void ClearVoice(int32_t id, const SoundVoice* voice);
    void ClearVoice(const SoundVoice* voice);
    void Remove(int32_t id);
    // At the manager's end: releases every entry's voice and deletes the
    // headers that are left, then frees the vector.
    void ReleaseAll();
};
