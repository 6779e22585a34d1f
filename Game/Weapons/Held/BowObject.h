#pragma once
// The bow (weapon type 2): a tap of the fire button looses a quick shot,
// holding it draws the bow (the view sways the more the longer it is held)
// and the release looses the drawn arrow; released in a short window after
// three seconds of drawing, a normal arrow goes as a double shot, which a
// sparkle announces. Normal and explosive arrows (modes 0 and 1) are
// effects named by the type file.
#include <cstdint>
#include <initializer_list>

#include "Engine/Core/Text/String.h"
#include "Game/Weapons/Base/Weapon.h"
#include "Game/Weapons/Held/BowSway.h"

class Particle;

class BowObject : public Weapon {
public:
    enum State : int32_t {
        kEnter = 1,
        kExit = 2,
        kIdle = 3,
        kPullBack = 4,
        kHold = 5,
        kRelease = 6,
        kReleaseDbl = 7,
        kReload = 8,
        kDefaultIdle = 9,
        kSnipeEnter = 10,
        kSnipeExit = 11,
        kShortFire = 12,
        kSwitchToExplosive = 13,
        kSwitchToNormal = 14,
        kShortExplodeFire = 15,
        kEmptyToLoaded = 16,
        kFireToEmpty = 17,
        kIdleEmpty = 18,
        kExitEmpty = 19,
    };
    enum DrawState : uint8_t { kDrawIdle = 0, kDrawing = 1, kDrawn = 2, kFired = 3 };
    // A press held longer than this draws the bow; a shorter one is a tap.
    static constexpr float kTapTime = 0.25f;
    static constexpr float kMaxHoldTime = 5.0f;
    // The double shot's window, in seconds of drawing (both ends excluded).
    static constexpr float kDoubleFrom = 3.0f;
    static constexpr float kDoubleTo = 3.5f;
    static constexpr float kIdleSwitchTime = 60.0f;

    static const ClassInfo s_classInfo;

    BowObject(const char* name, const char* typeKey, const char* meshFile);
    ~BowObject() override;

    const ClassInfo* GetClassInfo() const override;
    // The weapon's update, then the press timer, the sway of the drawn
    // bow, the draw after a long press and the sparkle.
    void Update(float dt) override;
    // The lowered bow idles, then the weapon's draw.
    void Draw() override;
    void OnAnimationEnd() override;
    bool ReadProperty(PropertyReader& reader) override;
    void Initialise() override;
    const ModeTableRow* GetModeTable() override;
    const ModeTableChain* GetModeTableChain() override;

    int32_t GetStateIdCount() override { return 19; }
    // The other arrow type, when it has arrows.
    void CycleMode() override;
    // Starts the press timer, or loads an arrow when this type has none.
    void Fire() override;
    // The tap's quick shot, the drawn arrow or the double shot.
    void FireRelease() override;
    // The drawn arrow loosed from the muzzle (from the eye behind a wall).
    void FireArrow() override;
    void GoExit() override;
    void GoEnter() override;
    void GoIdle() override;
    // The base test, in Idle, Release or DefaultIdle.
    bool CanFire() override;

    // The preferred type, else the other; with neither the next weapon.
    void SwitchArrow(int32_t preferred);
    void LoadArrow(int32_t type);
    // The first type with any arrows from the current mode on, else the next weapon.
    void FindLoadableArrow();
    void ReleaseDouble();

    int32_t GetArrowType() const { return m_arrowType; }
    uint8_t GetDrawState() const { return m_drawState; }

    // ---- Fields, in their order ----
    float m_snipeFieldOfView = 90.0f; // read, not used by the bow
    float m_holdTime = 0.0f;
    float m_holdMod = 0.0f;
    float m_baseWobble = 0.0f;
    float m_randWobble = 0.0f;
    BowSway m_sway;
    float m_sparkleTimer = -1.0f;
    uint8_t m_arrowType = 0;
    String m_sparkleParticle;
    String m_normalArrow;
    String m_explosiveArrow;
    uint8_t m_drawState = kDrawIdle;
    Particle* m_sparkle = nullptr; // only asked whether one was spawned
    float m_pressTimer = -1.0f;

private:
    bool HeadUnderWater() const;
    bool InState(std::initializer_list<int32_t> states) const;
    int32_t Ammo(int32_t type) const;
    bool HasShot(int32_t type) const;
    void NextWeapon();

    static const ModeTableRow s_bowTable[];
    static const ModeTableChain s_bowChain;
};

inline BowObject* AsBowObject(Actor* actor)
{
    return KindCast<BowObject>(actor);
}
