/*
 * Runs a local match from level choice to the end freeze. StartLevel turns the current players
 * into profiles before their level is unloaded, and StartMatch hands those to the session, which
 * spawns them in the new level. RestartMatch then arms the clock and removes the level's actors
 * that this mode does not use. Update drives the countdown, whose expiry returns through
 * OnCountdownExpired and freezes everyone. The timerActive flag ties these together: while it is
 * 0, an expiry does nothing and no message is broadcast.
 */
#include "Game/Shell/Rules/MultiplayerMode.h"

#include <new>

#include "App/Sound/ActorSoundList.h"
#include "Engine/Core/Data/TableHost.h"
#include "Engine/Core/Data/TextDatabase.h"
#include "Engine/Core/Data/TextTable.h"
#include "Engine/Core/Diagnostics/Diagnostics.h"
#include "Engine/Core/Text/TextCompare.h"
#include "Game/Actors/Multiplayer/DMPlayer.h"
#include "Game/AI/Level/SpawnPoint.h"
#include "Game/Shell/KavanGame.h"
#include "Game/Shell/Rules/IndividualSpawnChooser.h"
#include "Game/Shell/Rules/Team.h"
#include "Game/Shell/Screen/MatchTimerWidget.h"
#include "Game/Shell/Screen/TextPopup.h"
#include "Game/Shell/Session/LocalSession.h"
#include "Game/Shell/Session/PlayerProfile.h"
#include "Game/Weapons/Pickups/MPPickup.h"
#include "Shared/Particle/Runtime/ParticleManager.h"
#include "Shared/Particle/World/WorldParticles.h"
#include "Shared/World/Core/Components/HealthInfo.h"
#include "Shared/World/Core/Game/Game.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Simulation/Collision/PhysicsBody.h"

namespace {

Level* TopLevel()
{
    return g_game ? g_game->GetTopLevel() : nullptr;
}

// Goes by the type key, not the class, so RespawnPickupSpawner still converts the actor and checks
// the result.
bool IsPickupSpawner(Actor* actor)
{
    return actor && !actor->deletePending && CompareNoCase(actor->typeKey.CStr(), "MPPickup") == 0;
}

} // namespace

MultiplayerMode::MultiplayerMode()
{
    // The default chooser ignores teams. The allocation can give null, so GetSpawnChooser can too.
    spawnChooser = new (std::nothrow) IndividualSpawnChooser;
    matchCountdown.duration = float(timeLimit);
    matchCountdown.listener = this;
}

MultiplayerMode::~MultiplayerMode()
{
    // Only profiles that no session took are still listed; StartMatch empties the list once it has
    // handed them over.
    for (PlayerProfile* profile : collectedProfiles)
        delete profile;
    delete spawnChooser;
}

MultiplayerMode* MultiplayerMode::GetRunning()
{
    KavanGame* game = KavanGame::Get();
    GameRules* rules = game ? game->GetRules() : nullptr;
    // The cast relies on IsMultiplayer answering non-zero only for rules derived from this class.
    return rules && rules->IsMultiplayer() ? static_cast<MultiplayerMode*>(rules) : nullptr;
}

MatchTimerWidget* MultiplayerMode::GetTimerWidget() const
{
    return static_cast<MatchTimerWidget*>(timerWidget.Get());
}

std::vector<DMPlayer*> MultiplayerMode::PlayersOf(Level* of) const
{
    Level* where = of ? of : level;
    std::vector<DMPlayer*> players;
    if (!where)
        return players;
    for (DMPlayer* player = FindMPPlayerInLevel(where); player; player = FindNextMPPlayerInLevel(player, where))
        players.push_back(player);
    return players;
}

// ---- Update, start and restart ----

void MultiplayerMode::Update(float dt)
{
    if (LocalSession* session = LocalSession::Peek())
        session->Update();
    // A limit of 0 means an untimed match: the countdown is not advanced, so it cannot expire
    // here.
    if (timeLimit == 0)
        return;
    matchCountdown.Advance(dt);
    MatchTimerWidget* widget = GetTimerWidget();
    // Shows the time left: with a limit of 300 and 12.5 seconds elapsed, the widget gets 287.5.
    if (timerShown && widget)
        widget->SetTime(matchCountdown.duration - matchCountdown.elapsed);
}

void MultiplayerMode::OnCountdownExpired(Countdown&)
{
    // After EndOfMatch or ResetMatchTimer the flag is 0, so a late expiry does not freeze the
    // players a second time.
    if (timerActive)
        EndOfMatch();
}

int32_t MultiplayerMode::AddLevel(const char* path)
{
    levelList.emplace_back(path ? path : "");
    return int32_t(levelList.size()) - 1;
}

int32_t MultiplayerMode::StartLevel(bool wrap)
{
    // Has to come before either unload below, because the profiles are made from players that go
    // with their level.
    CollectPlayers(TopLevel());
    if (!g_game)
        return levelIndex;
    if (levelList.empty()) {
        g_game->UnloadAllLevels();
        Level* fresh = g_game->CreateLevel(nullptr);
        if (!fresh)
            return 0;
        fresh->LoadSync(g_game->GetCurrentLevelName());
        g_game->PushLevel(fresh, 0, 0);
        level = fresh;
        StartMatch(fresh);
        return 0;
    }
    const int32_t count = int32_t(levelList.size());
    int32_t next = levelIndex + 1;
    // With three levels and levelIndex 2, next becomes 3, which turns into 0 with wrap and into 2
    // without it, so the last level is requested again.
    if (next >= count)
        next = wrap ? 0 : count - 1;
    levelIndex = next;
    g_game->UnloadAllLevels();
    g_game->RequestLevel(levelList[size_t(next)].CStr(), 0, 0, nullptr);
    // The level is only requested at this point; the flag stays set until StartMatch has run in
    // it.
    startPending = 1;
    return next;
}

void MultiplayerMode::StartMatch(Level* into)
{
    level = into;
    // Split views: the manager culls against one camera's frustum, which
    // would freeze or stop emitting what the other views see.
    if (ParticleManager* manager = into && into->particles ? into->particles->GetManager() : nullptr) {
        manager->m_culling = 0;
        manager->m_emitterVisibility = 0;
    }
    // Without a session the profiles stay in collectedProfiles, and this object still has to
    // delete them.
    if (LocalSession* session = LocalSession::Get()) {
        session->Reset();
        for (PlayerProfile* profile : collectedProfiles)
            session->AddPlayer(profile);
        // Clears the pointers without deleting them, as the session owns the profiles now; the
        // destructor would otherwise free them again.
        collectedProfiles.clear();
        session->SpawnPlayers(into);
    }
    RestartMatch();
    startPending = 0;
}

void MultiplayerMode::RestartMatch()
{
    // Takes 0xe08 out of the mask, so the default 0x1fff becomes 0x11f7. The bits stay out on
    // later restarts, even if the flag is cleared.
    if (advancedFlags & kRemoveHeavyWeapons)
        arsenalMask &= ~kHeavyWeaponBits;
    Level* top = TopLevel();
    if (timeLimit != 0) {
        matchCountdown.elapsed = 0.0f;
        // Read again on each restart, so a changed timeLimit takes effect here. Both values are
        // set before the countdown starts.
        matchCountdown.duration = float(timeLimit);
        matchCountdown.Start();
        MatchTimerWidget* widget = GetTimerWidget();
        // A widget that survives from the previous round is reused; EndOfMatch clears the
        // reference, so a restart after it builds a new one.
        if (!widget && top) {
            widget = new (std::nothrow) MatchTimerWidget;
            if (widget)
                Level::AddAndInitialiseActor(top, widget, nullptr);
            timerWidget.Set(widget);
        }
        if (widget)
            widget->SetTime(float(timeLimit));
    }
    if (top) {
        top->ForEachActor([&](Actor* actor) {
            SpawnPoint* point = SpawnPoint::AsLivePoint(actor, SpawnPoint::kKey);
            // The point's mask lists the modes that do not want it. A mask of 132 (4 + 128)
            // removes the point when modeBit is 4 or 128 and keeps it when modeBit is 256. A
            // modeBit of 0 removes nothing.
            if (point && (uint32_t(point->modeFlags) & modeBit))
                point->Destroy();
        });
        top->ForEachActor([&](Actor* actor) {
            if (IsPickupSpawner(actor))
                RespawnPickupSpawner(actor);
        });
    }
    // From here on an expiry ends the match and BroadcastMessage delivers.
    timerActive = 1;
    if (top) {
        top->ForEachActor([&](Actor* actor) {
            // Compares the whole type key, ignoring case, so an actor whose key merely contains
            // "Player" stays.
            if (!actor->deletePending && CompareNoCase(actor->typeKey.CStr(), "Player") == 0)
                actor->Destroy();
        });
    }
}

void MultiplayerMode::RespawnPickupSpawner(Actor* spawner)
{
    MPPickup* pickup = AsMPPickup(spawner);
    if (!pickup)
        return;
    // Its preferred files are listed by its set-up.
    if (!(pickup->behaviourFlags & Actor::kBehaviourInitialised))
        pickup->Initialise();
    pickup->Respawn();
}

// ---- The end ----

void MultiplayerMode::FreezePlayer(DMPlayer* player)
{
    player->StowForEndOfMatch();
    player->SetMode0(2);
    player->Hold(-1.0f);
    player->SetVisible(false);
    player->SetCollidable(false);
    player->SetGravity(0.0f);
    // Leftover velocity would otherwise carry the hidden player on; the body may be absent.
    if (PhysicsBody* body = player->GetPhysicsBody())
        body->velocity = Vec3 {0.0f, 0.0f, 0.0f};
    player->SetViewModelVisible(false);
    // The player's reset gives the walking gravity back; the hold keeps it in place.
    player->Reset();
    player->RemoveDeathHelmet();
    player->RumbleController(0.0f, 0.0f);
    if (player->sounds)
        player->sounds->StopAll();
    player->GetInventory().SetWeaponVisible(0);
    player->GetMessageQueue().Clear();
}

void MultiplayerMode::EndOfMatch()
{
    // Cleared first, so nothing done below can broadcast a message or end the match again through
    // the countdown.
    timerActive = 0;
    if (MatchTimerWidget* widget = GetTimerWidget())
        widget->Destroy();
    timerWidget.Clear();
    for (DMPlayer* player : PlayersOf())
        FreezePlayer(player);
    ClearAllTextPopups();
}

// In the base, reaching the score limit ends the match just as running out of time does.
void MultiplayerMode::FinishMatch()
{
    EndOfMatch();
}

// Stops the clock without freezing anyone. Messages stay off until RestartMatch sets timerActive
// again.
void MultiplayerMode::ResetMatchTimer()
{
    timerActive = 0;
    matchCountdown.Stop();
    matchCountdown.elapsed = 0.0f;
    matchCountdown.duration = float(timeLimit);
}

void MultiplayerMode::End()
{
    // Must run while level is still set, since PlayersOf() finds nobody without it. The list is a
    // copy, so destroying players does not disturb the loop.
    for (DMPlayer* player : PlayersOf())
        player->Destroy();
    if (level) {
        level->SetVisible(0);
        level = nullptr;
    }
    timerWidget.Clear();
    if (KavanGame* game = KavanGame::Get())
        game->SetPauseAllowed(1);
    LocalSession::End();
    DMPlayer::ReleaseSharedEffects();
    finished = 1;
}

void MultiplayerMode::Pause()
{
    for (DMPlayer* player : PlayersOf())
        player->SetPaused(true);
    paused = 1;
}

void MultiplayerMode::Resume()
{
    for (DMPlayer* player : PlayersOf())
        player->SetPaused(false);
    paused = 0;
}

void MultiplayerMode::OnLevelUnloaded(Level* unloaded)
{
    if (!unloaded || unloaded != level)
        return;
    // The level takes its actors with it: nothing of it is touched.
    level = nullptr;
    // With level already null, End finds no players and hides nothing; it only closes the session,
    // releases the shared effects and marks the rules finished.
    End();
}

// ---- Players ----

void MultiplayerMode::OnPlayerKilled(DMPlayer* victim, DMPlayer* killer)
{
    if (!(options & kBalanceTransfer) || !victim || !killer)
        return;
    // Balances of 20 and 20 become 15 and 25. When victim and killer are the same player the two
    // steps cancel out. There is no lower bound here, so a balance can go below zero.
    victim->SetBalance(victim->GetBalance() - kBalanceStep);
    killer->SetBalance(killer->GetBalance() + kBalanceStep);
}

void MultiplayerMode::OnPlayerJoined(DMPlayer* player)
{
    // A player who already has a team keeps it.
    if (player && IsTeamPlay() && !player->GetTeam())
        AssignTeam(player);
}

void MultiplayerMode::CollectPlayers(Level* from)
{
    if (!from)
        return;
    for (DMPlayer* player : PlayersOf(from))
        if (PlayerProfile* profile = player->CreatePlayerProfile())
            collectedProfiles.push_back(profile);
}

// ---- Texts ----

void MultiplayerMode::GetModeText(String& out, const char* table, int32_t n)
{
    // Emptied first, so each early return leaves "" rather than the caller's old text.
    out = "";
    TableHost* host = GetTableHost();
    TextDatabase* texts = host ? host->GetTextDatabase() : nullptr;
    TextTable* found = texts && table ? texts->FindTable(table) : nullptr;
    if (!found || n < 1 || n > 0xFFFF)
        return;
    // The table's id fills the upper 16 bits and the entry the lower 16, which is why n may not
    // exceed 0xFFFF: table 3, entry 7 gives 0x00030007.
    out = texts->GetText(found->GetId() << 16 | uint32_t(n));
}

void MultiplayerMode::BroadcastMessage(const char* table, DMPlayer* subject, int32_t own, int32_t team,
                                       int32_t others)
{
    if (!timerActive || !subject)
        return;
    String text;
    if (own > 0) {
        GetModeText(text, table, own);
        if (!text.IsEmpty())
            subject->GetMessageQueue().Add(level, text.CStr(), kMessageSeconds);
    }
    for (DMPlayer* player : PlayersOf()) {
        HealthInfo* health = player->health;
        // The subject has had its own text above, and players without health left get none.
        if (player == subject || !health || health->health <= 0.0f)
            continue;
        text = "";
        // Two null teams compare equal, so without teams everyone counts as a teammate. When team
        // is 0, a teammate falls through to the text for others.
        if (player->GetTeam() == subject->GetTeam() && team > 0) {
            String entry;
            GetModeText(entry, table, team);
            text = subject->GetPlayerName();
            text.Append(" ");
            text.Append(entry);
        } else if (others > 0) {
            GetModeText(text, table, others);
        }
        if (!text.IsEmpty())
            player->GetMessageQueue().Add(level, text.CStr(), kMessageSeconds);
    }
}
