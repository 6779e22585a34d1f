#pragma once
// The held weapon: an actor that belongs to one player, made and removed by
// the player's weapon inventory from its type's actor file. It hangs in
// front of the owner's view, bends its shots toward an auto-aim target,
// holsters, ends a weapon switch and spends ammunition through the
// inventory. The weapon classes give the state tables (a state is a named
// animation of the type), the reactions to the buttons and the shots.
#include <cstdint>

#include "Engine/Core/Math/Vec3.h"
#include "Shared/World/Core/Actor/Actor.h"

class Player;
class WeaponTypeRecord;

class Weapon : public Actor {
public:
    static const ClassInfo s_classInfo;
    // Held weapons update after every actor of lower order (their owner).
    static constexpr int8_t kUpdateOrder = 127;
    // The single player's layer of the weapon in view.
    static constexpr int8_t kDrawLayer = 112;
    static constexpr int32_t kShotNameCapacity = 32;

    Weapon(const char* name, const char* typeKey, const char* meshFile);
    ~Weapon() override;

    // ---- The actor's operations ----
    const ClassInfo* GetClassInfo() const override;
    // Placed in the owner's view; nothing without a living owner or in a cinema.
    void Update(float dt) override;
    // Nothing while not ready; else the auto-aim first.
    void Draw() override;
    // The auto-aim bend of a shot (AdjustAim).
    void OnParticleSpawned(Particle* particle, const char* name) override;
    // The weapon's own keys (none), the type record's while it is not
    // loaded, then the actor's.
    bool ReadProperty(PropertyReader& reader) override;
    // OnPropertiesRead.
    void Initialise() override;
    const ModeTableRow* GetModeTable() override;
    const ModeTableChain* GetModeTableChain() override;
    // The owner.
    Actor* GetRootParent() override;

    // ---- The weapon's own operations, in their order ----
    virtual int32_t GetStateIdCount();
    // Whether the HUD shows its crosshair with this weapon.
    virtual bool ShowsCrosshair();
    virtual void SpecialPress();    // every frame the mode button is held
    virtual void CycleMode();       // the mode button went down
    virtual void SpecialRelease();  // the mode button came up
    virtual void Special2Press();   // every frame the zoom button is held
    virtual void Zoom();            // the zoom button went down
    virtual void Special2Release(); // the zoom button came up
    virtual void Fire();            // the fire button went down
    virtual void FireRelease();     // the fire button came up
    virtual void AltFire();         // every frame the fire button is held
    virtual void FireArrow();       // a shot from the weapon's own states
    virtual void GoExit() = 0;
    virtual void GoEnter() = 0;
    virtual void GoIdle() = 0;
    // Ready, and the owner's inventory allows a shot of this type and mode.
    virtual bool CanFire();
    // The class's own slot (the war club's relaxed idle).
    virtual void ClassOperation();

    // ---- Called by the inventory, the player and the weapon classes ----
    void InitWeaponFields();
    // Only when ready and not already holstering: Exit, then Idle unready.
    void Holster();
    // Back to Enter and ready, unless ready and not holstering.
    void Unholster();
    void SetReady(int32_t ready) { m_ready = ready; }
    int32_t IsReady() const { return m_ready; }
    // The end of an exit animation: after a holster the weapon idles
    // unready; else it was a switch: the weapon goes and the inventory
    // makes the next one.
    void OnExitDone();
    // n = -1: the current mode's cost per shot.
    void UseAmmo(int32_t n);
    void SetOwner(Player* owner) { m_owner = owner; }
    Player* GetOwner() const { return m_owner; }
    int32_t GetType() const { return m_type; }
    int32_t GetMode() const { return m_mode; }
    bool HasMode(int32_t mode);
    // The mode (low byte), enabled in the owner's inventory.
    using Actor::SetMode;
    void SetMode(int32_t mode);
    // The HUD's crosshair centred, and the aim correction toward the
    // nearest auto-aim target in the owner's cone that a ray reaches.
    void UpdateAutoAim();
    // A shot of the weapon's shot name turned by the aim correction.
    void AdjustAim(Particle* particle, const char* name);
    void OnPropertiesRead();
    const char* GetShotName() const { return m_shotName; }
    void SetShotName(const char* name);
    Actor* GetAimTarget() const { return m_aimTarget; }
    // The muzzle hot point's place, else the weapon's own origin.
    Vec3 MuzzlePoint();

    // ---- Fields, in their order ----
    Player* m_owner = nullptr;
    Vec3 m_offset {0.0f, 0.5f, 0.0f};
    float m_lastDt = 0.0f;
    int32_t m_type = 0; // the weapon type (1 war club ... 14 crossbow; 0 none)
    int32_t m_mode = 0; // 0 to 2: the upgrade level and the ammunition slot
    int32_t m_ready = 1;
    int32_t m_holstering = 0;
    WeaponTypeRecord* m_typeRecord = nullptr;
    Vec3 m_aimCorrection {0.0f, 0.0f, 0.0f}; // pitch, yaw, roll (radians)
    Actor* m_aimTarget = nullptr;
    char m_shotName[kShotNameCapacity] = "Undefined";
    float m_aimPitchScale = 1.0f;
    float m_aimScale = 1.0f;
    int32_t m_aimRollFromPitch = 0;
    int32_t m_autoAim = 0;
    int32_t m_muzzleHotPoint = -1;
    Actor* m_lockTarget = nullptr;

    // The current action state's id (0 for none).
    int32_t GetStateId() const;
    // The state entered (its animation played); the same state keeps going.
    void EnterState(int32_t id);
    void EnterStateByName(const char* name);
    // The current state's animation played again.
    void RestartState();
    // Seconds in the current state.
    float GetTimeInState() const;
    // Lowered: a cinema runs, the owner's head is under water or the front
    // end keeps the pads (FrontEnd.hst item 6 is 3).
    bool IsLowered() const;

protected:
    // Draw's suspension: true on the frames the lowered state starts and ends.
    bool SuspensionChanged();
    int32_t m_suspended = 0;

    // The class's type: its fields reset, and written into its type
    // record while the records are not loaded.
    void SetWeaponType(int32_t type);
    // An effect of a multiplayer owner's weapon handed to the views of every
    // other multiplayer player of the level.
    void ShareWithOtherPlayers(Particle* effect);
    // A multiplayer owner's effect at the shoot point of the weapon model
    // the others see in its hand.
    void FlashAtOwnersShootPoint(const char* effect);
    // Whether the game plays multiplayer.
    static bool IsMultiplayerGame();
    // Options.hst item 1 (on without the file or the game).
    static bool IsAutoAimOptionOn();
    // The owner's HUD shows the crosshair, centred: the draw of a weapon
    // that has one.
    void AllowCentredCrosshair();
    // True when the reader is at the key; its text, when it reads, is
    // parsed into the sound.
    static bool ReadSoundKey(PropertyReader& reader, const char* key, SoundRef& sound);

    static const ModeTableRow s_modeTable[];
    static const ModeTableChain s_modeChain;
};

inline Weapon* AsWeapon(Actor* actor)
{
    return KindCast<Weapon>(actor);
}
