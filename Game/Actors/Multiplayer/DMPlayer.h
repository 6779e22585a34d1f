#pragma once
// The multiplayer player. Declared here with its class record, the walk over
// the multiplayer players, and what the multiplayer modes read and call: its
// team, balance (the rating that scales damage between players), score
// record, name, icon, message queue and the switches a mode flips. The
// multiplayer players fill in the behaviour behind the hooks; until then
// they do nothing.
#include <cstdint>

#include "Engine/Core/Text/String.h"
#include "Game/Actors/Player/Player.h"
#include "Engine/Core/Math/Matrix.h"
#include "Engine/Core/Math/Quaternion.h"
#include "Game/Shell/Countdown.h"
#include "Game/Shell/CountdownListener.h"
#include "Game/Shell/Screen/MessageQueue.h"

class ChameleonEffect;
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
    virtual void SetTeam(Team* team) { m_team = team; }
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
    // Input, HUD and view objects off (paused) or on.
    virtual void SetPaused(bool) {}
    // Back to the start of a round (action state 2).
    virtual void ResetRound() {}
    virtual void SetViewModelVisible(bool) {}
    // The first-person hands of a player held between rounds.
    virtual void SetHandsVisible(bool) {}
    // Its reset between rounds and at a match's end: maximum health 100,
    // its default maximum speed, damage factor 1.
    virtual void ResetMultiplayerState();
    // The end of a match: collision parts of a special state back, the held
    // weapon's effect object gone, the weapon to its exit state, its sounds
    // stopped and hidden.
    virtual void StowForEndOfMatch() {}
    // "IsRaptor": a raptor's refused pickup shows no message and its HUD no crosshair.
    bool IsRaptor() const { return m_isRaptor; }
    void SetRaptor(bool raptor) { m_isRaptor = raptor; }
    // The factor of the damage it deals (the predator's is 2).
    float GetDamageFactor() const { return m_damageFactor; }
    void SetDamageFactor(float factor) { m_damageFactor = factor; }
    // Its maximum run speed as its default times the factor (1: the default).
    void ScaleMaxSpeed(float factor);
    // The render objects that all multiplayer players share, deleted.
    static void ReleaseSharedEffects() {}
    // A profile of this player ("PlayerName", its type file, its name and
    // team), made for the next match of the mode.
    virtual PlayerProfile* CreatePlayerProfile();
    // Placed at the spawn point the running mode chooses; without a mode or
    // a point it stays where it is (one log line).
    virtual void PlaceAtSpawnPoint();

private:
    Team* m_team = nullptr;  // the two teams live for the run
    float m_balance = kStartBalance;
    float m_damageFactor = 1.0f;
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
    // The shared cloak effect (made at level start; null without one).
    static void SetCloakEffect(ChameleonEffect* effect) { s_cloakEffect = effect; }
    static ChameleonEffect* GetCloakEffect() { return s_cloakEffect; }
    static ChameleonEffect* s_cloakEffect;
    // The 22 sound keys and "DeadPlayerActor", "GreenTeamMesh",
    // "YellowTeamMesh"; true when the key was taken.
    bool ReadLifeProperty(PropertyReader& reader);
    void PlayEquipmentSound(EquipmentSound sound);
    void StopEquipmentSound(EquipmentSound sound);
    const SoundRef& GetEquipmentSound(EquipmentSound sound) const { return m_equipmentSounds[sound]; }

    // The countdowns of this block: advanced by the frame, expiry by id.
    void AdvanceLifeTimers(float dt);
    void OnLifeTimer(Countdown& countdown);

    // Helpers of the life code.
    void BuildDeathPanel();
    void StartFlinch(Particle* particle);
    void OnPowerUpTimer(Countdown& countdown);
    void DropAccessories();
    void ReattachAccessories();
    // The weapon model the others see (null without one).
    Actor* GetWeaponModelActor();
    bool HasWeaponModel() { return GetWeaponModelActor() != nullptr; }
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
