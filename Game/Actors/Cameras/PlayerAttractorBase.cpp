/*
 * Holds the player by a weak reference and decides, for the weighted views, whether a frame feeds
 * the camera.
 */
#include "Game/Actors/Cameras/PlayerAttractorBase.h"

#include "Game/Actors/Cameras/PlayerAttractorFeed.h"
#include "Game/Actors/Player/Player.h"

PlayerAttractorBase::PlayerAttractorBase(const char* name)
    : CameraAttractorBase(name, nullptr, nullptr)
{
}

void PlayerAttractorBase::SetPlayer(Player* player)
{
    m_player.Set(player);
}

Player* PlayerAttractorBase::GetPlayer() const
{
    return static_cast<Player*>(m_player.Get());
}

Player* PlayerAttractorBase::TakeLevelPlayer()
{
    Player* player = PlayerAttractorFeed::LevelPlayer(*this);
    if (player)
        SetPlayer(player);
    return player;
}

Player* PlayerAttractorBase::StartWeightedFrame(float dt, float& weight)
{
    if (PlayerAttractorFeed::Paused())
        return nullptr;
    CameraAttractorBase::Update(dt);
    // The weight is read after the base update and is written even when no player is left; during
    // a cinema the caller's value stays untouched.
    weight = PlayerAttractorFeed::Weight(*this);
    Player* player = GetPlayer();
    if (weight <= 0.0f || !player)
        return nullptr;
    return player;
}
