#pragma once
// The crossbow (weapon type 14): holding fire cocks it, releasing fires the
// loaded bolt; its animations come unloaded ("A") and loaded ("B"). Three
// bolt types (broadhead, explosive, poison: modes 0 to 2), effects named by
// the type file. The zoom button steps through the normal view, a sniping
// view and one five times closer; the sniping view lays an overlay on the
// screen and sways slowly.
#include <cstdint>
#include <initializer_list>

#include "Engine/Core/Text/String.h"
#include "Game/Weapons/Base/Weapon.h"
#include "Game/Weapons/Held/BowSway.h"

class CScreenSprite;

class CrossBow : public Weapon {
public:
    enum State : int32_t {
        kEnter = 1,
        kExitA = 2,
        kExitB = 3,
        kIdleA = 4,
        kIdleB = 5,
        kPullBack = 6,
        kHold = 7,
        kRelease = 8,
        kReload = 9,
        kDefaultIdle = 10,
        kSnipeEnterA = 11,
        kSnipeExitA = 12,
        kSnipeEnterB = 13,
        kSnipeExitB = 14,
        kSnipeFire = 15,
        kSwitchToExplosive = 16,
        kSwitchToPoison = 17,
        kSwitchToBroadHead = 18,
    };
    enum DrawState : uint8_t { kUnloaded = 0, kCocking = 1, kLoaded = 2, kFired = 3 };
    static constexpr float kNormalFieldOfView = 90.0f;
    // Zoom presses closer together than this apply only the last step.
    static constexpr float kZoomDelay = 0.2f;

    static const ClassInfo s_classInfo;

    CrossBow(const char* name, const char* typeKey, const char* meshFile);
    ~CrossBow() override;

    const ClassInfo* GetClassInfo() const override;
    // The sway while sniping, the weapon's update, then a due zoom step.
    void Update(float dt) override;
    // The lowered crossbow idles, then the weapon's draw.
    void Draw() override;
    void OnAnimationEnd() override;
    bool ReadProperty(PropertyReader& reader) override;
    void Initialise() override;
    // Out of the sniping view first (the HUD gives the overlay back).
    void Destroy() override;
    const ModeTableRow* GetModeTable() override;
    const ModeTableChain* GetModeTableChain() override;

    int32_t GetStateIdCount() override { return 18; }
    // The next bolt type with bolts.
    void CycleMode() override;
    // The next zoom step, applied after a short delay.
    void Zoom() override;
    // The loaded bolt fired; a release while cocking gives the cocking up.
    void FireRelease() override;
    // Cocks while the fire button is held.
    void AltFire() override;
    void FireArrow() override;
    void GoExit() override;
    void GoEnter() override;
    // "IdleB" loaded, else "IdleA".
    void GoIdle() override;
    // The base test, in "IdleA" or "IdleB".
    bool CanFire() override;

    // Leaves the sniping view: the view back to 90 degrees, the overlay gone.
    void ExitSnipeMode();
    // The preferred type, then the next two; with none the next weapon.
    void SwitchArrow(int32_t preferred);
    void ApplyZoomStep(int32_t step);
    void UpdateSway();

    int32_t GetArrowType() const { return m_arrowType; }
    uint8_t GetDrawState() const { return m_drawState; }
    bool IsSniping() const { return m_snipeActive != 0; }

    // ---- Fields, in their order ----
    int32_t m_snipeActive = 0;
    float m_snipeFieldOfView = kNormalFieldOfView;
    int32_t m_zoomStep = 0; // the applied step
    BowSway m_sway;
    float m_baseWobble = 0.0f;
    float m_randWobble = 0.0f;
    uint8_t m_arrowType = 0;
    uint8_t m_requestedStep = 0;
    float m_zoomTimer = 0.0f;
    String m_arrows[3]; // "NormalArrow", "ExplosiveArrow", "PoisonArrow"
    uint8_t m_drawState = kUnloaded;
    CScreenSprite* m_overlay = nullptr;
    String m_overlayName;

private:
    bool InState(std::initializer_list<int32_t> states) const;
    bool HasShot(int32_t type) const;
    // The field of view of the applied step, once the zoom-in has played.
    void ShowSnipeView();

    static const ModeTableRow s_crossBowTable[];
    static const ModeTableChain s_crossBowChain;
};

inline CrossBow* AsCrossBow(Actor* actor)
{
    return KindCast<CrossBow>(actor);
}
