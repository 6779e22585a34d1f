#pragma once
// The body a dead player leaves ("DeadPlayer"): it plays the death of its
// kind, can lose its head or a limb with blood (under the game's option 4),
// lies tilted to the slope under it, and after its animation waits 4 s; in a
// multiplayer match it then sinks and fades for 3.5 s and is turned off for
// reuse (or deleted). A gravity disrupter's implosion pulls it to a point,
// stretching and shrinking it. The follow camera of its player watches it.
#include <cstdint>

#include "Engine/Core/Text/String.h"
#include "Game/Shell/Countdown.h"
#include "Game/Shell/CountdownListener.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/Actor/ActorRef.h"

class DeadPlayer : public Actor, public CountdownListener {
public:
    static const ClassInfo s_classInfo;

    enum State : int32_t {
        kDie = 1,
        kDecompose = 2,
        kPoisonDeath = 3,
        kFallingDeath = 4,
        kExplodingDeath = 5,
        kImplodingDeath = 6,
        kDrowningDeath = 7,
        kBurningDeath = 8,
        kRunningDeath = 9,
        kSwarmBoreDeath = 10,
        kSwarmBoreFinish = 11,
    };
    enum BodyPart : int32_t { kHead = 0, kLeftArm = 2, kRightArm = 3, kLeftLeg = 4, kRightLeg = 5 };
    static constexpr float kAnimationWait = 4.0f;
    static constexpr float kDecomposeTime = 3.5f;
    static constexpr float kMaxTilt = 0.2617994f;
    static constexpr float kImplosionTime = 4.5f;

    DeadPlayer(const char* name, const char* typeKey, const char* meshFile);
    ~DeadPlayer() override;

    const ClassInfo* GetClassInfo() const override;
    bool ReadProperty(PropertyReader& reader) override;
    void Initialise() override;
    void Update(float dt) override;
    void OnAnimationEnd() override;
    void TurnOn() override;
    void TurnOff() override;
    // Leaving the world, it lets its camera go first.
    void RemoveFromGrid() override;
    const ModeTableRow* GetModeTable() override;
    const ModeTableChain* GetModeTableChain() override;
    void OnCountdownExpired(Countdown& countdown) override;

    // The state of the implosion (state 6): enter, update, exit.
    virtual void StartImplosion();
    virtual void UpdateImplosion(float dt);
    virtual void EndImplosion();

    // Only with the game's option 4: the part's morphs off and its blood.
    void RemoveBodyPart(int32_t part);
    // The follow camera that watches the corpse (weak); null for none. The
    // camera holds the corpse weakly too: once the corpse is gone it
    // circles the last point.
    void SetCameraLink(Actor* camera);
    Actor* GetCameraLink() const { return m_cameraLink.Get(); }
    // Sinking and fading (state 2).
    void Decompose(float dt);

    // ---- Members, in order ----
    Vec3 m_implosionCentre{0.0f, 0.0f, 0.0f};
    Vec3 m_implosionStart{0.0f, 0.0f, 0.0f};
    Vec3 m_implosionStartScale{1.0f, 1.0f, 1.0f};
    Countdown m_countdown;
    ActorRef m_cameraLink;
    String m_bodyPartPrefix;
    int32_t m_deleteWhenFinished = 0;

private:
    // The watching camera loses the corpse and circles its last point.
    void ReleaseCamera();
    void SetMorphByName(const char* suffix, float weight);
    float TimeInState() const;
    int32_t StateId() const;

    static const ModeTableRow s_modeTable[];
    static const ModeTableChain s_modeChain;
};

inline DeadPlayer* AsDeadPlayer(Actor* actor)
{
    return KindCast<DeadPlayer>(actor);
}
