/*
 * Keeps the one list of local player profiles for a match and turns it into player actors.
 * AddPlayer collects the profiles until SpawnPlayers takes the whole list, builds a player for
 * each where it can, and deletes the profile either way. Players and their views then belong to
 * the level, while the session keeps the layout and the count. End clears the session and deletes
 * it, so a later Get makes a new one.
 */
#include "Game/Shell/Session/LocalSession.h"

#include <cstdio>
#include <new>

#include "Engine/Core/Diagnostics/Diagnostics.h"
#include "Engine/Core/Text/TextCompare.h"
#include "Game/Actors/Cameras/PlayerViewCamera.h"
#include "Game/Actors/Multiplayer/DMPlayer.h"
#include "Game/Shell/KavanGame.h"
#include "Game/Shell/Rules/MultiplayerMode.h"
#include "Game/Shell/Session/PlayerProfile.h"
#include "Shared/World/Core/Game/Level.h"

namespace {

LocalSession* g_session = nullptr;

// The flying rider: it keeps the action state it starts in.
constexpr int32_t kFlyingKind = 3;

// Pads count from 0 but are shown from 1: "Ann" on pad 0 becomes "Ann (1)". A result longer than
// 255 characters is cut.
void Rename(PlayerProfile* profile)
{
    char renamed[256];
    std::snprintf(renamed, sizeof renamed, "%s (%d)", profile->name.CStr(), profile->pad + 1);
    profile->name = renamed;
}

} // namespace

LocalSession::LocalSession()
{
    m_padWatch.AddListener(this);
}

LocalSession::~LocalSession()
{
    // Frees only profiles that were never spawned; SpawnPlayers empties the list and deletes its
    // own.
    for (PlayerProfile* profile : m_profiles)
        delete profile;
}

LocalSession* LocalSession::Get()
{
    if (!g_session)
        g_session = new (std::nothrow) LocalSession;
    return g_session;
}

LocalSession* LocalSession::Peek()
{
    return g_session;
}

void LocalSession::End()
{
    if (!g_session)
        return;
    g_session->Reset();
    delete g_session;
    g_session = nullptr;
}

void LocalSession::Update()
{
    m_padWatch.Update();
}

PlayerProfile* LocalSession::GetProfile(int32_t index) const
{
    return index >= 0 && index < GetProfileCount() ? m_profiles[size_t(index)] : nullptr;
}

int32_t LocalSession::AddPlayer(PlayerProfile* profile)
{
    if (!profile)
        return 1;
    // The new profile is not in the list yet, so it cannot match itself. "Ann" on pad 0 and "ann"
    // on pad 1 become "Ann (1)" and "ann (2)".
    for (PlayerProfile* other : m_profiles) {
        if (CompareNoCase(other->name.CStr(), profile->name.CStr()) == 0) {
            Rename(other);
            Rename(profile);
            break;
        }
    }
    m_profiles.push_back(profile);
    // Counted apart from the list, so GetPlayerCount still holds after SpawnPlayers has emptied
    // the profiles.
    ++m_count;
    return 1;
}

void LocalSession::Reset()
{
    m_padWatch.ClearPresent();
    m_count = 0;
    m_layout.Clear();
}

DMPlayer* LocalSession::SpawnPlayer(Level* level, PlayerProfile* profile)
{
    Actor* made = Level::CreateActorFromTypeFile(level, profile->name.CStr(), profile->actorFile.CStr());
    DMPlayer* player = AsDMPlayer(made);
    if (!player) {
        LogPrintf("Local session: '%s' makes no multiplayer player; '%s' does not join.\n",
                  profile->actorFile.CStr(), profile->name.CStr());
        // The actor has not been added to the level yet, so it must be deleted here; a null one is
        // harmless.
        delete made;
        return nullptr;
    }
    player->SetPlayerName(profile->name.CStr());
    player->SetActorFile(profile->actorFile.CStr());
    player->SetTeam(profile->team);
    player->SetShotsFired(profile->shotsFired);
    player->AssignPad(&profile->pad);
    // The player sees through its split-screen view, not a camera of its own.
    if (PlayerViewCamera* view = m_layout.AddView()) {
        view->SetPlayer(player);
        player->m_camera = view;
        level->AddCamera(view);
        Level::AddAndInitialiseActor(level, view, nullptr);
    }
    Level::AddAndInitialiseActor(level, player, nullptr);
    if (player->GetPlayerType() != kFlyingKind)
        player->SetMode0(1);
    return player;
}

void LocalSession::SpawnPlayers(Level* level)
{
    std::vector<PlayerProfile*> profiles;
    // The list is emptied before any player is made, so the loop does not depend on m_profiles
    // while the level and the mode are called. With a null level the profiles are still deleted,
    // and no player is made.
    profiles.swap(m_profiles);
    for (PlayerProfile* profile : profiles) {
        DMPlayer* player = level ? SpawnPlayer(level, profile) : nullptr;
        if (player) {
            if (MultiplayerMode* mode = MultiplayerMode::GetRunning())
                mode->OnPlayerJoined(player);
            player->PlaceAtSpawnPoint();
        }
        delete profile;
    }
    MultiplayerMode* mode = MultiplayerMode::GetRunning();
    if (mode && mode->GetModeBit() == MultiplayerMode::kFlyingDeathmatch)
        if (KavanGame* game = KavanGame::Get())
            game->flightMode = 1;
}
