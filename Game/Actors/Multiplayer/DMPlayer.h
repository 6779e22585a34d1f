#pragma once
// The multiplayer player. Declared here with its class record, the walk over
// the multiplayer players, and what the multiplayer modes read and call: its
// team, balance (the rating that scales damage between players), score
// record, name, icon, message queue and the switches a mode flips (pause,
// round reset, view model, hands, the end-of-match stow).
#include <cstdint>

#include <memory>
#include <vector>

#include "Engine/Core/Text/String.h"
#include "Game/Actors/Player/Player.h"
#include "Engine/Core/Math/Matrix.h"
#include "Engine/Core/Math/Quaternion.h"
#include "Game/Shell/Countdown.h"
#include "Game/Shell/CountdownListener.h"
#include "Game/Shell/Screen/MessageQueue.h"
#include "Shared/Particle/Runtime/ParticleRef.h"
#include "Shared/World/Core/Actor/ActorRef.h"
#include "Shared/World/Core/Services/SwooshRef.h"

class ChameleonEffect;
class ManagerFilter;
class Particle;
class PlayerProfile;
class ScoreRecord;
class Team;

class DMPlayer : public Player {
public:
    static const ClassInfo s_classInfo;
    // The balance every player starts with.
    static constexpr float kStartBalance = 100.0f;

    DMPlayer(const char* name, const char* typeKey, const char* meshFile);
    ~DMPlayer() override;

    const ClassInfo* GetClassInfo() const override { return &s_classInfo; }
    bool IsMultiplayer() override { return true; }

    // A teleport landed it at the point: every other multiplayer player of
    // its level within 2 units takes 1000 damage of type 8.
    void TelefragAt(const Vec3& point);

    // ---- What the modes read ----
    Team* GetTeam() const { return m_team; }
    // A new team first takes it off the old one's members.
    virtual void SetTeam(Team* team);
    // True for the small form of last man standing.
    virtual bool IsCompy() const { return false; }
    float GetBalance() const { return m_balance; }
    void SetBalance(float balance) { m_balance = balance; }
    // Owned; a new record replaces (and deletes) the one before.
    ScoreRecord* GetScoreRecord() const { return m_scoreRecord; }
    void SetScoreRecord(ScoreRecord* record);
    // The record's kills (0 without a record).
    int32_t GetKills() const;
    const char* GetPlayerName() const { return m_playerName.CStr(); }
    void SetPlayerName(const char* name) { m_playerName = name ? name : ""; }
    // The "Snapshot" picture of the HUD and the scoreboard.
    const char* GetSnapshot() const { return m_snapshot.CStr(); }
    void SetSnapshot(const char* path) { m_snapshot = path ? path : ""; }
    // The type file it was made from (its profile names it again).
    const char* GetActorFile() const { return m_actorFile.CStr(); }
    void SetActorFile(const char* path) { m_actorFile = path ? path : ""; }
    MessageQueue& GetMessageQueue() { return m_messages; }

    // ---- What the modes call (hooks of the multiplayer players) ----
    // Input, HUD and view objects off (paused) or on: a paused player's pad
    // reads as unplugged, its HUD hides and its own view shows no weapon.
    virtual void SetPaused(bool paused);
    bool IsPaused() const { return m_paused; }
    // Back to the start of a round where it stands: its reset, alive with
    // full health, out of sight no more, the match's arsenal, action state 2.
    virtual void ResetRound();
    // The held weapon in the player's own view (and the inventory's switch
    // of showing it).
    virtual void SetViewModelVisible(bool visible);
    bool IsViewModelVisible() const { return m_viewModelVisible; }
    // The first-person hands of a player held between rounds: off, its own
    // view shows no weapon whatever the view model says.
    virtual void SetHandsVisible(bool visible) { m_handsVisible = visible; }
    bool AreHandsVisible() const { return m_handsVisible; }
    // Its reset between rounds and at a match's end: maximum health 100,
    // its default maximum speed, damage factor 1.
    virtual void ResetMultiplayerState();
    // The end of a match: the standing collision parts back after water, the
    // weapon model (what others see of the held weapon) gone, the held weapon
    // to its exit state with its sounds stopped.
    virtual void StowForEndOfMatch();
    // "IsRaptor": a raptor's refused pickup shows no message and its HUD no crosshair.
    bool IsRaptor() const { return m_isRaptor; }
    void SetRaptor(bool raptor) { m_isRaptor = raptor; }
    // The shots fired from turrets whose effects ask to be counted; its
    // profile carries the count from match to match.
    int32_t GetShotsFired() const { return m_shotsFired; }
    void SetShotsFired(int32_t count) { m_shotsFired = count; }
    void CountShotFired() { ++m_shotsFired; }
    // The factor of the damage it deals (the predator's is 2).
    float GetDamageFactor() const { return m_damageFactor; }
    void SetDamageFactor(float factor) { m_damageFactor = factor; }
    // Its maximum run speed as its default times the factor (1: the default).
    void ScaleMaxSpeed(float factor);
    // The three view filters all multiplayer players share, taken off their
    // effects and deleted; the chameleon effect stays and forgets its level.
    // The end of a match and the end of the game (which may cut a match short).
    static void ReleaseSharedEffects();
    // The chameleon effect, kept from match to match, deleted when the game goes.
    static void DeleteSharedChameleon();
    // A profile of this player ("PlayerName", its type file, its name and
    // team), made for the next match of the mode.
    virtual PlayerProfile* CreatePlayerProfile();
    // Respawned at the spawn point the running mode chooses (the match's
    // first placement: the arsenal, the respawn state); without a mode or a
    // point it stays where it is (one log line).
    virtual void PlaceAtSpawnPoint();

    // ---- Views, weapon model, fire and the frame (DMPlayer.cpp, DMPlayerViews.cpp) ----
    // The weapon model files by weapon type (1-14); null outside.
    static const char* WeaponModelFile(int32_t weaponType);
    static constexpr const char* kRaptorBiteFile = "y:\\Data\\Actors\\EnemyWeapons\\RaptorBite\\RaptorBite.atr";
    static constexpr const char* kRaptorBiteEffect = "/Data/particle/ovel/Multiplayer/raptor_bite/raptor_bite.par";
    static constexpr const char* kTeamMarkerFiles[2] = {
        "/Data/Particle/ovel/Multiplayer/TEAM_IDENTIFY/COLOR_01.parx",
        "/Data/Particle/ovel/Multiplayer/TEAM_IDENTIFY/COLOR_02.parx",
    };
    static constexpr float kTeamMarkerHeight = 2.75f;
    static constexpr float kAlertSeconds = 5.0f;
    static constexpr int32_t kAlertTimerId = 8;
    static constexpr float kAlertRange = 30.0f;
    static constexpr float kEyeRise = 2.0f;
    static constexpr float kRespawnByFireWait = 2.0f;
    static constexpr int32_t kStateExplode = 140;
    static constexpr int32_t kStateDead = 150;
    static constexpr int32_t kStateRespawn = 151;
    static constexpr int32_t kStateEndClimb = 120;
    static constexpr int32_t kStateCompy = 141;
    // Option bits of the mode this player reads.
    static constexpr uint32_t kTeamMarkers = 0x100;

    void Update(float dt) override;
    void Draw() override;
    int32_t OnCollision(Actor* other, ContactRecord* contact, SweepState* state) override;
    bool OnParticleCollision(Particle* particle, ContactRecord* contact) override;
    void OnEnterVolume(Actor* volume) override;
    bool ReadProperty(PropertyReader& reader) override;
    // The level start.
    void Initialise() override;
    void Destroy() override;
    void OnCrouchPressed(float holdTime, float value) override;
    void OnFirePressed(float holdTime, float value) override;
    void OnFireHeld(float holdTime, float value) override;
    void OnFireReleased(float holdTime) override;
    void OnZoomPressed(float holdTime, float value) override;
    void OnSecondaryFirePressed(float holdTime, float value) override;
    void OnFlightGunHeld(float holdTime, float value) override;
    void OnFlightMissileHeld(float holdTime, float value) override;
    void OnNextWeapon(float holdTime, float value) override;
    void OnPreviousWeapon(float holdTime, float value) override;
    void OnClimbDownPressed(float holdTime, float value) override;
    void OnClimbDownHeld(float holdTime, float value) override;
    bool IsStandingStill() override;
    void OnWeaponChanged(int32_t oldType, int32_t newType) override;
    void BeginView(PlayerViewCamera* camera) override;
    void EndView(PlayerViewCamera* camera) override;
    // In last man standing a dead player plays on as a compy that takes its
    // pad and camera; false when no compy could be made (it stays dead).
    bool BecomeCompy(Level* where);
    // The match's switch of respawning by fire (on at first).
    void SetRespawnByFire(bool allowed) { m_respawnByFire = allowed ? 1 : 0; }
    // 5 at the cloak's start down to 1 at its end, halves rounded up.
    static int32_t CloakLevelAt(float elapsed, float duration);

    // An effect of this player's shots: hidden in its own view while it lives.
    void TrackEffect(Particle* particle);
    // The effect at the weapon model's "ShootPoint", facing along the view;
    // answers the weapon model (nothing spawned without the point).
    Actor* SpawnAtShootPoint(const char* effectFile);
    // The raptor's free camera, and the camera its view shows now.
    Actor* GetFreeCamera() const { return m_freeCamera.Get(); }
    Actor* GetActiveCamera() const;
    Actor* GetWeaponModel() const { return m_weaponModel.Get(); }
    Actor* GetMicrophone() const { return m_microphone.Get(); }
    // "COLOR_01" (0) and "COLOR_02" (1).
    Particle* GetTeamMarker(int32_t index) const { return m_teamMarkers[index].Get(); }
    int32_t GetTrackedEffectCount() const { return int32_t(m_trackedEffects.size()); }
    int32_t GetTrackedTrailCount() const { return int32_t(m_trackedTrails.size()); }
    bool IsAlerted() const { return m_alert != 0; }
    bool FiredThisFrame() const { return m_firedThisFrame != 0; }
    bool IsFirePressed() const { return m_firePressed != 0; }
    bool IsFireHeld() const { return m_fireHeld != 0; }
    const Countdown& GetAlertCountdown() const { return m_alertTimer; }
    // True while the rules are a multiplayer mode whose match runs.
    static bool IsMatchRunning();
    // "CompyCam" at (40, 40) of this player's view (the update of the
    // dead player's state while its compy plays).
    virtual void ShowCompyCamLabel();
    // The alert flag from the other players' view of this one's eye (every
    // fifth game frame, while the alert countdown is not running).
    void RunAlertTest();
    // The shared chameleon effect (null before the first view set-up).
    static ChameleonEffect* GetChameleonEffect() { return s_chameleon; }
    // The shared view filters: chameleon, water warp, radial blur.
    static ManagerFilter* GetSharedFilter(int32_t index) { return s_filters[index].get(); }

protected:
    // Step 11 of the level start: the camera on the per-view effects.
    void RegisterViewEffects();
    void UnregisterViewEffects();
    // The per-view visibility of the tracked effects and trails.
    void SetTrackedHidden(bool hidden);
    void SetAccessoriesVisible(bool visible);
    void CreateWeaponModel(int32_t weaponType, const char* handPoint);
    void RemoveWeaponModel();
    void ToggleRaptorCamera();
    // The shared chameleon effect while the registry still holds it.
    static ChameleonEffect* LiveChameleon();
    // The cloak's shimmer is on this player's body.
    bool IsCloakActive() const;
    void PlaceMessageQueue();
    void PlaceMicrophone();

    struct AlertListener : CountdownListener {
        explicit AlertListener(DMPlayer* player) : owner(player) {}
        void OnCountdownExpired(Countdown&) override { owner->m_alert = 0; }
        DMPlayer* owner;
    };
    AlertListener m_alertListener {this};
    // The player's announcements in the match's message font: the default
    // font at the queue's scale is a few pixels high in a split view.
    struct MessageStyle : MessageQueue::Listener {
        void OnMessageShown(Widget* widget) override;
    };
    MessageStyle m_messageStyle;
    ActorRef m_weaponModel;
    ActorRef m_microphone;
    ActorRef m_freeCamera;
    ActorRef m_activeCamera;  // null: the own camera
    ParticleRef m_teamMarkers[2];
    std::vector<ParticleRef> m_trackedEffects;
    std::vector<std::unique_ptr<SwooshRef>> m_trackedTrails;
    Countdown m_alertTimer;
    int32_t m_alert = 0;
    int32_t m_firedThisFrame = 0;
    int32_t m_firePressed = 0;
    int32_t m_fireHeld = 0;
    int32_t m_respawnByFire = 1;
    bool m_paused = false;
    bool m_viewModelVisible = true;
    bool m_handsVisible = true;
    // The particle view mark of this player's shots (0 when all four are
    // taken: then its shots are hidden and shown one by one around its view).
    uint32_t m_viewMark = 0;

    static ChameleonEffect* s_chameleon;
    static std::unique_ptr<ManagerFilter> s_filters[3];

private:
    Team* m_team = nullptr;  // the two teams live for the run
    float m_balance = kStartBalance;
    float m_damageFactor = 1.0f;
    int32_t m_shotsFired = 0;
    bool m_isRaptor = false;
    float m_defaultMaxRunSpeed = -1.0f; // remembered at the first scaling
    ScoreRecord* m_scoreRecord = nullptr;
    String m_playerName;
    String m_snapshot;
    String m_actorFile;
    MessageQueue m_messages;

    // ---- damage, death, respawn, power-ups and body states ----
public:
    // (DMPlayerDamage.cpp, DMPlayerPowerUps.cpp, DMPlayerBody.cpp)
    // Countdown ids (the tag of each countdown record).
    enum LifeTimer : int32_t {
        kHelmetTimer = 0,
        kRegenerationTimer = 3,
        kFlinchTimer = 4,
        kRespawnWaitTimer = 5,
        kCloakTimer = 6,
        kPoisonTimer = 9,
        kRageTimer = 10,
    };
    // Power-up level slots.
    enum PowerUp : int32_t {
        kJumpBootsLevel = 0,
        kCloakLevel = 1,
        kShieldLevel = 2,
        kEmpathyPlateLevel = 3,
        kDeathHelmetLevel = 4,
        kSpeedLevel = 5,
        kHealthLevel = 6,
        kPowerLevel = 7,
        kRegenerationLevel = 8,
        kPowerUpCount = 9,
    };
    // Body zones of a hit (the collision part it struck).
    enum Zone : int32_t { kHeadZone = 0, kChestZone = 1, kNoZone = 6 };
    // The multiplayer states beyond the player's own.
    enum BodyState : int32_t {
        kDeathState = 54,
        kExplodeState = 140,
        kCompyState = 141,
        kDamagedState = 145,
        kDeadState = 150,
        kRespawnState = 151,
        kCelebrateState = 152,
    };
    static constexpr float kRespawnDelay = 2.0f;

    // The zone of a collision part name (case-insensitive); 6 for anything else.
    static int32_t ZoneOfPart(const char* partName);

    // Damage and death.
    void TakeDamage(const DamageInfo& damage, bool notify) override;
    virtual void Die(DMPlayer* killer, int32_t zone, const DamageInfo& damage);
    // The corpse to use (reused when one lies turned off); null when none can be made.
    virtual Actor* CreateCorpse();
    // State "Dead": enter, update, exit.
    virtual void ShowDeathMessage();
    virtual void DeadUpdate(float dt);
    virtual void DeadExit();
    void DeathEnter();
    void DeathUpdate(float dt);
    void RespawnStateEnter();
    void RespawnStateExit();
    void EndRage();
    // Respawn at the place the match chooses; then RespawnAt.
    using GameActor::Respawn;
    virtual void Respawn(Level* level);
    virtual void RespawnAt(const Vec3& position, const Vec3& rotation, Level* level);
    void GiveArsenal();
    void ClearAllAmmo();
    // 0 for players that take no weapons.
    int32_t GiveWeapon(int32_t type, int32_t ammo);
    // On the ground below (10 down), 0.2 above the hit.
    void SnapToGround();

    // Power-ups and equipment.
    bool CanTake(Actor* item) override;
    void OnTookActor(Actor* item) override;
    // Stores level index (0-8; other indexes store nothing); at 0 or below its effect ends.
    virtual int32_t SetPowerUpLevel(int32_t index, int32_t value);
    // The same store by the name the modes use for the timed power-ups.
    int32_t SetPowerUpTime(int32_t index, int32_t seconds) { return SetPowerUpLevel(index, seconds); }
    virtual void RemoveDeathHelmet();
    virtual void SetCloaked(bool on);
    void OnJumpPressed(float holdTime, float value) override;
    void Reset() override;
    int32_t GetPowerUpLevel(int32_t index) const;

    // Body states. What the frame knows of the fire button and the alert.
    struct BodyInputs {
        bool firePressed = false;
        bool fireHeld = false;
        bool fired = false;  // this frame
        bool alert = false;
    };
    // The body state for this frame (the frame enters it when it differs).
    virtual int32_t ChooseAnimationState(const BodyInputs& inputs);
    const ModeTableRow* GetModeTable() override;
    const ModeTableChain* GetModeTableChain() override;
    // Climb refused while climbing, HangClimb becomes the monkey bars,
    // WaterSurfaceIdle refused while diving in; true when refused.
    bool SetMode(int32_t modeId, bool respectPriority) override;
    // False for a null name or a name no row has.
    bool SetModeByName(const char* name, bool respectPriority) override;
    bool SetMode0(int32_t modeId) override { return SetMode(modeId, false); }
    bool SetModeByName0(const char* name) override { return SetModeByName(name, false); }
    void OnAnimationEnd() override;
    // The three bone callbacks on a new visual (not for raptors).
    void InstallBoneCallbacks();
    static Matrix BoneCallback(const Matrix& parent, const Matrix& local, const Vec3& localTranslation,
        int32_t bone, int32_t user);
    const Matrix& HeadBoneTransform(const Matrix& in);
    const Matrix& TorsoBoneTransform(const Matrix& in);
    const Matrix& FlinchBoneTransform(const Matrix& in);
    const Matrix& PassBoneTransform(const Matrix& in) { return in; }
    // sin(2 pi t) over the flinch's elapsed time t.
    float FlinchWeight() const;
    bool IsFlinchEnabled() const { return m_flinchEnabled; }
    void MonkeyClimbUpdate(float dt);
    void LeftDamageEnter();
    void LeftDamageUpdate(float dt);
    void CelebrateEnter();
    void ThrowGuidedDeviceEnter();
    void GoUnderwater() override;
    void LeaveWater() override;
    int32_t TryStartClimb(ContactRecord* contact) override;
    void CreateBodySpheres() override;
    bool IsUnderCeiling() override;
    void ExitClimb() override;
    void EnterJump() override;
    void UpdateJump(float dt) override;
    // The flag word of the current state's row (0 without one).
    uint32_t CurrentStateFlags();

    // The 22 equipment sounds, in the order of their keys.
    enum EquipmentSound : int32_t {
        kShieldOnSound, kShieldOffSound, kShieldDamageSound, kShieldActiveSound,
        kDeathHelmOnSound, kDeathHelmOffSound, kDeathHelmActiveSound,
        kCloakingBeltOnSound, kCloakingBeltOffSound, kTauntSound, kCelebrateSound, kRespawnSound,
        kRegenerateSound, kPoisonDamageSound, kPoisonRecoverSound, kPoisonDeathSound, kJumpBootsSound,
        kEnterRageSound, kRageLoopSound, kRageEndSound, kSpeedOnSound, kSpeedOffSound,
        kEquipmentSoundCount,
    };
    static const char* const kEquipmentSoundKeys[kEquipmentSoundCount];
    // Sound keys of the equipment sounds: this base plus the sound.
    static constexpr int32_t kEquipmentSoundKeyBase = 64;

    // The 22 sound keys and "DeadPlayerActor", "GreenTeamMesh",
    // "YellowTeamMesh"; true when the key was taken.
    bool ReadLifeProperty(PropertyReader& reader);
    void PlayEquipmentSound(EquipmentSound sound);
    void StopEquipmentSound(EquipmentSound sound);
    const SoundRef& GetEquipmentSound(EquipmentSound sound) const { return m_equipmentSounds[sound]; }

    // While the cloak runs its level falls from 5 to 1 over its 30 s.
    void ShowCloakLevel();
    // SetModel: the player's, then the bone callbacks.
    void SetVisualAndBounds(AsyncResourceHandle* handle) override;
    // The countdowns of this block: advanced by the frame, expiry by id.
    void AdvanceLifeTimers(float dt);
    void OnLifeTimer(Countdown& countdown);
    void OnTimer(Countdown& countdown) { OnLifeTimer(countdown); }

    // Helpers of the life code.
    void BuildDeathPanel();
    void StartFlinch(Particle* particle);
    void OnPowerUpTimer(Countdown& countdown);
    void DropAccessories();
    void ReattachAccessories();
    bool HasWeaponModel() const { return GetWeaponModel() != nullptr; }
    void SetWeaponModelShown(bool shown);
    // The weapon model destroyed and forgotten.
    void DropWeaponModel();
    void RemoveCloakEntries();
    void SetStandingSpheres(bool standing);

    int32_t m_boneHookValue = 0;
    static const ModeTableRow s_bodyTable[];

    bool IsDeadFlagSet() const { return m_deadFlag != 0; }
    // Seconds since death (the respawn wait's elapsed time).
    float GetRespawnWait() const { return m_respawnWait.elapsed; }
    bool CanRespawnNow() const { return m_deadFlag && m_respawnWait.elapsed >= kRespawnDelay; }
    void SetDeathPanelVisible(bool visible) { m_deathPanelVisible = visible ? 1 : 0; }
    float GetShieldEnergy() const { return m_shieldEnergy; }
    void SetImplode(const Vec3& point) { m_implode = 1; m_implodePoint = point; }
    Actor* GetCorpse() const { return m_corpse.Get(); }
    bool IsRaging() const { return m_rage != 0; }
    int32_t GetKillStreak() const { return m_killStreak; }

    struct LifeTimerListener : CountdownListener {
        explicit LifeTimerListener(DMPlayer* player) : owner(player) {}
        void OnCountdownExpired(Countdown& countdown) override { owner->OnLifeTimer(countdown); }
        DMPlayer* owner;
    };
    LifeTimerListener m_lifeTimerListener {this};
    int32_t m_deadFlag = 0;
    int32_t m_killStreak = 0;
    Countdown m_rageTimer {0.0f, &m_lifeTimerListener, 0, 30.0f, 0, kRageTimer};
    int32_t m_rage = 0;
    int32_t m_deathPanelVisible = 1;
    ActorRef m_deathPanel;
    ActorRef m_deathTrigger;
    ActorRef m_deathText2;
    ActorRef m_deathText3;
    ActorRef m_corpse;
    String m_corpseActorType;   // "DeadPlayerActor"
    String m_greenTeamMesh;     // "GreenTeamMesh"
    String m_yellowTeamMesh;    // "YellowTeamMesh"
    SoundRef m_equipmentSounds[kEquipmentSoundCount];
    Matrix m_boneMatrix;
    int32_t m_jumpBoost = 0;
    Countdown m_helmetTimer {0.0f, &m_lifeTimerListener, 0, 5.0f, 0, kHelmetTimer};
    int32_t m_deathHelmet = 0;
    Countdown m_regenerationTimer {0.0f, &m_lifeTimerListener, 0, 1.0f, 0, kRegenerationTimer};
    float m_regenerationPerTick = 0.0f;
    float m_shieldEnergy = 0.0f;
    int32_t m_empathyPlate = 0;
    ActorRef m_poisoner;
    String m_deathTexts[3];
    Countdown m_flinchTimer {0.0f, &m_lifeTimerListener, 0, 0.5f, 0, kFlinchTimer};
    Quaternion m_flinchRotation;
    bool m_flinchEnabled = false;
    Countdown m_respawnWait {0.0f, &m_lifeTimerListener, 0, 25.0f, 0, kRespawnWaitTimer};
    float m_blinkTimer = 0.0f;
    int32_t m_powerUpLevels[kPowerUpCount] = {};
    Countdown m_cloakTimer {0.0f, &m_lifeTimerListener, 0, 30.0f, 0, kCloakTimer};
    int32_t m_cloakEntries[3] = {-1, -1, -1};  // body, held weapon, weapon model
    Countdown m_weaponPickupCooldown {0.0f, nullptr, 0, 5.0f, 0, -1};
    Countdown m_poisonTimer {0.0f, &m_lifeTimerListener, 0, 1.0f, 0, kPoisonTimer};
    float m_poisonAccumulator = 0.0f;
    int32_t m_implode = 0;
    Vec3 m_implodePoint {0.0f, 0.0f, 0.0f};
    Vec3 m_ladderExitTarget {0.0f, 0.0f, 0.0f};
    int32_t m_ladderExitPending = 0;
    float m_ladderExitTimer = 0.0f;
    // State 146's start point and timer.
    Vec3 m_leftDamageStart {0.0f, 0.0f, 0.0f};
    float m_leftDamageTimer = 0.0f;
};

inline DMPlayer* AsDMPlayer(Actor* actor)
{
    return KindCast<DMPlayer>(actor);
}

// The first multiplayer player of the level, and the next after player
// (not null); a null level matches any.
DMPlayer* FindMPPlayerInLevel(Level* level);
DMPlayer* FindNextMPPlayerInLevel(DMPlayer* player, Level* level);
// The effect tracked by the views of every multiplayer player of the level
// but one (which may be null or no multiplayer player).
void TrackEffectForOtherPlayers(Particle* effect, Level* level, const Actor* except);

float DistanceSquared(const Vec3& a, const Vec3& b);
