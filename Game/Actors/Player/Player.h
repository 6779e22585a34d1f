#pragma once
// The player character: the actor made for the type key "Player" and the
// base of the multiplayer players. It owns its view camera, its HUD, its
// weapon inventory, its control bindings and action map, a front-direction
// marker and, by its type, a ridden raptor or the pteranodon flight set-up.
// It moves through a table of 49 action states.
//
// The class is spread over files by concern: Player.cpp (construction, the
// list of players, the frame, level start, the view queries),
// PlayerStates.cpp (the state table), PlayerControls.cpp (bindings, the
// action map and its handlers), PlayerCommands.cpp (the commands the rows
// call), PlayerHelpers.cpp (ground, collisions, crouching, water, ledges,
// navigation, hit directions, small state helpers). The movement states,
// flight, riding, death and pickups have files of their own.
//
// Every player is in one program-wide list, newest first, from construction
// to destruction.
#include <cstdint>
#include <vector>

#include "App/Input/ActionMap.h"
#include "App/Sound/SoundRef.h"
#include "Engine/Core/Math/Vec3.h"
#include "Engine/Core/Text/String.h"
#include "Game/Actors/Base/GameActor.h"
#include "Game/Events/Causes/GameCauseId.h"
#include "Game/Actors/Player/PlayerFlightState.h"
#include "Game/Actors/Player/PlayerProperties.h"
#include "Game/Actors/Player/PlayerSettings.h"
#include "Game/Weapons/Base/WeaponInventory.h"
#include "Shared/Particle/Runtime/ParticleRef.h"
#include "Shared/World/Core/Actor/ActorRef.h"
#include "Shared/World/Simulation/Collision/ContactRecord.h"
#include "Shared/World/Simulation/Lighting/FogSettings.h"
#include "Shared/World/Simulation/Motion/SurfaceAttachment.h"

class Camera;
class CameraView;
class ControlBindings;
class CScreenSprite;
class FlightLockOnDisplay;
class FlightPath;
class FollowCamera;
class FullscreenEffect;
class Hud;
class KavanPickup;
class Level;
class PlayerViewCamera;
class RidingRaptorAI;
class ScreenFlash;
class TurretObject;
struct ActionRow;
struct DamageInfo;

class Player : public GameActor, public ActionTarget {
public:
    // ---- State ids ----
    enum State : int32_t {
        kIdle = 1,
        kIdleNoControl = 2,
        kRun = 3,
        kJump = 4,
        kJumpBack = 5,
        kFall = 6,
        kCheatFly = 7,
        kShoved = 8,
        kLedgeHang = 9,
        kLedgeShimmy = 10,
        kRide = 11,
        kClimb = 15,
        kHangClimb = 16,
        kWaterSurfaceIdle = 17,
        kWaterSurfaceMove = 18,
        kUnderwaterIdle = 19,
        kUnderwaterMove = 20,
        kSwimBurst = 21,
        kLeapToShore = 22,
        kUsingTurret = 23,
        kUsingRC = 24,
        kUsingGuidedDevice = 25,
        kPteranadonSetup = 26,
        kPteranadonIdle = 27,
        kPteranadonFlyUp = 28,
        kPteranadonFlyUpMed = 29,
        kPteranadonFlyUpFull = 30,
        kPteranadonFlyDown = 31,
        kPteranadonFlyDownMed = 32,
        kPteranadonFlyDownFull = 33,
        kPteranadonFlyLeft = 34,
        kPteranadonFlyRight = 35,
        kPteranadonEdgeLeft = 36,
        kPteranadonEdgeRight = 37,
        kPteranadonFireGun = 38,
        kPteranadonFireMissile = 39,
        kPteranadonWorldCollision = 40,
        kPteranadonActorCollision = 41,
        kDead = 42,
        kRaptorRideIdle = 43,
        kRaptorRideIdleNoControl = 44,
        kRaptorRideRun = 45,
        kRaptorRideJump = 46,
        kRaptorRideFall = 47,
        kRaptorRideBiteAttack = 48,
        kCinema = 49,
    };
    static constexpr int kStateCount = 49;

    // ---- State flags (the state row's flag word) ----
    static constexpr uint32_t kStateRunning = 0x00800000;
    static constexpr uint32_t kStateClimbing = 0x01000000;
    static constexpr uint32_t kStateUnderwater = 0x02000000;
    static constexpr uint32_t kStateOnWaterSurface = 0x04000000;
    static constexpr uint32_t kStateMoving = 0x08000000;
    static constexpr uint32_t kStateJumpAllowed = 0x10000000;
    static constexpr uint32_t kStateIdle = 0x20000000;
    static constexpr uint32_t kStateWeaponCommands = 0x40000000;

    // ---- Movement flags ----
    static constexpr uint32_t kOnGround = 0x1;
    static constexpr uint32_t kCrouched = 0x2;
    static constexpr uint32_t kRiding = 0x4;
    static constexpr uint32_t kLaunched = 0x20;
    static constexpr uint32_t kSteepSlope = 0x40;
    static constexpr uint32_t kWading = 0x80;
    static constexpr uint32_t kWallTop = 0x100;
    static constexpr uint32_t kHeadUnderwater = 0x200;

    // ---- Player types (PLAYERTYPE) ----
    static constexpr int32_t kOnFoot = 0;
    static constexpr int32_t kRaptorRider = 1;
    static constexpr int32_t kFlying = 3;

    // ---- Constants ----
    static constexpr int kActionRowCount = 34;
    static constexpr float kJumpVelocity = 11.8f;
    static constexpr float kWalkingGravity = 3.3f;
    static constexpr float kDegreesToRadians = 0.017453292f;
    // Blend time of a state without an animation of its own.
    static constexpr float kDefaultBlendTime = 0.2666667f;
    // The ground probe: 0.3 below the base point, then as a sphere of the
    // first body sphere's radius plus this.
    static constexpr float kGroundProbeDepth = 0.3f;
    static constexpr float kGroundProbeMargin = 0.05f;
    static constexpr uint32_t kGroundProbeMask = 0x106;
    static constexpr float kWalkableSlopeDegrees = 45.0f;
    static constexpr float kFloorNormalY = 0.8f;
    // The navigation scan: every 2 s, 25 nodes a frame, within 5 in height.
    static constexpr float kNavScanInterval = 2.0f;
    static constexpr int32_t kNavScanStep = 25;
    static constexpr float kNavScanHeight = 5.0f;
    // The player's marker of its front direction.
    static constexpr const char* kFrontMarkerFile
        = "$\\data\\actors\\aiobjects\\frontmarker\\frontmarker.atr";
    static constexpr const char* kPauseScreen
        = "$/Data/Levels/U_Zentrafold/Screens/InGamePause/InGamePause.atr";
    static constexpr const char* kRaptorFile = "y:\\Data\\Actors\\Players\\Raptor\\Raptor.atr";
    static constexpr const char* kNearReticleTexture
        = "$\\data\\Textures\\OnScreenGraphics\\Flight\\OSG_dl_FLTmain.tga";
    static constexpr const char* kFarReticleTexture
        = "$\\data\\Textures\\OnScreenGraphics\\Flight\\OSG_dl_FLTsecond.tga";
    // The cause "KavanGoesUnderwater", raised on the water the head enters.
    static constexpr int32_t kCauseGoesUnderwater = GameCauseId::KavanGoesUnderwater;
    // The multiplayer player's state after a cinema while a device is out.
    static constexpr int32_t kMultiplayerHoldState = 157;
    // The multiplayer player's "Celebrate": no turret is entered in it.
    static constexpr int32_t kMultiplayerCelebrateState = 152;
    // The program-wide leap angle of the water's edge (radians).
    static float s_leapAngle;

    // The program-wide slots of the three full-screen effects the player's
    // states switch: radial blur, prism-edged blur, water warp. The game
    // owns the effects; a slot reads null once its effect has left the
    // manager registry (it is gone, or going).
    enum EffectSlot { kRadialBlurSlot, kPrismEdgedBlurSlot, kWaterWarpSlot, kEffectSlotCount };
    static FullscreenEffect* GetEffect(EffectSlot slot);
    // The program-wide cheat flags of "Cheats.hst" values 2, 3 and 5.
    static int32_t s_invulnerabilityCheat;
    static int32_t s_aiCheat;
    static int32_t s_bigHeadCheat;

    static const ClassInfo s_classInfo;

    // The fourth argument is not read; a remote argument of 0 makes a player
    // whose remote member is 1, any other 0.
    Player(
        const char* name, const char* typeKey, const char* meshFile, int32_t spare = 0, int32_t remote = 0);
    ~Player() override;

    // ---- Engine operations it overrides ----
    const ClassInfo* GetClassInfo() const override;
    void Update(float dt) override;
    void Draw() override;
    int32_t OnCollision(Actor* other, ContactRecord* contact, SweepState* state) override;
    bool OnParticleCollision(Particle* particle, ContactRecord* contact) override;
    void OnEnterVolume(Actor* volume) override;
    void OnExitVolume(Actor* volume) override;
    int32_t OnImpulse(int32_t kind, float value) override;
    bool ReadProperty(PropertyReader& reader) override;
    // The level start (OnLoaded).
    void Initialise() override;
    void Setup() override;
    // SetModel: the visual, then Idle.
    void SetVisualAndBounds(AsyncResourceHandle* handle) override;
    void Destroy() override;
    void TakeDamage(const DamageInfo& damage, bool notify) override;
    // The pickup operations: the take test and the take notification.
    bool CanTake(Actor* item) override;
    void OnTookActor(Actor* item) override;
    // The names the game's scripts and docs use for the take test and the
    // take notification.
    bool CanPickUp(Actor* pickup) { return CanTake(pickup); }
    void PickUp(Actor* pickup) { OnTookActor(pickup); }
    const ModeTableRow* GetModeTable() override;
    const ModeTableChain* GetModeTableChain() override;
    bool GetModeAnimation(int32_t fromMode, int32_t toMode, int32_t* blend, float* time, int32_t* finish,
        int32_t* fourth) override;

    // ---- Game actor operations it overrides ----
    float GetAimAtHeight() override;
    Actor* GetFrontMarker() override;
    bool IsOnGround() override;
    bool IsUnderwater() override;
    bool IsOnWaterSurface() override;
    bool IsInWater() override;
    void UpdateNavNode() override;

    // ---- The player's own virtual operations, in their order ----
    // (Where the order names one operation twice, it is one slot here.)
    virtual int32_t GetCinemaStateId(); // 1
    virtual bool IsWeaponActor(Actor* actor); // 2
    virtual void OnJumpPressed(float holdTime, float value); // 3
    virtual void OnCrouchPressed(float holdTime, float value); // 4
    virtual void OnFirePressed(float holdTime, float value); // 5
    virtual void OnFireHeld(float holdTime, float value); // 6
    virtual void OnFireReleased(float holdTime); // 7
    virtual void OnZoomPressed(float holdTime, float value); // 8
    virtual void OnZoomHeld(float holdTime, float value); // 9
    virtual void OnZoomReleased(float holdTime); // 10
    virtual void OnSecondaryFirePressed(float holdTime, float value); // 11
    virtual void OnSecondaryFireHeld(float holdTime, float value); // 12
    virtual void OnSecondaryFireReleased(float holdTime); // 13
    virtual void OnBankLeftPressed(float holdTime, float value); // 14
    virtual void OnBankRightPressed(float holdTime, float value); // 15
    virtual void OnBankReleased(float holdTime); // 16
    virtual void OnFlightGunHeld(float holdTime, float value); // 17
    virtual void OnFlightMissileHeld(float holdTime, float value); // 18
    virtual void OnNextWeapon(float holdTime, float value); // 19
    virtual void OnPreviousWeapon(float holdTime, float value); // 20
    virtual void OnSelectMeleeWeapon(float holdTime, float value); // 21
    virtual void OnSelectBowWeapon(float holdTime, float value); // 22
    virtual void OnSelectBasicWeapon(float holdTime, float value); // 23
    virtual void OnSelectThrownWeapon(float holdTime, float value); // 24
    virtual void OnSelectHeavyWeapon(float holdTime, float value); // 25
    virtual void OnSelectSpecialWeapon(float holdTime, float value); // 26
    virtual void Reserved27(); // 27-30: empty
    virtual void Reserved28();
    virtual void Reserved29();
    virtual void Reserved30();
    // The on-foot move commands (31-42): empty; the on-foot states read the
    // move values instead.
    virtual void OnFootLeftPressed(float holdTime, float value);
    virtual void OnFootLeftHeld(float holdTime, float value);
    virtual void OnFootLeftReleased(float holdTime);
    virtual void OnFootRightPressed(float holdTime, float value);
    virtual void OnFootRightHeld(float holdTime, float value);
    virtual void OnFootRightReleased(float holdTime);
    virtual void OnFootForwardPressed(float holdTime, float value);
    virtual void OnFootForwardHeld(float holdTime, float value);
    virtual void OnFootForwardReleased(float holdTime);
    virtual void OnFootBackPressed(float holdTime, float value);
    virtual void OnFootBackHeld(float holdTime, float value);
    virtual void OnFootBackReleased(float holdTime);
    virtual void OnSwimForwardPressed(float holdTime, float value); // 43
    virtual void OnSwimForwardHeld(float holdTime, float value); // 44
    virtual void OnSwimForwardReleased(float holdTime); // 45, 47
    virtual void OnSwimBackHeld(float holdTime, float value); // 46
    virtual void OnSwimLeftPressed(float holdTime, float value); // 48
    virtual void OnSwimSidewaysReleased(float holdTime); // 49, 51
    virtual void OnSwimRightPressed(float holdTime, float value); // 50
    virtual void OnSwimUpPressed(float holdTime, float value); // 52
    virtual void OnSwimUpReleased(float holdTime); // 53
    virtual void OnSwimDownPressed(float holdTime, float value); // 54
    virtual void OnSwimDownReleased(float holdTime); // 55
    virtual void OnLookLeftValue(float holdTime, float value); // 56, 57
    virtual void OnLookHorizontalReleased(float holdTime); // 58, 61
    virtual void OnLookRightValue(float holdTime, float value); // 59, 60
    virtual void OnClimbUpPressed(float holdTime, float value); // 62
    virtual void OnClimbUpHeld(float holdTime, float value); // 63
    virtual void OnClimbVerticalReleased(float holdTime); // 64, 67
    virtual void OnClimbDownPressed(float holdTime, float value); // 65
    virtual void OnClimbDownHeld(float holdTime, float value); // 66
    virtual void OnClimbLeftPressed(float holdTime, float value); // 68
    virtual void OnClimbLeftHeld(float holdTime, float value); // 69
    virtual void OnClimbLeftReleased(float holdTime); // 70
    virtual void OnClimbRightPressed(float holdTime, float value); // 71
    virtual void OnClimbRightHeld(float holdTime, float value); // 72
    virtual void OnClimbRightReleased(float holdTime); // 73
    virtual void Reserved74(); // 74-77: empty
    virtual void Reserved75();
    virtual void Reserved76();
    virtual void Reserved77();
    virtual void OpenPauseMenu(float holdTime); // 78
    virtual bool IsMultiplayer(); // 79
    int32_t IsMultiplayerPlayer() { return IsMultiplayer() ? 1 : 0; }
    virtual bool IsStandingStill(); // 80
    virtual bool CanJump(); // 81
    virtual int32_t TryStartClimb(ContactRecord* contact); // 82
    virtual void CreateBodySpheres(); // 83
    virtual int32_t CheckClimbWall(); // 84
    virtual bool IsUnderCeiling(); // 85
    virtual void EnterJump(); // 86
    virtual void UpdateJump(float dt); // 87
    virtual void ExitClimb(); // 88
    virtual void OnWeaponChanged(int32_t oldType, int32_t newType); // 89
    virtual bool IsUnderwaterState(); // 90
    virtual bool IsWaterSurfaceState(); // 91
    virtual bool IsSwimming(); // 92
    virtual bool IsClimbing(); // 93
    virtual bool IsHangClimbing(); // 94
    virtual void GoUnderwater(); // 95
    virtual void LeaveWater(); // 96
    virtual int32_t GetPlayerType(); // 97
    virtual float GetBaseJumpVelocity(); // 98
    // Around each pass of the player's view camera: empty here, the
    // multiplayer player places its on-screen texts.
    virtual void BeginView(PlayerViewCamera* camera);
    virtual void EndView(PlayerViewCamera* camera);

    // ---- The list of players ----
    static Player* GetFirstPlayer() { return s_firstPlayer; }
    Player* GetNextPlayer() const { return m_nextPlayer; }
    // The first player of the list in the level; the list's head for null.
    static Player* FindFirstInLevel(Level* level);
    // Takes the player out of the list; nothing when it is not in it.
    static void RemoveFromPlayerList(Player* player);

    // ---- Queries of weapons, cameras, the HUD and the AI ----
    // The view of the player's camera; the main camera's without one.
    CameraView* GetView();
    float GetEyeHeight() const { return m_eyeHeight; }
    // View pitch, view yaw offset, view roll (degrees).
    Vec3 GetAimAngles() const { return Vec3 {m_viewPitch, m_viewYawOffset, m_viewRoll}; }
    Vec3 GetWeaponOffset() const { return m_weaponOffset; }
    uint32_t GetCameraFlags() const { return m_cameraFlags; }
    uint32_t GetMovementFlags() const { return m_movementFlags; }
    // The same queries copied into caller storage.
    void GetEyeHeight(float* out) const { *out = m_eyeHeight; }
    void GetEyeHeight(float& out) const { out = m_eyeHeight; }
    void GetAimAngles(Vec3* out) const { *out = GetAimAngles(); }
    void GetAimAngles(Vec3& out) const { out = GetAimAngles(); }
    void GetWeaponOffset(Vec3* out) const { *out = m_weaponOffset; }
    void GetWeaponOffset(Vec3& out) const { out = m_weaponOffset; }
    void GetCameraFlags(uint32_t* out) const { *out = m_cameraFlags; }
    void GetCameraFlags(uint32_t& out) const { out = m_cameraFlags; }
    void GetMovementFlags(uint32_t* out) const { *out = m_movementFlags; }
    void GetMovementFlags(uint32_t& out) const { out = m_movementFlags; }
    void GetLookInput(float* x, float* y) const;
    PlayerSettings* GetWeaponState() { return &m_settings; }
    PlayerSettings* GetControlRecord() { return &m_settings; }
    void CreateControlBindings(int32_t layout) { m_settings.CreateControlBindings(layout); }
    // Seconds since the last input (the held weapons' idles read it).
    float GetIdleTime() const { return m_idleTime; }
    // Degrees added to the view pitch, yaw offset and roll; 360 or more is
    // reduced below 360 (negative values are kept); a value that is not a
    // number gives 0.
    void AddViewAngles(float pitch, float yaw, float roll);
    // Degrees over 0.1 s (-1: the camera's default).
    void SetFieldOfView(float degrees);
    float GetFieldOfView() const { return m_fieldOfView; }
    // Radians: pitch, body yaw and body roll with the view and kick parts asked for.
    Vec3 ComputeViewAngles(bool usePitch, bool useView, bool useKick);
    void ComputeViewAngles(Vec3* out, bool usePitch, bool useView, bool useKick)
    {
        *out = ComputeViewAngles(usePitch, useView, useKick);
    }
    void ComputeViewAngles(Vec3& out, bool usePitch, bool useView, bool useKick)
    {
        out = ComputeViewAngles(usePitch, useView, useKick);
    }
    // v turned by those angles (about X, then Y, then Z).
    void GetViewRotation(Vec3& v, bool usePitch, bool useView, bool useKick);

    // ---- Commands and state changes ----
    // Shoved (no priority test).
    void Shove();
    // The pad that controls the player, its action map, owner value and controller.
    void AssignPad(const int32_t* pad);
    void RefreshHud();
    // Ammunition to an owned weapon of the type, in the pickup's mode.
    void AddAmmoForType(int32_t type, int32_t amount, Actor* pickup);
    // The ammunition mode of a pickup type: 1 for types 4 and 16, 2 for
    // type 11, else 0.
    static int32_t AmmoModeOfPickupType(int32_t pickupType);
    // Clears the four move input values.
    void ClearMoveInput();

    // ---- Controls (PlayerControls.cpp) ----
    // Builds the 34 rows from the bindings (owned from now on) and installs
    // them; null clears the map and frees the bindings. Replaced rows and
    // bindings are freed once an evaluation that runs returns.
    void BuildActionMap(ControlBindings* bindings);
    // The options of "ControlSetup.hst" (a multiplayer player: its layout
    // from "MultiPlayerJoin.hst"); nothing without ControlSetup.hst.
    void LoadControlSetup();
    const ActionRow* GetActionRows() const { return m_actionRows; }
    ControlBindings* GetControlBindings() const { return m_bindings; }
    ActionMap& GetActionMap() { return m_actionMap; }
    int32_t GetPadIndex() const { return m_padIndex; }

    // ---- The action map's handlers (PlayerControls.cpp) ----
    void OnMoveLeftPressed(float holdTime, float value);
    void OnMoveLeftHeld(float holdTime, float value);
    void OnMoveLeftReleased(float holdTime);
    void OnMoveRightPressed(float holdTime, float value);
    void OnMoveRightHeld(float holdTime, float value);
    void OnMoveRightReleased(float holdTime);
    void OnMoveForwardPressed(float holdTime, float value);
    void OnMoveForwardHeld(float holdTime, float value);
    void OnMoveForwardReleased(float holdTime);
    void OnMoveBackPressed(float holdTime, float value);
    void OnMoveBackButton(float holdTime, float value);
    void OnMoveBackReleased(float holdTime);
    void OnCrouchReleased(float holdTime);
    // The release row passes no value; callers that hold one may pass it.
    void OnCrouchReleased(float holdTime, float) { OnCrouchReleased(holdTime); }
    // Rows 3, 8 and 9 (not in water), 28 to 30 (in water), 24 and 25 (the
    // look-up and look-down values) and 20 to 23 (the value 0).
    void RowJumpOnLand(float holdTime, float value);
    void RowCrouchOnLand(float holdTime, float value);
    void RowSwimUp(float holdTime, float value);
    void RowSwimUpReleased(float holdTime);
    void RowSwimDown(float holdTime, float value);
    void RowSwimDownReleased(float holdTime);
    void RowLookUp(float holdTime, float value);
    void RowLookDown(float holdTime, float value);
    void RowFlightGun(float holdTime, float value);
    void RowFlightMissile(float holdTime, float value);

    // ---- Ground, water, ledges and helpers (PlayerHelpers.cpp) ----
    bool IsWalkableSlope(const Vec3& normal) const;
    // The downhill direction in the plane of a ground normal (its up part
    // not positive); false, and the direction unchanged, for a normal
    // without a horizontal part.
    static bool DownhillDirection(const Vec3& normal, Vec3& direction);
    void SetCrouched(int32_t on);
    int32_t TryLeaveWater();
    int32_t UpdateHeadUnderwater();
    void ClearUnderwaterView();
    int32_t TryLeapToShore(ContactRecord* contact);
    float MeasureGroundClearance(Actor* actor);
    bool ProbeDown(float distance);
    void SteerSwimVelocity(float pitch, float yaw, float dt);
    int32_t AdvanceLedgeShimmy();
    // 0 (and out unchanged) without a held ledge.
    int32_t GetLedgeHangPoint(Vec3& out);
    int32_t MoveToLedgeHangPoint();
    int32_t ProbeLedgeEdge(float step);
    void LocalPointToWorld(float x, float y, float z, Vec3& out);
    void ShowDamageDirection(const DamageInfo& damage);
    void BeginIdle();
    void DecayViewKick();
    void EnterCinemaPose();
    void UpdateCinemaPose();
    static void JumpStateUpdate(Actor* actor, float dt);
    static void PteranadonSetupEnter(Actor* actor);
    static void PteranadonStateUpdate(Actor* actor, float dt);

    // Hit indicator bits of a damage source at a local point (forward is -z).
    static constexpr uint32_t kHitFrontLeft = 0x1;
    static constexpr uint32_t kHitFrontRight = 0x2;
    static constexpr uint32_t kHitBackLeft = 0x4;
    static constexpr uint32_t kHitBackRight = 0x8;
    static constexpr uint32_t kHitAll = 0xF;
    static uint32_t HitIndicatorsFor(const Vec3& localPoint);

    // ---- Slots of the movement, flight, riding and death code ----
    bool HasHeadroom();
    void ApplyFallDamage(ContactRecord* contact);
    int32_t ProbeWaterDepth();
    void CheckFlightStall(float dt);
    void UpdateFlightWindSounds();
    void OnFlightWorldCollision();
    void OnFlightActorCollision();
    void SetupPteranodonFlight();
    void UpdateFlight(float dt);
    // ---- Flight (PlayerFlight.cpp) ----
    // The corridor of the nearest flight path at the point: its point,
    // direction, frame and extents, the point's offset from it, and the two
    // node switches; 0 (nothing written) without a flight path.
    int32_t FindFlightCorridor(const Vec3& point, int32_t* ptp180, int32_t* ptSpln);
    // The same, also copying out the offset (lateral, vertical, along the
    // path), the two extents (lateral, vertical) and the direction; any out
    // may be null.
    int32_t FindFlightCorridor(const Vec3& point, int32_t* ptp180, int32_t* ptSpln, Vec3* offset,
                               float* extents, Vec3* direction);
    // The corridor's walls and the steering accelerations, on the move.
    void UpdateFlightPhysics(float dt, int32_t ptp180);
    // The two steering values from the look stick, scaled by the speed.
    void UpdateFlightInput(float dt);
    void ChooseFlightAnimation(float lateral, float vertical, float speed, const Vec3& velocity);
    void FireFlightGun();
    void FireFlightMissile();
    void SpawnWaterWake();
    void SetBodyHidden(bool hidden);
    // The two flight reticles (near and far) shown or hidden.
    void SetReticlesVisible(bool visible);
    void SpawnPteranodonRider();
    void UpdateRiderTransform();
    void SetRiderAnimation(const char* name);
    // The rider's animation of a flight state 27-35 ("RiderIdle" ...); null for others.
    static const char* RiderAnimationFor(int32_t state);
    // Finishes the two contrails (a reaped one is skipped).
    void StopContrails();
    static void FireGunEnter(Actor* actor);
    static void FireMissileEnter(Actor* actor);
    static void WorldCollisionUpdate(Actor* actor, float dt);
    static void ActorCollisionUpdate(Actor* actor, float dt);
    void ResetState();
    void EnterDead();
    void CheckLevelExits();
    // ---- Pickups (PlayerPickups.cpp) ----
    // Refused with the pickup's message when the weapon's entry of the mode
    // is missing or off; silently when its ammunition is full.
    bool CanTakeAmmo(int32_t type, int32_t mode, KavanPickup* pickup);
    bool CanTakeUpgrade(int32_t type, int32_t mode, KavanPickup* pickup);
    // Ammunition to the weapon when it is held and enabled; else the weapon
    // given with the ammunition and selected.
    void GiveWeaponOrAmmo(int32_t type, KavanPickup* pickup);
    // The first bow (bow, tech bow, crossbow) taking arrows of the mode; 0 for none.
    int32_t ArrowWeaponFor(int32_t mode, bool needEnabled);
    void ApplyPickup(KavanPickup* pickup);
    // The pain sound of a damage amount: heavy from 30, medium from 10, else light.
    static PlayerSound PainSoundFor(float amount);
    // Whether a damage's inflicting particle is the player's own or its weapon's.
    bool OwnsInflictor(const DamageInfo& damage);
    void EnterDeadInFlight(FollowCamera* follow);
    // The corpse where the player died, followed by the camera (the player
    // itself when there is no corpse).
    void MakeCorpse(FollowCamera* follow, bool swimming);

    // ---- On foot (PlayerOnFoot.cpp) ----
    // Turn and pitch from the look input.
    void UpdateView(float dt);
    void TurnByLook(float dt, float lookX);
    void PitchByLook(float dt, float lookX, float lookY, float speed, float maxPitch, float maxYawOffset);
    // The walking physics of every on-foot and raptor-riding state.
    void UpdateGroundMovement(float dt);
    // Weapon bob and footsteps while moving.
    void UpdateHeadBob(float dt);
    void PlayFootstep();
    void PlayLandingSound();
    // Starts a jump; 0 when it is refused.
    int32_t Jump() override;
    // Spheres 1 to 3 enabled (solid or not), sphere 4 off; nothing for a flyer.
    void SetBodySpheresActive(bool solid);
    // The held tech bow or sniper pistol looks through its zoom.
    bool IsWeaponZoomed();
    float TimeInState() const;
    // ---- Devices (PlayerDevices.cpp) ----
    // The steered guided device hops unless it is hopping.
    void HopGuidedDevice();
    bool IsUsingTurret();
    void UpdateTurretAim(float dt);
    void UpdateUsingTurret(float dt);
    void EnterUsingTurret();
    void ExitUsingTurret();
    void SteerGuidedDevice(float dt);
    // The device this player steers in UsingGuidedDevice; the reference
    // clears itself when the device goes.
    void SetGuidedDevice(Actor* device) { m_guidedDevice.Set(device); }
    void EnterUsingGuidedDevice();
    void UpdateUsingGuidedDevice(float dt);
    void ExitUsingGuidedDevice();
    void EnterUsingRC();
    void ExitUsingRC();
    // The look pair shaped for a device, kept as the processed input pair;
    // false (nothing written) without a connected pad.
    bool ShapeDeviceLook(float& horizontal, float& vertical);
    // The driven remote-controlled device, which the device's camera shows.
    ActorRef m_rcDevice;

    // ---- Riding the raptor (PlayerRiding.cpp) ----
    // The ridden raptor enters the state, when there is one.
    void SetRaptorState(int32_t state);
    void SetRidingRaptor(RidingRaptorAI* raptor);
    void EnterRaptorRideIdle();
    void EnterRaptorRideIdleNoControl();
    void EnterRaptorRideRun();
    void EnterRaptorRideJump();
    void EnterRaptorRideFall();
    void EnterRaptorRideBiteAttack();
    void UpdateRaptorRideIdle(float dt);
    void UpdateRaptorRideRun(float dt);
    void UpdateRaptorRideAirborne(float dt);
    void UpdateRaptorRideFall(float dt);
    // The spring-look flag CheatFly keeps while it runs (-1: none kept).
    int32_t m_cheatFlySpringLook = -1;

    // ---- Walls, ceilings and ledges (PlayerClimbing.cpp) ----
    // Accepts a climbable wall contact and, with snap, places the player
    // against it; 1 when attached.
    int32_t AttachToClimbWall(ContactRecord* contact, bool requireFacing, bool snap);
    void UpdateClimbControl(float dt);
    void UpdateHangClimbMovement(float dt);
    // Holds the nearest ledge edge within 1 ahead, between the feet and 1
    // above the eyes: its ends 0.5 to either side, current end 1; 0 for none.
    int32_t GrabLedge();
    void FaceLedge();
    void UpdateLedgeView(float dt);
    // The handlers of Climb, HangClimb, LedgeHang and LedgeShimmy (the
    // state table reaches them through PlayerStates).
    void EnterClimb();
    void UpdateClimb(float dt);
    void EnterHangClimb();
    void UpdateHangClimb(float dt);
    void UpdateLedgeHang(float dt);
    void EnterLedgeShimmy();
    void UpdateLedgeShimmy(float dt);
    int32_t m_ledgeEndReached[2] = {0, 0};
    float m_shimmyStep = 0.0f;

    // ---- Swimming (PlayerSwimming.cpp) ----
    // The desired velocity turned by the view and blended into the body's.
    void ApplySwimVelocity();
    void EnterWaterSurfaceIdle();
    void UpdateWaterSurfaceIdle(float dt);
    void EnterUnderwaterIdle();
    void UpdateUnderwaterIdle(float dt);
    void ExitUnderwaterIdle();
    void EnterSwimMove();
    void EnterLeapToShore();
    void UpdateLeapToShore(float dt);
    // The first volume with a fluid that holds the point; null for none.
    Actor* FindWaterAt(const Vec3& point);
    int32_t m_surfaceStay = 0;
    int32_t m_drowning = 0;
    float m_timeUnderwater = 0.0f;
    float m_drownTimer = 0.0f;
    int32_t m_leapClear = 0;

    // ---- Members the states, cameras, weapons and tests read ----
    Hud* GetHud() const { return m_hud; }
    Camera* GetCamera() const { return m_camera; }
    PlayerViewCamera* GetViewCamera() const;
    Actor* GetFrontMarkerActor() const { return m_frontDirectionMarker.Get(); }
    RidingRaptorAI* GetRidingRaptor() const;
    // The turret it steers; none while it uses none.
    TurretObject* GetTurretInUse() const;
    WeaponInventory& GetInventory() { return m_inventory; }
    const PlayerProperties& GetProperties() const { return m_properties; }
    PlayerProperties& Properties() { return m_properties; }
    const SoundRef& GetSound(PlayerSound sound) const { return m_sounds[sound]; }
    const ContactRecord& GetLastGroundContact() const { return m_lastGroundContact; }
    int32_t GetCurrentStateIdOrZero() const;

    // The body spheres: feet, middle, head and a fourth that stays off.
    struct BodySphere {
        float radius;
        Vec3 standing; // relative to the actor
        Vec3 alternate; // climbing (1), crouched (2, 3)
        int32_t index; // in the collision shape list, -1 without
    };

    // ---- Members, in the order of the record (the properties in m_properties) ----
    Player* m_nextPlayer = nullptr;
    ActionRow* m_actionRows = nullptr;
    PlayerSettings m_settings;
    Camera* m_camera = nullptr;
    float m_eyeHeight = 0.0f;
    float m_targetEyeHeight = 0.0f;
    Vec3 m_velocityRequest {0.0f, 0.0f, 0.0f}; // right, down, forward
    Vec3 m_flightScratchVelocity {0.0f, 0.0f, 0.0f};
    float m_speedFactor = 1.0f;
    float m_viewPitch = 0.0f;
    float m_viewYawOffset = 0.0f;
    float m_viewRoll = 0.0f;
    Vec3 m_weaponOffset {0.0f, 0.0f, 0.0f}; // right, up, forward
    float m_stepDistance = 0.0f;
    uint32_t m_cameraFlags = 0;
    float m_climbPhaseHorizontal = 0.0f;
    float m_climbPhaseVertical = 0.0f;
    float m_climbStartCooldown = 0.0f;
    float m_processedInput[2] = {0.0f, 0.0f};
    float m_viewLook[2] = {0.0f, 0.0f};
    float m_lastViewLook[2] = {0.0f, 0.0f};
    float m_waterSurfaceHeight = 0.0f;
    float m_swimStrokeSoundTimer = 0.0f;
    float m_climbSoundTimer = 0.0f;
    int32_t m_invulnerable = 0;
    uint32_t m_movementFlags = 0;
    float m_swimTuning[3] = {8.0f, 10.0f, 12.0f};
    float m_healthLimit = 200.0f;
    ControlBindings* m_bindings = nullptr;
    int32_t m_rightWingTip = -1;
    int32_t m_leftWingTip = -1;
    float m_flightStallTimer = 0.0f;
    int32_t m_flightStallCheck = 0;
    int32_t m_padIndex = 0;
    int32_t m_ownerId = 0; // pad + 1
    int32_t m_flightCameraMode = 0;
    int32_t m_climbDirection = 0;
    Vec3 m_climbWallNormal {0.0f, 0.0f, 0.0f};
    Vec3 m_slopeDirection {0.0f, 0.0f, 0.0f};
    float m_timeOnSlope = 0.0f;
    float m_footstepTimer = 0.0f;
    SoundRef m_sounds[kPlayerSoundCount];
    int32_t m_pendingStandUp = 0;
    float m_fieldOfView = 90.0f;
    // The ledge: its two ends, the current end (1 or 2) and the shimmy
    // direction (0 none, 1 left, 2 right).
    SurfaceAttachment m_ledgeEnds[2];
    int32_t m_ledgeCurrentEnd = 1;
    int32_t m_shimmyDirection = 0;
    PlayerProperties m_properties;
    // The navigation scan.
    float m_navScanTime = 0.0f;
    int32_t m_navScanCursor = -1;
    int32_t m_navScanBest = -1;
    float m_navScanBestDistance = -1.0f;
    float m_navScanBestHeight = -1.0f;
    // The collision flags of the frame.
    int32_t m_touchedAnything = 0;
    int32_t m_landed = 0;
    int32_t m_floorContacts = 0;
    ContactRecord m_lastGroundContact;
    int32_t m_lastGroundAccepted = 0;
    Vec3 m_lastGroundVelocity {0.0f, 0.0f, 0.0f};
    float m_cameraLean = 0.0f;
    FlightLockOnDisplay* m_lockOnDisplay = nullptr;
    float m_gunTimer = 0.0f;
    float m_missileTimer = 0.0f;
    Vec3 m_flightCollisionNormal {0.0f, 0.0f, 0.0f};
    Vec3 m_flightCollisionVelocity {0.0f, 0.0f, 0.0f};
    int32_t m_bankRequest = 0;
    int32_t m_bankSide = 0;
    float m_flightSpeed = 0.0f;
    Vec3 m_leapVector {0.0f, 0.0f, 0.0f};
    int32_t m_inWaterVolume = 0;
    Hud* m_hud = nullptr;
    FogSettings m_savedFog;
    // Weak: a flash removes itself when it has faded out.
    ActorRef m_screenFlash;
    ActorRef m_fadingFlash; // the flash whose fade-out has started
    ActorRef m_frontDirectionMarker;
    Vec3 m_frontDirection {0.0f, 0.0f, 1.0f};
    // The front marker's view forward and the view angles it was turned by.
    Vec3 m_markerAhead {0.0f, 0.0f, -1.0f};
    Vec3 m_markerAheadAngles {0.0f, 0.0f, 0.0f};
    int32_t m_markerAheadKnown = 0;
    // The front direction before its easing, after it, and its heading.
    Vec3 m_frontEasedFrom {0.0f, 0.0f, 0.0f};
    Vec3 m_frontEasedTo {0.0f, 0.0f, 0.0f};
    float m_frontHeading = 0.0f;
    int32_t m_frontEasedKnown = 0;
    // The ground normal the slope test last judged, and its answer.
    Vec3 m_judgedGroundNormal {0.0f, 0.0f, 0.0f};
    int32_t m_judgedGroundWalkable = 0;
    int32_t m_judgedGroundKnown = 0;
    int32_t m_fallScream = 0;
    float m_jumpDuration = 0.0f;
    ActionMap m_actionMap;
    float m_swimBurstTimers[2] = {0.0f, 0.0f};
    float m_climbStepMarks[2] = {0.0f, 0.0f}; // horizontal, vertical
    float m_moveInput[4] = {0.0f, 0.0f, 0.0f, 0.0f}; // left, right, forward, back
    float m_lookInput[4] = {0.0f, 0.0f, 0.0f, 0.0f}; // up, down, left, right
    ActorRef m_guidedDevice;
    ActorRef m_turret;
    int32_t m_remote = 1;
    WeaponInventory m_inventory;
    float m_idleTime = 0.0f;
    Vec3 m_viewKick {0.0f, 0.0f, 0.0f}; // pitch, yaw, roll (degrees)
    // Weak: a level destroys its actors in any order.
    ActorRef m_ridingRaptor;
    // The flight reticles, near and far (owned), and the HUD that shows them.
    CScreenSprite* m_reticles[2] = {nullptr, nullptr};
    ActorRef m_reticleHolder;
    float m_baseJumpVelocity = 0.0f;
    // The last type-19 health pickup, in milliseconds of the time-stamp
    // clock; before the first the 2 s spacing does not apply.
    uint64_t m_lastHealthPickupMs = 0;
    int32_t m_healthPickupTaken = 0;
    int32_t m_deathCameraSuppressed = 0;
    // The flight update's state that the flight cameras read.
    PlayerFlightState m_flight;
    // The level's flight paths, gathered at the flight's set-up.
    std::vector<const FlightPath*> m_flightPaths;
    float m_stunTimer = 0.0f; // also the cooldown of collision damage
    float m_savedElasticity = 0.0f;
    float m_loopWaveCos = 1.0f; // cos PT_LPWAV
    int32_t m_contrailsOn = 0;
    ParticleRef m_contrails[2]; // right, left wing tip
    int32_t m_windFlags[2] = {0, 0}; // right (sound key 1), left (key 2)
    Vec3 m_stallPosition {0.0f, 0.0f, 0.0f};
    ActorRef m_rider;
    int32_t m_riderPresent = 0;
    int32_t m_riderPoint = -1;
    BodySphere m_bodySpheres[4] = {
        {0.45f, {0.0f, 0.25f, 0.0f}, {0.0f, -0.5f, 0.0f}, -1},
        {0.5f, {0.0f, 0.8f, 0.0f}, {0.0f, 0.5f, 0.0f}, -1},
        {0.5f, {0.0f, 1.4f, 0.0f}, {0.0f, 0.4f, 0.0f}, -1},
        {0.3f, {0.0f, 1.9f, -0.35f}, {0.0f, 1.9f, -0.35f}, -1},
    };

    enum MoveInput { kMoveLeft, kMoveRight, kMoveForward, kMoveBack };
    enum LookInput { kLookUp, kLookDown, kLookLeft, kLookRight };

    // Met a turret: joined to it, and true when it is the player's kind and
    // the player now uses it.
    bool TouchTurret(Actor* other);

private:
    // The ground probe of the frame (a player not of type 3).
    void ProbeGround(float dt);
    // The step of the update that faces the front marker along the walk.
    void UpdateFrontMarker();
    void PlaceListener(Actor* listener);
    void CreateRidingRaptor();
    void CreateFlightHud();
    void UpdateHudVisibility();
    void UpdateFlightHud();
    // Takes the reticles off their HUD and frees them.
    void ReleaseFlightHud();
    // The level start's view camera, in the level's camera list.
    void CreateViewCamera(Level* level);
    // Frees the rows and bindings an evaluation replaced, once it is over.
    void FreeReplacedControls();

    static Player* s_firstPlayer;
    static FullscreenEffect* s_effectSlots[kEffectSlotCount];
    static const ModeTableRow s_modeTable[];
    static const ModeTableChain s_modeChain;

    void RetireBindings(ControlBindings* bindings);
    // The turret in use fires when it can.
    void TryFireTurret();
    // The body sphere (1 to 4) a contact names; 0 for none.
    int32_t BodySphereOf(const ContactRecord& contact) const;
    bool HoldsLedge() const;
    // The game actor's navigation node tracking, and the node a scan found.
    void TrackNavNode();
    void SetScannedNavNode(int32_t node);

    // Rows and bindings replaced while the action map was being evaluated.
    std::vector<ActionRow*> m_retiredRows;
    std::vector<ControlBindings*> m_retiredBindings;
    bool m_evaluating = false;
};

// The actor as a Player when its class is Player or derives from it.
inline Player* ToPlayer(Actor* actor)
{
    return KindCast<Player>(actor);
}

// Sets every 32-bit word from first up to (not including) last to the byte
// value repeated: the players' records are cleared by name, never by a walk
// over an object.
void FillWords(uint32_t* first, uint32_t* last, uint8_t byteValue);
