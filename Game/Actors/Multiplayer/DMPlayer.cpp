#include "Game/Actors/Multiplayer/DMPlayer.h"

#include <new>

#include "Engine/Core/Diagnostics/Diagnostics.h"
#include "Game/Shell/Rules/MultiplayerMode.h"
#include "Game/Shell/Rules/ScoreRecord.h"
#include "Game/Shell/Rules/SpawnChooser.h"
#include "Game/Shell/Rules/Team.h"
#include "Game/Shell/Session/PlayerProfile.h"
#include "Shared/World/Core/Components/DamageInfo.h"

const ClassInfo DMPlayer::s_classInfo = {&Player::s_classInfo};

DMPlayer::DMPlayer(const char* name, const char* typeKey, const char* meshFile) : Player(name, typeKey, meshFile)
{
}

DMPlayer::~DMPlayer()
{
    if (m_team)
        m_team->RemoveMember(this);
    delete m_scoreRecord;
}

void DMPlayer::SetScoreRecord(ScoreRecord* record)
{
    if (record == m_scoreRecord)
        return;
    delete m_scoreRecord;
    m_scoreRecord = record;
}

int32_t DMPlayer::GetKills() const
{
    return m_scoreRecord ? m_scoreRecord->kills : 0;
}

void DMPlayer::ResetMultiplayerState()
{
    SetMaxHealth(100.0f);
    ScaleMaxSpeed(1.0f);
    m_speedFactor = 1.0f;
    m_damageFactor = 1.0f;
}

void DMPlayer::ScaleMaxSpeed(float factor)
{
    if (m_defaultMaxRunSpeed < 0.0f)
        m_defaultMaxRunSpeed = Properties().maxRunSpeed;
    Properties().maxRunSpeed = m_defaultMaxRunSpeed * factor;
}

PlayerProfile* DMPlayer::CreatePlayerProfile()
{
    PlayerProfile* profile = new (std::nothrow) PlayerProfile(GetPadIndex(), m_actorFile.CStr(), GetPlayerName(), m_team);
    if (profile)
        profile->SetAttribute(PlayerProfile::kNameKey, GetPlayerName());
    return profile;
}

void DMPlayer::PlaceAtSpawnPoint()
{
    MultiplayerMode* mode = MultiplayerMode::GetRunning();
    SpawnChooser* chooser = mode ? mode->GetSpawnChooser() : nullptr;
    Vec3 point;
    Vec3 facing;
    if (!chooser || !chooser->ChooseSpawnPoint(this, &point, &facing)) {
        LogPrintf("Multiplayer: no spawn point for '%s'; it stays where it is.\n", GetPlayerName());
        return;
    }
    SetPosition(point);
    SetRotationEuler(facing);
}

// The players' list holds every player; the multiplayer ones are picked out.
DMPlayer* FindMPPlayerInLevel(Level* level)
{
    for (Player* player = Player::GetFirstPlayer(); player; player = player->GetNextPlayer()) {
        DMPlayer* found = AsDMPlayer(player);
        if (found && (!level || found->GetLevel() == level))
            return found;
    }
    return nullptr;
}

DMPlayer* FindNextMPPlayerInLevel(DMPlayer* after, Level* level)
{
    for (Player* player = after ? after->GetNextPlayer() : nullptr; player; player = player->GetNextPlayer()) {
        DMPlayer* found = AsDMPlayer(player);
        if (found && (!level || found->GetLevel() == level))
            return found;
    }
    return nullptr;
}
