#pragma once
// The multiplayer player. Declared here with its class record, the walk over
// the multiplayer players, and what the multiplayer modes read and call: its
// team, balance (the rating that scales damage between players), score
// record, name, icon, message queue and the switches a mode flips. The
// multiplayer players fill in the behaviour behind the hooks; until then
// they do nothing.
#include <cstdint>

#include <memory>
#include <vector>

#include "Engine/Core/Text/String.h"
#include "Game/Actors/Player/Player.h"
#include "Game/Shell/Countdown.h"
#include "Game/Shell/CountdownListener.h"
#include "Shared/Particle/Runtime/ParticleRef.h"
#include "Shared/World/Core/Services/SwooshRef.h"
#include "Shared/World/Core/Actor/ActorRef.h"
#include "Game/Shell/Screen/MessageQueue.h"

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
    // The power-up effects cleared.
    virtual void RemoveDeathHelmet() {}
    // Seconds of the power-up entry; at 0 or below its effects are cleared.
    virtual void SetPowerUpLevel(int32_t, float) {}
    virtual void SetCloaked(bool) {}
    // "IsRaptor": a raptor's refused pickup shows no message and its HUD no crosshair.
    bool IsRaptor() const { return m_isRaptor; }
    void SetRaptor(bool raptor) { m_isRaptor = raptor; }
    // The factor of the damage it deals (the predator's is 2).
    float GetDamageFactor() const { return m_damageFactor; }
    void SetDamageFactor(float factor) { m_damageFactor = factor; }
    // Its maximum run speed as its default times the factor (1: the default).
    void ScaleMaxSpeed(float factor);
    // The three view filters all multiplayer players share, taken off their
    // effects and deleted; the chameleon effect stays.
    static void ReleaseSharedEffects();
    // A profile of this player ("PlayerName", its type file, its name and
    // team), made for the next match of the mode.
    virtual PlayerProfile* CreatePlayerProfile();
    // Placed at the spawn point the running mode chooses; without a mode or
    // a point it stays where it is (one log line).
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
    // The alert flag from the other players' view of this one's eye (every
    // fifth game frame, while the alert countdown is not running).
    void RunAlertTest();
    // The shared chameleon effect (null before the first view set-up).
    static ChameleonEffect* GetChameleonEffect() { return s_chameleon; }
    // The shared view filters: chameleon, water warp, radial blur.
    static ManagerFilter* GetSharedFilter(int32_t index) { return s_filters[index]; }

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

    struct AlertListener : CountdownListener {
        explicit AlertListener(DMPlayer* player) : owner(player) {}
        void OnCountdownExpired(Countdown&) override { owner->m_alert = 0; }
        DMPlayer* owner;
    };
    AlertListener m_alertListener {this};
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

    static ChameleonEffect* s_chameleon;
    static ManagerFilter* s_filters[3];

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
};

inline DMPlayer* AsDMPlayer(Actor* actor)
{
    return KindCast<DMPlayer>(actor);
}

// The first multiplayer player of the level, and the next after player
// (not null); a null level matches any.
DMPlayer* FindMPPlayerInLevel(Level* level);
DMPlayer* FindNextMPPlayerInLevel(DMPlayer* player, Level* level);

float DistanceSquared(const Vec3& a, const Vec3& b);
