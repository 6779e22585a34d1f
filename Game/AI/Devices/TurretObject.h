#pragma once
// A mounted gun on two rotating bones (or one that turns both ways). Three
// kinds by its turret type: an automatic turret (0) gathers the actors of AI
// type 2 or 3 within AutoTurretRadius, checks them one a frame for sight,
// takes the nearest as its user and fires when its aim needed no clamping;
// a player turret (1) is steered by the player using it, and makes the
// creatures it points at duck; an enemy turret (2) is manned by an AI the
// level gives it and fires at random (EnemyTurretType 0) or in counted
// bursts (1), switching itself off when its operator dies. The think list
// of every state runs one step a frame: gather, check sight, pick, fire.
// The barrels point by two bone callbacks; the shot itself belongs to the
// type data of the state "Fire". FAng is read and kept; nothing reads it.
#include <cstdint>
#include <memory>
#include <vector>

#include "Engine/Core/Data/PropertyReader.h"
#include "Engine/Core/Math/Matrix.h"
#include "Game/AI/Devices/DeviceAI.h"
#include "Shared/World/Core/Actor/ActorRef.h"

class TurretObject : public DeviceAI {
public:
    enum State : int32_t { kInactive = 3, kFire = 4, kReload = 5 };
    enum Type : int32_t { kAutomaticTurret = 0, kPlayerTurret = 1, kEnemyTurret = 2 };
    enum EnemyType : int32_t { kRandomFire = 0, kBurstFire = 1 };
    // Which bone a callback turns.
    enum BoneRole : int32_t { kPitchBone = 0, kYawBone = 1, kSingleBone = 2 };
    static constexpr int32_t kMessageSetUser = 2;
    // The current user counts this much nearer in the pick.
    static constexpr float kUserBonus = 6.0f;
    static constexpr float kClampSlack = 0.01f;
    static constexpr float kAimedAtReach = 2500.0f;
    static constexpr float kAimedAtYaw = 0.17453294f;
    static constexpr float kAimedAtPitch = 0.2617994f;

    static const ClassInfo s_classInfo;

    TurretObject(const char* name, const char* typeKey, const char* meshFile);
    ~TurretObject() override;

    const ClassInfo* GetClassInfo() const override { return &s_classInfo; }
    // The end of "Fire" returns to "Idle".
    void OnAnimationEnd() override;
    // An actor that is not a "Player" becomes the user; a player gives an
    // enemy burst turret the "ShotsToFire" of its current path node.
    void OnHey(Actor* source, Actor* other, const char* text, float value) override;
    bool ReadProperty(PropertyReader& reader) override;
    void Initialise() override;
    // The visual, then the bone callbacks.
    void SetVisualAndBounds(AsyncResourceHandle* handle) override;
    // A message of kind 2 from an actor makes it the user.
    int32_t OnMessage(Actor* sender, int32_t id, void* data, int32_t argument) override;
    void TurnOn() override;
    void TurnOff() override;
    const ModeTableRow* GetModeTable() override;
    const ModeTableChain* GetModeTableChain() override;
    // One candidate a turned-on automatic turret checks a frame.
    int32_t CheckTargetVisible() override;
    int32_t GetLastStateId() override { return kReload; }

    // ---- Its own operations, in order ----
    virtual void InactiveEnter() {}
    virtual void InactiveUpdate(float) {}
    virtual void InactiveExit() {}
    virtual void FireEnter() { newAimError = 1; }
    virtual void FireUpdate(float) {}
    virtual void FireExit() {}
    virtual void ReloadEnter() {}
    virtual void ReloadUpdate(float) {}
    virtual void ReloadExit() {}
    virtual int32_t ThinkGatherTargets();
    virtual int32_t ThinkPickTarget();
    virtual int32_t ThinkFire();

    // The fire decision: a draw above SFre, a dead user or a state other
    // than "Idle" refuse; else "Fire".
    bool TryFire();
    bool IsPlayerTurret() const { return turretType == kPlayerTurret; }
    // The "Use" hot point in the world with PlayerMode, else the position.
    Vec3 GetViewPoint();
    // The same into caller storage (nothing for a null pointer); gives it back.
    Vec3& GetViewPoint(Vec3& out) { return out = GetViewPoint(); }
    Vec3* GetViewPoint(Vec3* out) { return out ? &GetViewPoint(*out) : nullptr; }
    void SetTurretType(int32_t type);
    void SetEnemyTurretType(int32_t type);
    // Whether the turret points at the enemy: near enough, and within 10
    // degrees of the Y bone's yaw and 15 of its pitch (level, on the yaw
    // bone of two).
    virtual bool AimedAt(Actor* enemy);
    // The bone's new matrix for the aim (the callbacks' work).
    Matrix AimBone(const Matrix& parent, const Matrix& local, BoneRole role);
    Actor* GetUser() const { return user.Get(); }
    void SetUser(Actor* actor);
    int32_t CountCandidates() const { return int32_t(candidates.size()); }
    Actor* GetCandidate(int32_t i) const { return candidates[size_t(i)]->Get(); }

    // ---- Members, in order ----
    std::vector<std::unique_ptr<ActorRef>> candidates;
    Matrix xRest;
    Matrix yRest;
    float pitch = 0.0f;  // the player turret's aim, written by its player
    float yaw = 0.0f;
    int32_t newAimError = 1;
    Vec3 aimError{0.0f, 0.0f, 0.0f};
    int32_t onTarget = 0;
    float lastPitch = 0.0f;
    float lastYaw = 0.0f;
    int32_t firstX = 1;
    int32_t firstY = 1;
    int32_t ignoreMaxX = 0;        // "TIgMX"
    int32_t ignoreMaxY = 0;        // "TIgMY"
    float maxXRotation = 0.0f;     // "MaxXRotation", degrees in data
    float maxYRotation = 0.0f;     // "MaxYRotation"
    float xRotationSpeed = 0.0f;   // "XRotationSpeed"
    float yRotationSpeed = 0.0f;   // "YRotationSpeed"
    float autoTurretRadius = 0.0f; // "AutoTurretRadius"
    float aimErrorWidth = 0.0f;    // "TErr"
    float fAng = 359.0f;           // "FAng": kept
    float shotFrequency = 1.0f;    // "SFre"
    int32_t singleBone = 0;
    int32_t playerMode = 0;        // "PlayerMode"
    int32_t turretType = 0;        // the type in force
    int32_t dataTurretType = 0;    // "TurretType"
    ActorRef user;
    int32_t enemyTurretType = 0;   // "EnemyTurretType"
    int32_t candidateCursor = 0;
    int32_t burstShots = 0;
    int32_t xRotationBone = 0;     // "XRotationBone"
    int32_t yRotationBone = 0;     // "YRotationBone"
    int32_t useHotPoint = -1;
    // The angles the Y bone was last built with.
    float yBonePitch = 0.0f;
    float yBoneYaw = 0.0f;

private:
    static Matrix BoneCallback(const Matrix& parent, const Matrix& local, const Vec3& localTranslation, int32_t bone,
                               int32_t user);
    Vec3 AimPoint(bool* hasPoint);

    int32_t m_boneHookValue = 0;
    static const PropertyTableRow s_properties[];
};

inline TurretObject* AsTurretObject(Actor* actor)
{
    return KindCast<TurretObject>(actor);
}
