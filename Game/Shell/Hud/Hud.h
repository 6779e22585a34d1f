#pragma once
// The single-player HUD of one player, an actor of the player's level:
// crosshair, health and ammunition panels, the four hit indicators. Declared
// here with its class record, its display flags and hidden state, and the
// hit indicators the player lights, which draw nothing until the HUD's issue
// fills them.
#include <cstdint>

#include "Shared/World/Core/Actor/Actor.h"

class Camera;
class Player;

class Hud : public Actor {
public:
    // Display flags: 0 hides every element; bit 0x4 lets the crosshair
    // show, bit 0x1 hides it.
    static constexpr uint32_t kCrosshairAllowed = 0x4;

    static const ClassInfo s_classInfo;

    Hud(Player* player, Camera* camera);
    ~Hud() override;

    const ClassInfo* GetClassInfo() const override;

    void SetDisplayFlags(uint32_t flags) { m_displayFlags = flags; }
    uint32_t GetDisplayFlags() const { return m_displayFlags; }
    // 1 hides the whole HUD, 0 shows it.
    void SetHidden(int32_t hidden) { m_hidden = hidden; }
    int32_t IsHidden() const { return m_hidden; }
    // A hit indicator at full alpha, its fade restarted.
    void ShowHitFrontLeft(int32_t on);
    void ShowHitFrontRight(int32_t on);
    void ShowHitBackLeft(int32_t on);
    void ShowHitBackRight(int32_t on);

    Player* GetPlayer() const { return m_player; }
    Camera* GetCamera() const { return m_camera; }

private:
    Player* m_player;
    Camera* m_camera;
    uint32_t m_displayFlags = 0;
    int32_t m_hidden = 0;
};

inline Hud* AsHud(Actor* actor)
{
    return KindCast<Hud>(actor);
}
