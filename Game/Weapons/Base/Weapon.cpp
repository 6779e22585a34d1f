/*
 * Places a player's held weapon in front of the camera each frame, bends its shots toward an
 * auto-aim target and runs the holster and switch steps. Update builds the world matrix from the
 * owner's camera; Draw refreshes the aim target and correction, and a particle spawned later under
 * the shot name is rotated by that correction. Ammunition, modes and the making of the next weapon
 * are left to the owner's WeaponInventory. OnPropertiesRead resets the shot name, the aim scales
 * and the auto-aim flag, so a class has to set its own values after it has run.
 */
#include "Game/Weapons/Base/Weapon.h"

#include <cmath>
#include <cstring>

#include "App/Sound/SoundRef.h"
#include "Engine/Core/Data/PropertyReader.h"
#include "Engine/Core/Math/FloatMath.h"
#include "Engine/Core/Math/Matrix.h"
#include "Engine/Core/Text/TextCompare.h"
#include "Game/Actors/Base/GameActorList.h"
#include "Game/Actors/Multiplayer/DMPlayer.h"
#include "Game/Actors/Player/Player.h"
#include "Game/Actors/Player/PlayerGame.h"
#include "Shared/World/Core/Actor/ActorModeState.h"
#include "Game/AI/Enemy/EnemyAI.h"
#include "Game/Shell/Hud/Hud.h"
#include "Game/Shell/KavanGame.h"
#include "Game/Shell/Rules/GameRules.h"
#include "Game/Weapons/Base/BearingCone.h"
#include "Game/Weapons/Base/WeaponInventory.h"
#include "Game/Weapons/Types/WeaponTypeRecord.h"
#include "Shared/System/CameraView.h"
#include "Shared/World/Core/ActorTypes/ActorType.h"
#include "Shared/World/Simulation/Collision/ContactRecord.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/Particle/Runtime/Particle.h"

namespace {

constexpr float kDegreesToRadians = 0.017453292f;
constexpr float kRadiansToDegrees = 57.295776f;
// Players, the root and the enemies: what the auto-aim ray may meet.
constexpr uint32_t kAimRayMask = 0x4000002bu;

} // namespace

const ClassInfo Weapon::s_classInfo = {&Actor::s_classInfo};
const ModeTableRow Weapon::s_modeTable[] = {{0, nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr}};
const ModeTableChain Weapon::s_modeChain = {Weapon::s_modeTable, nullptr};

Weapon::Weapon(const char* name, const char* typeKey, const char* meshFile)
    : Actor(name, typeKey, meshFile)
{
    InitWeaponFields();
}

Weapon::~Weapon() = default;

const ClassInfo* Weapon::GetClassInfo() const
{
    return &s_classInfo;
}

bool Weapon::IsMultiplayerGame()
{
    KavanGame* game = KavanGame::Get();
    return game && game->GetRules() && game->GetRules()->IsMultiplayer();
}

bool Weapon::IsAutoAimOptionOn()
{
    KavanGame* game = KavanGame::Get();
    return !game || game->IsOption1On();
}

void Weapon::ShareWithOtherPlayers(Particle* effect)
{
    if (effect && m_owner && m_owner->IsMultiplayer())
        TrackEffectForOtherPlayers(effect, level, m_owner);
}

bool Weapon::ReadSoundKey(PropertyReader& reader, const char* key, SoundRef& sound)
{
    if (!reader.IsKey(key))
        return false;
    String text;
    // A text that can't be read leaves the sound as it was, yet the method still returns true: the
    // key was this one, so the caller need not try it elsewhere.
    if (reader.GetString(text))
        sound.Parse(text.CStr());
    return true;
}

void Weapon::AllowCentredCrosshair()
{
    if (Hud* hud = m_owner ? m_owner->GetHud() : nullptr) {
        hud->SetDisplayMask(hud->GetDisplayMask() | Hud::kCrosshairAllowed);
        hud->SetCrosshairPosition(0.5f, 0.5f);
    }
}

void Weapon::FlashAtOwnersShootPoint(const char* effect)
{
    if (m_owner && m_owner->IsMultiplayer())
        if (DMPlayer* shooter = AsDMPlayer(m_owner))
            shooter->SpawnAtShootPoint(effect);
}

void Weapon::SetWeaponType(int32_t type)
{
    m_type = type;
    InitWeaponFields();
    // While the records are not loaded, ReadProperty writes this weapon's keys into the record, so
    // the record is given its type first.
    if (!WeaponTypeRecord::AreRecordsLoaded())
        WeaponTypeRecord::Get(type).weapon = type;
}

void Weapon::InitWeaponFields()
{
    m_offset = Vec3 {0.0f, 0.5f, 0.0f};
    SetVisible(true);
    SetCollidable(false);
    m_ready = 1;
    m_holstering = 0;
    m_mode = 0;
    m_lockTarget = nullptr;
    if (!IsMultiplayerGame())
        drawLayer = kDrawLayer;
}

// ---- The frame ----

void Weapon::Update(float dt)
{
    // This return comes before Actor::Update too, so the weapon keeps the matrix of its last full
    // update.
    if (!m_owner || m_owner->GetHealth() <= 0.0f || (KavanGame::Get() && KavanGame::Get()->cinemaRunning))
        return;
    m_lastDt = dt;
    // The animator gives this engine no offset of its own: the model's
    // animation moves it within its frame.
    const Vec3 animationOffset {0.0f, 0.0f, 0.0f};
    Actor::Update(dt);
    SetPosition(m_offset);

    Matrix view;
    view.SetIdentity();
    // Without a camera the matrix stays identity, and the weapon is placed around the world's
    // origin.
    if (CameraView* cameraView = m_owner->GetView())
        cameraView->GetCameraToWorld(&view);
    // The eye is saved before the rotation work, because the translation row is written again
    // below as the eye plus the turned offset.
    const Vec3 eye {view.m[3][0], view.m[3][1], view.m[3][2]};
    view.PostRotateY(kPi);
    Vec3 angles;
    // The rotation goes through Euler angles so that the pitch alone can change sign; yaw and roll
    // stay as the half turn left them.
    view.ToEulerAngles(angles);
    angles.x = -angles.x;
    view.SetRotationXYZ(angles);

    const Vec3 weaponOffset = m_owner->GetWeaponOffset();
    // An eighth of the owner's offset, with the height reversed: (0.8, 0.8, 0) becomes (0.1, -0.1,
    // 0) before the view rotation is applied to it.
    Vec3 offset {animationOffset.x + weaponOffset.x * 0.125f, animationOffset.y + weaponOffset.y * -0.125f,
        animationOffset.z + weaponOffset.z * 0.125f};
    m_owner->GetViewRotation(offset, true, true, true);
    view.m[3][0] = eye.x + offset.x;
    view.m[3][1] = eye.y + offset.y;
    view.m[3][2] = eye.z + offset.z;
    view.PreScale(scale);

    // The matrix comes from the camera, not from position and rotation. Position is set to agree
    // with it, and the dirty flag is cleared last so that the matrix counts as current.
    position = Vec3 {view.m[3][0], view.m[3][1], view.m[3][2]};
    StoreWorldTransform(view, nullptr);
    transformDirty = 0;
}

void Weapon::Draw()
{
    if (!m_ready)
        return;
    UpdateAutoAim();
    Actor::Draw();
}

void Weapon::OnParticleSpawned(Particle* particle, const char* name)
{
    AdjustAim(particle, name);
}

// ---- Auto-aim ----

namespace {

// Where a candidate is aimed at: its "FireBone" (the type's hot point
// index, or -1), else its position (a multiplayer player's eye).
Vec3 AimPoint(GameActor* candidate, int32_t bone, bool multiplayer)
{
    if (bone >= 0) {
        Matrix m;
        m.SetIdentity();
        candidate->GetHotPointMatrix(bone, m);
        return Vec3 {m.m[3][0], m.m[3][1], m.m[3][2]};
    }
    Vec3 point = candidate->position;
    if (multiplayer)
        if (Player* player = ToPlayer(candidate))
            point.y += player->GetEyeHeight();
    return point;
}

Vec3 AimPoint(GameActor* candidate, bool multiplayer)
{
    // Searches the type by name on each call; the scan in UpdateAutoAim keeps the index between
    // candidates of one type instead.
    const int32_t bone = candidate->GetType() ? candidate->GetType()->FindHotPoint("FireBone") : -1;
    return AimPoint(candidate, bone, multiplayer);
}

} // namespace

// Scans for the nearest candidate inside the owner's cone, then casts one ray at it. Only that
// candidate gets the ray: if the ray refuses it there is no target this frame, even when a farther
// candidate stands in the clear.
void Weapon::UpdateAutoAim()
{
    Hud* hud = m_owner ? m_owner->GetHud() : nullptr;
    // The old target is not cleared on this path. AdjustAim tests the same two conditions, so it
    // bends no shot while either is off.
    if (!m_autoAim || !IsAutoAimOptionOn()) {
        if (hud) {
            hud->SetCrosshairPosition(0.5f, 0.5f);
            hud->SetDisplayMask(hud->GetDisplayMask() | Hud::kCrosshairAllowed);
        }
        return;
    }
    // Cleared before anything else can return, so from here on the target is either found in this
    // call or null.
    m_aimTarget = nullptr;
    if (!m_owner || !level) {
        if (hud)
            hud->SetCrosshairPosition(0.5f, 0.5f);
        return;
    }
    const bool multiplayer = IsMultiplayerGame();
    Vec3 ownerAngles;
    m_owner->GetRotationEuler(ownerAngles);
    const float yawReference = ownerAngles.y;
    // The second of the owner's aim angles (degrees).
    const float pitchReference = m_owner->GetAimAngles().y * kDegreesToRadians;
    const float cone = m_owner->Properties().easyAimRadius;

    const BearingCone bearing(yawReference, cone);
    // The muzzle is worked out at most once a call, and only when a candidate has passed the cheap
    // tests.
    bool haveMuzzle = false;
    Vec3 muzzle;
    const ActorType* lastType = nullptr;
    int32_t lastBone = -1;
    // Also the range limit: a candidate 1000 units away or farther is never picked.
    float best = 1000.0f;
    for (GameActor* candidate : GameActorsInListOrder()) {
        // The kind first: most game actors are of no aimed-at kind.
        const uint32_t kind = candidate->GetCategory();
        if (!(kind & (Actor::kCategoryPlayer | 0x20u)) || candidate->GetLevel() != level)
            continue;
        // The owner is itself a game actor of the player kind, so it has to be left out by name.
        if (candidate == m_owner || !candidate->IsAlive() || !candidate->health || candidate->GetHealth() <= 0.0f)
            continue;
        if (kind & 0x20u) {
            const int32_t ai = candidate->GetKavanAIType();
            if (ai != 1 && ai != 4 && ai != 5)
                continue;
        }
        // From the aim point back to the muzzle: the owner faces -z, so a
        // candidate straight ahead has the owner's yaw as its bearing.
        if (!haveMuzzle) {
            muzzle = MuzzlePoint();
            haveMuzzle = true;
        }
        // Neighbours in the list that share a type share one name search. A null type matches the
        // starting null, so the bone stays -1 and the candidate's position is used.
        if (candidate->GetType() != lastType) {
            lastType = candidate->GetType();
            lastBone = lastType ? lastType->FindHotPoint("FireBone") : -1;
        }
        const Vec3 aim = AimPoint(candidate, lastBone, multiplayer);
        const Vec3 d {muzzle.x - aim.x, muzzle.y - aim.y, muzzle.z - aim.z};
        // Only a nearer candidate can win; the angles cost more than this.
        const float distance = d.Length();
        // Written as "not nearer" so that a distance that is not a number is refused as well.
        if (!(distance < best) || bearing.SurelyOutside(d))
            continue;
        const float yaw = ATan2(d.x, d.z);
        const float pitch = d.Pitch();
        // The larger of the two errors counts, so the cone is square in yaw and pitch. With a
        // radius of 5 degrees, 4 off in yaw and 4 off in pitch gives 4 and passes; 6 off in yaw
        // alone fails.
        const float error = std::fmax(std::fabs(AngleDifference(yaw, yawReference)),
                                std::fabs(AngleDifference(pitch, pitchReference)))
            * kRadiansToDegrees;
        if (error < cone) {
            best = distance;
            // Pitch goes in x and yaw in y. The roll starts at zero and is filled in by AdjustAim
            // when m_aimRollFromPitch is set.
            m_aimCorrection = Vec3 {pitchReference - pitch, yawReference - yaw, 0.0f};
            m_aimTarget = candidate;
        }
    }

    // The cast holds because the target was cleared above and has since been set only from a
    // GameActor.
    if (GameActor* target = static_cast<GameActor*>(m_aimTarget)) {
        const Vec3 aim = AimPoint(target, multiplayer);
        const Vec3 start = MuzzlePoint();
        // A tenth longer than the gap, so the ray passes the aim point instead of ending on it: a
        // target 20 units away gets a ray of 22.
        const Vec3 ray {(aim.x - start.x) * 1.1f, (aim.y - start.y) * 1.1f, (aim.z - start.z) * 1.1f};
        ContactRecord contact;
        bool keep = false;
        // The ray keeps the target when it meets any enemy (a player in
        // multiplayer) first, not only the target itself.
        if (level->CastRay(&contact, m_owner, kAimRayMask, start, ray, 0.0f) && contact.m_other)
            keep = multiplayer ? ToPlayer(contact.m_other) != nullptr : KindCast<EnemyAI>(contact.m_other) != nullptr;
        if (!keep)
            m_aimTarget = nullptr;
    }
    if (hud)
        hud->SetCrosshairPosition(0.5f, 0.5f);
}

Vec3 Weapon::MuzzlePoint()
{
    Matrix muzzle;
    muzzle.SetIdentity();
    if (m_muzzleHotPoint >= 0 && GetHotPointMatrix(m_muzzleHotPoint, muzzle))
        return Vec3 {muzzle.m[3][0], muzzle.m[3][1], muzzle.m[3][2]};
    const Matrix& world = GetWorldMatrix();
    return Vec3 {world.m[3][0], world.m[3][1], world.m[3][2]};
}

void Weapon::AdjustAim(Particle* particle, const char* name)
{
    // Only the particle named as the shot is turned; other effects the weapon spawns, such as a
    // flash under another name, keep their direction.
    if (!IsAutoAimOptionOn() || !m_autoAim || !m_aimTarget || !name || CompareNoCase(name, m_shotName) != 0)
        return;
    // The roll is copied before the pitch is scaled, so it takes the full value. A pitch of 0.1
    // with a pitch scale of 0.5 and an aim scale of 1 turns the shot by 0.05 in pitch and 0.1 in
    // roll.
    if (m_aimRollFromPitch)
        m_aimCorrection.z = m_aimCorrection.x;
    m_aimCorrection.x *= m_aimPitchScale;
    if (!particle)
        return;
    particle->m_velocity.RotateXYZ(
        Vec3 {m_aimScale * m_aimCorrection.x, m_aimScale * m_aimCorrection.y, m_aimScale * m_aimCorrection.z});
}

// ---- Properties and set-up ----

bool Weapon::ReadProperty(PropertyReader& reader)
{
    // Before the records are loaded the type's record gets the first look at each key; one it does
    // not take goes on to the actor.
    if (!WeaponTypeRecord::AreRecordsLoaded() && WeaponTypeRecord::Get(m_type).ReadProperty(reader))
        return true;
    return Actor::ReadProperty(reader);
}

void Weapon::Initialise()
{
    OnPropertiesRead();
}

void Weapon::OnPropertiesRead()
{
    m_lockTarget = nullptr;
    if (!IsMultiplayerGame())
        drawLayer = kDrawLayer;
    Actor::Initialise();
    // GoEnter runs before the type record is looked up and before the aim fields are reset, so a
    // class's GoEnter can't count on m_typeRecord, and aim values it sets are overwritten below.
    GoEnter();
    m_typeRecord = &WeaponTypeRecord::Get(m_type);
    // SetMode keeps any low byte, so a mode past 2 is possible here and reads the first section.
    const int32_t mode = m_mode >= 0 && m_mode < 3 ? m_mode : 0;
    const WeaponTypeSection& section = m_typeRecord->sections[mode];
    m_offset = Vec3 {section.positionX, section.positionY, section.positionZ};
    // A record never filled (scale 0) keeps the model's size.
    if (section.scale > 0.0f)
        SetScale(section.scale, section.scale, section.scale);
    updateOrder = kUpdateOrder;
    SetShotName("Undefined");
    m_aimPitchScale = 1.0f;
    m_aimScale = 1.0f;
    m_aimRollFromPitch = 0;
    m_autoAim = 0;
    m_muzzleHotPoint = -1;
}

void Weapon::SetShotName(const char* name)
{
    // strncpy adds no terminator when the name fills the buffer, hence the explicit one. A name of
    // more than 31 characters is cut, and would then no longer match the particle's full name in
    // AdjustAim.
    std::strncpy(m_shotName, name ? name : "", kShotNameCapacity - 1);
    m_shotName[kShotNameCapacity - 1] = '\0';
}

const ModeTableRow* Weapon::GetModeTable()
{
    return s_modeTable;
}

const ModeTableChain* Weapon::GetModeTableChain()
{
    return &s_modeChain;
}

Actor* Weapon::GetRootParent()
{
    return m_owner;
}

// ---- The weapon's operations ----

int32_t Weapon::GetStateIdCount()
{
    return 0;
}

bool Weapon::ShowsCrosshair()
{
    return true;
}

// The button operations do nothing by default, so a class overrides just those it answers to.
void Weapon::SpecialPress() { }
void Weapon::CycleMode() { }
void Weapon::SpecialRelease() { }
void Weapon::Special2Press() { }
void Weapon::Zoom() { }
void Weapon::Special2Release() { }
void Weapon::Fire() { }
void Weapon::FireRelease() { }
void Weapon::AltFire() { }
void Weapon::FireArrow() { }
void Weapon::ClassOperation() { }

bool Weapon::CanFire()
{
    return m_ready && m_owner && m_owner->GetInventory().CanFire(m_type, m_mode);
}

void Weapon::Holster()
{
    if (m_ready != 1 || m_holstering != 0)
        return;
    // Raised before GoExit, because OnExitDone reads this flag to tell a holster from a weapon
    // switch.
    m_holstering = 1;
    GoExit();
}

void Weapon::Unholster()
{
    // Goes on in two cases: the weapon is already put away, or a holster is still under way and is
    // called off by clearing its flag.
    if (m_ready && m_holstering != 1)
        return;
    GoEnter();
    m_ready = 1;
    m_holstering = 0;
}

void Weapon::OnExitDone()
{
    if (m_holstering) {
        m_holstering = 0;
        m_ready = 0;
        GoIdle();
        return;
    }
    // The owner is copied first and no member is touched after Destroy. The inventory then makes
    // the next weapon without needing this one.
    Player* owner = m_owner;
    Destroy();
    if (owner)
        owner->GetInventory().CompleteSwitch();
}

void Weapon::UseAmmo(int32_t n)
{
    if (!m_owner)
        return;
    if (n == -1) {
        // A mode outside 0 to 2 takes the first section's cost, but SpendAmmo is passed the mode
        // unchanged and spends nothing for it.
        const int32_t mode = m_mode >= 0 && m_mode < 3 ? m_mode : 0;
        n = WeaponTypeRecord::Get(m_type).sections[mode].ammoUsedPerShot;
    }
    m_owner->GetInventory().SpendAmmo(n, m_type, m_mode);
}

bool Weapon::HasMode(int32_t mode)
{
    return m_owner && m_owner->GetInventory().HasMode(mode);
}

void Weapon::SetMode(int32_t mode)
{
    // A mode of -1 becomes 255, which EnableMode refuses, so the inventory stays as it was.
    m_mode = mode & 0xff;
    if (m_owner) {
        WeaponInventory& inventory = m_owner->GetInventory();
        // The mode is enabled for the inventory's current type, not for m_type, so the inventory
        // must already have made this weapon's entry current.
        inventory.EnableMode(inventory.GetCurrentType(), m_mode);
    }
}

// ---- States ----

int32_t Weapon::GetStateId() const
{
    return modeState ? modeState->modeId : 0;
}

void Weapon::EnterState(int32_t id)
{
    SetMode0(id);
}

void Weapon::EnterStateByName(const char* name)
{
    SetModeByName0(name);
}

void Weapon::RestartState()
{
    ApplyModeAnimation();
}

float Weapon::GetTimeInState() const
{
    return modeState ? modeState->timeInMode : 0.0f;
}

bool Weapon::IsLowered() const
{
    KavanGame* game = KavanGame::Get();
    if (game && game->cinemaRunning)
        return true;
    if (m_owner && (m_owner->GetMovementFlags() & 0x200u))
        return true;
    // Item numbers count from 1, the history's values from 0.
    return PlayerGame::HistoryValue(PlayerGame::FrontEndHistory(), KavanGame::kFrontEndControlsItem - 1) == 3;
}

bool Weapon::SuspensionChanged()
{
    // Stores the new state as it reports the change, so a second call in the same frame returns
    // false. Lowered states of 0, 1, 1, 0 give false, true, false, true.
    const int32_t lowered = IsLowered() ? 1 : 0;
    if (lowered == m_suspended)
        return false;
    m_suspended = lowered;
    return true;
}
