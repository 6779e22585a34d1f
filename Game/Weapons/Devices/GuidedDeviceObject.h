#pragma once
// The guided device on the ground: made by the level's data where the
// thrown "Device" shot comes to rest, it binds itself to the player who
// threw it, holds that player's body in place, takes over the player's view
// and controls and shows an overlay of its own. The player walks it, hops
// it, looks around with it and uses one of four modes: Lure (a noise that
// draws creatures), Bomb, Gas (a stream, then a cloud) and Abort. Control
// ends with a mode used, beyond the cutoff distance, with the thrower's or
// the device's death, in a hazard that hurts players, or in a cinema. The
// device and the player know each other through weak references only.
#include <cstdint>

#include "App/Sound/SoundRef.h"
#include "Engine/Core/Math/Vec3.h"
#include "Engine/Core/Text/String.h"
#include "Game/AI/Devices/DeviceAI.h"
#include "Shared/World/Core/Actor/ActorRef.h"

class CScreenSprite;
class Player;

enum GuidedDeviceMode : int32_t { kGuidedLure = 0, kGuidedBomb = 1, kGuidedGas = 2, kGuidedAbort = 3 };

class GuidedDeviceObject : public DeviceAI {
public:
    enum State : int32_t { kIdleState = 3, kWalk = 4, kTransform = 5, kJump = 6 };
    static constexpr float kStartGas = 100.0f;
    static constexpr float kPuffSeconds = 0.25f;
    static constexpr float kFirstPuffSeconds = 0.125f;
    static constexpr float kEndSeconds = 4.0f;
    static constexpr float kGasHarmDistance = 5.0f;
    static constexpr int32_t kGasHarmKind = 11;
    static constexpr int32_t kLureLoudness = 30;
    static constexpr int32_t kLureReleaseLoudness = 100;
    static constexpr float kReferenceWidth = 640.0f;
    static constexpr float kReferenceHeight = 480.0f;
    static constexpr float kMultiplayerStatic = 0.1f;
    static constexpr const char* kDummyFile = "y:\\Data\\Actors\\Weapons\\Object\\DummyQuelor\\DummyQuelor.atr";
    static constexpr int32_t kSpriteCount = 15;

    static const ClassInfo s_classInfo;

    GuidedDeviceObject(const char* name, const char* typeKey, const char* meshFile);
    ~GuidedDeviceObject() override;

    const ClassInfo* GetClassInfo() const override;
    void Update(float dt) override;
    // A cinema ends the device, then the device's draw.
    void Draw() override;
    // The end of "Transform" takes control; "Idle" and "Walk" loop, "Jump"
    // lands in "Idle".
    void OnAnimationEnd() override;
    bool ReadProperty(PropertyReader& reader) override;
    // Binds to the thrower, or ends at once.
    void Initialise() override;
    // The overlay off, the thrower's weapon, view, controls and body back.
    void Destroy() override;
    // Killed: it goes off as a bomb.
    void OnDied() override;
    bool CanTake(Actor*) override { return false; }
    const ModeTableRow* GetModeTable() override;
    const ModeTableChain* GetModeTableChain() override;
    int32_t GetLastStateId() override { return kJump; }

    // ---- The player's commands ----
    // Fire press: the mode's trigger, unless the mode is Gas.
    virtual void TriggerUnlessGas();
    // Fire release: the gas started (or, running, triggered); the lure's
    // sound and a loud noise.
    virtual void ToggleGas();
    // Modes 0, 1, 2, 3, then 0 again, each announced; not while gassing.
    virtual void CycleMode();
    // The round winner's device goes off as a bomb.
    void Detonate();
    // The mode's effect.
    void Trigger();
    // Control back to the thrower.
    void EndControl();
    void RemoveOverlay();
    void SetSteering(float pitch) { m_steerPitch = pitch; }

    // ---- The player's view of it ----
    // The "Camera" hot point in the world (its position without one).
    Vec3 GetViewPoint();
    // The vector turned by the steering pitch (when asked, else 0) and the
    // device's yaw and roll (plus their offsets when asked).
    Vec3 GetViewTarget(const Vec3& vector, bool usePitch, bool addYawAndRoll);
    // The point the device looks at: its view point plus the offset turned
    // with the pitch and offsets.
    static Vec3 GetViewTarget(GuidedDeviceObject* device, const Vec3& offset);

    Player* GetOwner() const;
    Actor* GetBody() const { return m_body.Get(); }
    CScreenSprite* GetSprite(int32_t i) const { return m_sprites[i]; }

    ActorRef m_ownerLink;
    float m_turnSpeed = 0.0f;   // "GDTrnSpd", radians a second
    float m_walkSpeed = 0.0f;  // "GDMoveSpd"
    float m_jumpSpeed = 0.0f;   // "GDJmpSpd"
    float m_fieldOfView = 0.0f; // "GDFOV"
    float m_pitchUp = 0.0f;     // "GDPUp"
    float m_pitchDown = 0.0f;   // "GDPDn"
    String m_bombName;          // "GDBombName"
    String m_gasLarge;          // "GDGasLarge", kept
    String m_gasMedium;         // "GDGasMed"
    String m_gasSmall;          // "GDGasSmall"
    String m_gasStreamName;     // "GDGasStreamName"
    // Weak: the body may be destroyed under the device.
    ActorRef m_body;
    float m_steerPitch = 0.0f;
    float m_yawOffset = 0.0f;
    float m_rollOffset = 0.0f;
    int32_t m_started = 0;
    int32_t m_gasOn = 0;
    float m_gasTimer = 0.0f;
    ActorRef m_dummy;
    float m_gas = kStartGas;
    float m_greenLine = 0.0f;
    float m_scaleX = 1.0f;
    float m_scaleY = 1.0f;
    float m_minStaticDist = 0.0f;  // "MinStaticDist"
    float m_cutoff = 0.0f;         // "Cutoff"
    float m_endTimer = -1.0f;
    int32_t m_weaponHidden = 0;
    SoundRef m_abortMode;
    SoundRef m_lureMode;
    SoundRef m_gasMode;
    SoundRef m_bombMode;
    SoundRef m_lureSound;
    SoundRef m_startGasSound;
    SoundRef m_loopGasSound;
    SoundRef m_endGasSound;
    SoundRef m_collideSound;
    // The overlay, in the order of the sprite enum; owned.
    enum Sprite : int32_t {
        kDirt,
        kScanLines,
        kStatic,
        kHighlight,
        kFrame0,
        kIcon0 = kFrame0 + 4,
        kGasBack = kIcon0 + 4,
        kGreenLine,
        kGasFluid,
    };
    CScreenSprite* m_sprites[kSpriteCount] = {};
    int32_t m_savedLayout = 0;
    float m_gasMeterWidth = 0.0f;
    int32_t m_landed = 0;
    float m_referenceWidth = kReferenceWidth;
    float m_referenceHeight = kReferenceHeight;
    int32_t m_cameraHotPoint = -1;
    int32_t m_mode = kGuidedLure;

private:
    bool Bind();
    void MakeOverlay();
    void TakeControl();
    void UpdateStatic(float distance);
    bool IsMultiplayerOwner() const;
    void PlayAtDevice(const SoundRef& sound);
    Actor* Instigator() const { return m_ownerLink.Get(); }
};

inline GuidedDeviceObject* AsGuidedDeviceObject(Actor* actor)
{
    return KindCast<GuidedDeviceObject>(actor);
}
