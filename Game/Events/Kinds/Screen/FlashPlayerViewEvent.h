#pragma once
// "FlashPlayerView": a coloured flash over a player's view. The viewer is the
// instigator ("Affect" 0) or the acting actor (1), and must be a player;
// from a particle the flash shows in the particle's world, at the particle,
// bound to no camera.
#include <cstdint>

#include "Shared/World/Events/Script/Event.h"

class FlashPlayerViewEvent : public Event {
public:
    struct Data {
        float time = 1.0f;         // "Time"
        float fadeIn = 0.1f;       // "FadeInTime"
        float fadeOut = 0.1f;      // "FadeOutTime"
        float red = 0.0f;          // "Red"
        float green = 0.0f;        // "Green"
        float blue = 0.0f;         // "Blue"
        float alpha = 0.0f;        // "Alpha"
        float radius = 0.0f;       // "Radius"
        int32_t affect = 0;        // "Affect"
    };

    void Execute(Actor* instigator, Actor* actor, Actor* target) override;
    void ExecuteAtPoint(Particle* context) override;
    int ReadProperty(PropertyReader& reader) override;

    const Data& GetKindData() const { return m_kind; }
    // The player whose view flashes: by "Affect", and only a player.
    Actor* Viewer(Actor* instigator, Actor* actor) const;

private:
    Data m_kind;
};
