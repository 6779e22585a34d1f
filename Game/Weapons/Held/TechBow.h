#pragma once
// The tech bow (weapon type 3): holding fire draws and holds the arrow,
// releasing looses it; after each shot it is empty and reloads the next
// arrow type that has arrows. Three arrow types (broadhead, explosive,
// poison: modes 0 to 2) and the crossbow's three zoom steps, overlay and
// sway.
#include <cstdint>
#include <initializer_list>

#include "Engine/Core/Text/String.h"
#include "Game/Weapons/Base/Weapon.h"
#include "Game/Weapons/Held/BowSway.h"

class CScreenSprite;

class TechBow : public Weapon {
public:
    enum State : int32_t {
        kEnter = 1,
        kExit = 2,
        kIdle = 3,
        kPullBack = 4,
        kHold = 5,
        kRelease = 6,
        kReload = 7,
        kDefaultIdle = 8,
        kSnipeEnter = 9,
        kSnipeExit = 10,
        kSnipeFire = 11,
        kSwitchToExplosive = 12,
        kSwitchToPoison = 13,
        kSwitchToBroadHead = 14,
        kEmptyToLoaded = 17,
        kFireToEmpty = 18,
        kIdleEmpty = 19,
        kExitEmpty = 20,
    };
    enum DrawState : uint8_t { kDrawIdle = 0, kDrawing = 1, kDrawn = 2 };
    static constexpr float kNormalFieldOfView = 90.0f;
    static constexpr float kZoomDelay = 0.2f;
    static constexpr float kIdleSwitchTime = 30.0f;

    static const ClassInfo s_classInfo;

    TechBow(const char* name, const char* typeKey, const char* meshFile);
    ~TechBow() override;

    const ClassInfo* GetClassInfo() const override;
    // The sway while sniping, the weapon's update, a due zoom step and the
    // narrowest view kept at step 2.
    void Update(float dt) override;
    void OnAnimationEnd() override;
    bool ReadProperty(PropertyReader& reader) override;
    void Initialise() override;
    // Out of the sniping view first (the HUD gives the overlay back).
    void Destroy() override;
    const ModeTableRow* GetModeTable() override;
    const ModeTableChain* GetModeTableChain() override;

    int32_t GetStateIdCount() override { return 20; }
    void CycleMode() override;
    void Zoom() override;
    void FireRelease() override;
    // Draws while the fire button is held.
    void AltFire() override;
    void FireArrow() override;
    void GoExit() override;
    void GoEnter() override;
    void GoIdle() override;
    // The base test, in "Idle" or "DefaultIdle".
    bool CanFire() override;

    // Leaves the sniping view: the view back to 90 degrees, the overlay gone.
    void ExitSnipeMode();
    void SwitchArrow(int32_t preferred);
    void ApplyZoomStep(int32_t step);
    void LoadArrow(int32_t type);
    // The first type with any arrows from the current mode on, else the next weapon.
    void FindLoadableArrow();
    // Diving raises the stow count (at most 2) and leaves the sniping view;
    // surfacing lowers it (not below 0).
    void Stow();
    void Unstow();
    int32_t GetStowCount() const { return m_stowCount; }

    int32_t GetArrowType() const { return m_arrowType; }
    uint8_t GetDrawState() const { return m_drawState; }
    bool IsSniping() const { return m_snipeActive != 0; }

    // ---- Fields, in their order ----
    int32_t m_snipeActive = 0;
    float m_snipeFieldOfView = kNormalFieldOfView;
    // The applied zoom step: above 0 while sniping (the player turns slower).
    int32_t m_zoomStep = 0;
    BowSway m_sway;
    float m_baseWobble = 0.0f;
    float m_randWobble = 0.0f;
    uint8_t m_arrowType = 0;
    uint8_t m_requestedStep = 0;
    float m_zoomTimer = 0.0f;
    String m_arrows[3]; // "NormalArrow", "ExplosiveArrow", "PoisonArrow"
    uint8_t m_drawState = kDrawIdle;
    CScreenSprite* m_overlay = nullptr;
    String m_overlayName;

private:
    bool InState(std::initializer_list<int32_t> states) const;
    bool HeadUnderWater() const;
    bool HasShot(int32_t type) const;
    int32_t Ammo(int32_t type) const;

    int32_t m_stowCount = 0;

    static const ModeTableRow s_techBowTable[];
    static const ModeTableChain s_techBowChain;
};

inline TechBow* AsTechBow(Actor* actor)
{
    return KindCast<TechBow>(actor);
}
