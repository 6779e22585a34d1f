/*
 * Keeps one player at a time in the predator role and scores the kills around it. OnPlayerKilled
 * passes the role to the killer or brings the pickup back, then rewrites both scores and checks
 * the limit. SetPredator makes the change itself, and RestartMatch gives the players the kind of
 * record that can count predator kills.
 */
#include "Game/Shell/Rules/Modes/PredatorMode.h"

#include <new>

#include "Game/Actors/Multiplayer/DMPlayer.h"
#include "Game/Shell/Hud/MultiplayerHud.h"
#include "Game/Shell/Rules/Modes/PredatorScoreRecord.h"
#include "Game/Shell/Screen/TextPopup.h"
#include "Shared/World/Core/EngineActors/Camera.h"
#include "Shared/World/Core/Game/Game.h"
#include "Shared/World/Core/Game/Level.h"

namespace {

// Rebuilds the score from the counters instead of adding to it, so repeated calls do no harm.
// Seven kills and two predator kills give 7 + 4 * 2 = 15.
void Rescore(DMPlayer* player)
{
    ScoreRecord* record = player ? player->GetScoreRecord() : nullptr;
    if (!record)
        return;
    PredatorScoreRecord* predator = AsPredatorRecord(record);
    record->SetScore(record->kills + 4 * (predator ? predator->predatorKills : 0));
}

} // namespace

PredatorMode::PredatorMode()
{
    modeBit = kPredator;
}

PredatorMode::~PredatorMode() = default;

PredatorMode* PredatorMode::GetRunning()
{
    MultiplayerMode* mode = MultiplayerMode::GetRunning();
    // The bit stands in for a type check, so a mode that sets kPredator must derive from this
    // class.
    return mode && (mode->GetModeBit() & kPredator) ? static_cast<PredatorMode*>(mode) : nullptr;
}

DMPlayer* PredatorMode::GetPredator() const
{
    return AsDMPlayer(predator.Get());
}

void PredatorMode::SetPredator(DMPlayer* player)
{
    String text;
    GetModeText(text, kTextTable, 1);
    // The old predator is restored while the ref still names him; a null player then just leaves
    // the role empty.
    if (DMPlayer* old = GetPredator()) {
        old->SetMaxHealth(kNormalHealth);
        old->ScaleMaxSpeed(1.0f);
        old->m_speedFactor = 1.0f;
        old->SetDamageFactor(1.0f);
    }
    predator.Set(player);
    if (!player)
        return;
    player->SetMaxHealth(kPredatorHealth);
    // The maximum is raised first, since 200 lies above the normal limit of 100.
    player->SetHealth(kPredatorHealth, false, true);
    player->ScaleMaxSpeed(kPredatorSpeed);
    player->m_speedFactor = kPredatorSpeed;
    player->SetDamageFactor(kPredatorDamage);
    player->SetPowerUpLevel(DMPlayer::kJumpBootsLevel, 0);
    player->SetPowerUpLevel(DMPlayer::kEmpathyPlateLevel, 0);
    if (MultiplayerHud* hud = AsMultiplayerHud(player->GetHud())) {
        // Hidden first, so that the three boosts below are what is left showing.
        hud->HideAllPowerUps();
        hud->ShowHealthBoost(kBoostLevel);
        hud->ShowPowerBoost(kBoostLevel);
        hud->ShowSpeedBoost(kBoostLevel);
    }
    player->SetCloaked(false);
    player->RemoveDeathHelmet();
    player->SetPowerUpLevel(DMPlayer::kRegenerationLevel, 0);
    if (Camera* camera = player->GetCamera())
        ShowCenteredTextPopup(player->GetLevel(), camera->view, text.CStr(), 0);
}

void PredatorMode::RespawnPredatorPickup()
{
    Actor* spawner = predatorSpawner.Get();
    if (!spawner)
        return;
    RespawnPickupSpawner(spawner);
    spawner->SetMode0(2);
}

void PredatorMode::OnPlayerKilled(DMPlayer* victim, DMPlayer* killer)
{
    if (victim && victim == GetPredator()) {
        if (killer) {
            if (PredatorScoreRecord* record = AsPredatorRecord(killer->GetScoreRecord()))
                record->predatorKills += 1;
            SetPredator(killer);
        } else {
            // With no killer to inherit the role, the pickup comes back so that somebody can take
            // it.
            SetPredator(nullptr);
            RespawnPredatorPickup();
        }
    }
    Rescore(victim);
    if (killer) {
        Rescore(killer);
        // The predator kill added above already counts: with a limit of 20, a killer at 16 wins by
        // its four points alone.
        if (scoreLimit != 0 && killer->GetScoreRecord() && killer->GetScoreRecord()->GetScore() >= scoreLimit)
            FinishMatch();
    }
    MultiplayerMode::OnPlayerKilled(victim, killer);
}

void PredatorMode::RestartMatch()
{
    for (DMPlayer* player : PlayersOf(g_game ? g_game->GetTopLevel() : nullptr))
        player->SetScoreRecord(new (std::nothrow) PredatorScoreRecord);
    MultiplayerMode::RestartMatch();
}
