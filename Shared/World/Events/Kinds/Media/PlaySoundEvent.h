#pragma once
// "Play sound": plays and controls sounds on an actor's (or particle's), the level's or the global sound
// list: entries by key or by sound reference, placed at contacts, hot points or offsets; and whole lists.
#include <cstdint>

#include "App/Sound/SoundRef.h"
#include "Engine/Core/Text/String.h"
#include "Shared/World/Events/Script/Event.h"

class ActorSoundList;
class SoundVoice;

class PlaySoundEvent : public Event {
public:
    struct Data {
        int32_t placement = 0; // "F"
        int32_t actions = 1; // "A"
        int32_t key = 0; // "SC"
        int32_t list = 0; // "LG"
        float fadeIn = 0.0f; // "FI"
        float fadeOut = -1.0f; // "FO": 0 becomes -1
        float volume = 0.0f; // "VV"
        float pitch = 0.0f; // "PiP"
        float pan = 0.0f; // "PaP"
        int32_t volumeRelative = 0; // "VT"
        int32_t pitchRelative = 0; // "PiT"
        int32_t panRelative = 0; // "PaT"
        String hotPoint; // "HPN"
        float offsetX = 0.0f; // "OX"
        float offsetY = 0.0f; // "OY"
        float offsetZ = 0.0f; // "OZ"
        int32_t distance = 30; // "DV": 0 the game's default, negative 0
        String sound; // "SoundFile": sound reference text
    };

    void Execute(Actor* instigator, Actor* actor, Actor* target) override;
    void ExecuteAtPoint(Particle* context) override;
    int ReadProperty(PropertyReader& reader) override;

    const Data& GetKindData() const { return m_kind; }
    const SoundRef& GetSound() const { return m_sound; }

private:
    // The entry operations of "A" bits 0 to 7 on the list, by key or by reference.
    void OperateEntry(ActorSoundList* list) const;
    // Radius and restart flag of the entry just played.
    void SetRange(ActorSoundList* list) const;
    // "F" bits 0 and 1 from the level's current contact; false when they need one and there is none.
    bool PlaceAtContact(ActorSoundList* list, SoundVoice* voice, Level* level, const Vec3& ownerPosition) const;

    Data m_kind;
    SoundRef m_sound;
};
