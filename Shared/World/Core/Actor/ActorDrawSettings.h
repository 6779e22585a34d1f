#pragma once
// The global switches of actor drawing and the count of actors drawn.
#include <cstdint>

struct ActorDrawSettings {
    bool drawActors = true;     // any actor at all
    bool drawWorld = true;      // actors of category 0x2
    bool drawOthers = true;     // every other actor
    bool shadows = true;        // blob shadows
    uint32_t drawnActors = 0;   // grows by one for every actor drawn
};

ActorDrawSettings& GetActorDrawSettings();
