/*
 * Gives the instigating player a water look and changes the fog of the target's level. The player
 * keeps a copy of the level's fog and the handle of the flash; the fog change comes last and is
 * left out in multiplayer.
 */
#include "Game/Events/Kinds/Screen/WaterFogEvent.h"

#include "Engine/Core/Data/PropertyReader.h"
#include "Engine/Core/Managers/FullscreenEffect.h"
#include "Game/Actors/Player/Player.h"
#include "Game/Shell/KavanGame.h"
#include "Game/Shell/Rules/GameRules.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/EngineActors/Camera.h"
#include "Shared/World/Core/Game/Level.h"

int WaterFogEvent::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadKeyedInt("A", &m_apply))
        return 1;
    if (m_fog.ReadProperty(reader))
        return 1;
    return Event::ReadProperty(reader);
}

void WaterFogEvent::Execute(Actor* instigator, Actor*, Actor* target)
{
    // The saved fog, the flash and the warp are the player's.
    Player* player = KindCast<Player>(instigator);
    Level* level = target ? target->level : nullptr;
    if (!player || !level)
        return;
    FogSettings* fog = level->fog;
    // Has to come before the changes below, which act on this same fog object; a later copy would
    // hold the water's settings.
    if (fog)
        player->m_savedFog = *fog;
    const uint32_t colour = m_fog.GetPackedColor();
    Camera* camera = player->GetCamera();
    const Vec3 origin = camera ? camera->position : player->position;
    // Red is the packed colour's low byte: 0x804020 gives red 32 / 255 (about 0.13), green 64 /
    // 255 (0.25) and blue 128 / 255 (0.50). Alpha is 0.5 and the time 0.2, without fades.
    player->m_screenFlash.Set(level->CreateScreenFlash(float(colour & 0xFF) / 255.0f, float(colour >> 8 & 0xFF) / 255.0f,
                                                       float(colour >> 16 & 0xFF) / 255.0f, 0.5f, 0.2f, 0.0f, 0.0f,
                                                       0.0f, origin, camera));
    if (FullscreenEffect* warp = Player::GetEffect(Player::kWaterWarpSlot))
        warp->SetState(1);
    KavanGame* game = KavanGame::Get();
    GameRules* rules = game ? game->GetRules() : nullptr;
    // Without rules the game counts as single player, so the fog still changes.
    if (!fog || (rules && rules->IsMultiplayer()))
        return;
    // The bits are tested one by one and can be combined: 0x1 replaces the flags, 0x2 adds to them
    // and 0x4 takes some away, in this order.
    if (m_apply & 0x1)
        fog->SetFlags(m_fog.GetFlags());
    if (m_apply & 0x2)
        fog->SetFlags(fog->GetFlags() | m_fog.GetFlags());
    if (m_apply & 0x4)
        fog->SetFlags(fog->GetFlags() & ~m_fog.GetFlags());
    if (m_apply & 0x8)
        fog->SetTargetRange(m_fog.GetBegin(), fog->GetEnd());
    if (m_apply & 0x10)
        fog->SetTargetRange(fog->GetBegin(), m_fog.GetEnd());
    if (m_apply & 0x20)
        fog->SetTargetDensity(m_fog.GetDensity());
    if (m_apply & 0x40)
        fog->SetTargetColor(0x80686868u);
}
