#pragma once
// The pteranodon's weapons of a flying player, in one record the player
// owns: the lock-on search that marks targets ahead of the flight path (a
// main lock within 7 degrees, mini locks within 25), the twin guns that
// alternate between their two gun points, and the missiles left. The guns
// and the missile launcher fire through FlightGun::Fire and
// FlightMissiles::Fire. Its sprites are shown by the player's HUD.
#include <cstdint>

#include "Shared/World/Core/Actor/ActorRef.h"

class Actor;
class CScreenSprite;
class Player;

class FlightLockOnDisplay {
public:
    static constexpr int32_t kMiniLocks = 25;
    static constexpr float kRange = 500.0f;
    static constexpr float kMarkCone = 0.43633232f;  // 25 degrees
    static constexpr float kLockCone = 0.12217305f;  // 7 degrees
    static constexpr float kCloserBy = 10.0f;
    static constexpr uint32_t kSightMask = 0x40000003;
    static constexpr int32_t kDeadState = 42;
    static constexpr const char* kLockTexture = "$\\data\\Textures\\OnScreenGraphics\\Flight\\OSG_dl_FLTlock.tga";
    static constexpr const char* kMiniTexture =
        "$\\data\\Textures\\OnScreenGraphics\\Flight\\OSG_dl_FLTminilockgreen.tga";

    // The sprites (added to the player's HUD when it has one) and the
    // missiles left from the save history.
    explicit FlightLockOnDisplay(Player* player);
    ~FlightLockOnDisplay();
    FlightLockOnDisplay(const FlightLockOnDisplay&) = delete;
    FlightLockOnDisplay& operator=(const FlightLockOnDisplay&) = delete;

    // Every frame in flight: the overdrive runs down and the locks are
    // searched again (not once the player is dead, nor in single player
    // without missiles).
    void Update(float dt);
    void HideMiniLocks();
    void FindLocks();
    // The sprite shown on the actor's place in the player's view.
    void PlaceSprite(CScreenSprite* sprite, Actor* actor);

    Actor* GetLockTarget() const { return m_lockTarget.Get(); }
    int32_t GetMiniLocksUsed() const { return m_miniLocksUsed; }

    // ---- Members, in order ----
    int32_t m_gunSide = 0;  // 0 "MachineGunRight" next, 1 "MachineGunLeft"
    Player* m_player;
    ActorRef m_lockTarget;
    CScreenSprite* m_mainLock = nullptr;
    CScreenSprite* m_specialMini = nullptr;
    CScreenSprite* m_specialLock = nullptr;
    CScreenSprite* m_miniLockSprites[kMiniLocks] = {};
    int32_t m_miniLocksUsed = 0;
    int32_t m_missileCount = 0;
    float m_rapidFireTime = 0.0f;  // the guns' overdrive, seconds left

private:
    ActorRef m_hud;  // the holder that shows the sprites (weak)
};
