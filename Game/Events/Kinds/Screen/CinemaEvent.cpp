/*
 * Switches the game's cinema state, then prepares the acting actor and sets a sound volume.
 */
#include "Game/Events/Kinds/Screen/CinemaEvent.h"

#include "App/Sound/SoundApi.h"
#include "Engine/Core/Data/HistoryFile.h"
#include "Game/Shell/KavanGame.h"
#include "Shared/World/Core/Actor/Actor.h"

void CinemaEvent::Execute(Actor*, Actor* actor, Actor*)
{
    KavanGame* game = KavanGame::Get();
    if (!game)
        return;
    if (m_start) {
        game->cinemaRunning = 1;
    } else {
        game->cinemaRunning = 0;
        game->cinemaEnded = 1;
    }
    // The game's flags have changed by now even without an actor; the volume below needs one.
    if (!actor)
        return;
    if (m_start) {
        actor->a_fl |= 0x4u;
        actor->stateFlags &= ~uint32_t(Actor::kStateNotTicked);
        actor->wake.radius = 0.0f;
    }
    if (HistoryFile* options = game->GetOptionsHistory()) {
        // An option value of 8 gives 0.8, and 0.24 while the cinema runs.
        const float volume = float(options->GetValue(kVolumeItem)) * 0.1f;
        SoundApiSetGroupParam(1, 0, m_start ? volume * kCinemaVolume : volume);
    }
}
