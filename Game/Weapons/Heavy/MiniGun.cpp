/*
 * Runs the gun as a state machine in which button and inventory calls enter animation states and
 * OnAnimationEnd picks the state that follows each one. Update turns the current state into a
 * target speed, eases the barrels toward it, advances one shared angle and starts, pitches or
 * stops the spin sound. The bone callbacks then read that angle while the model's bones are worked
 * out. Nearly all of this lives in m_block, so the gun can be frozen by copying the block and the
 * state id, and resumed by putting both back.
 */
#include "Game/Weapons/Heavy/MiniGun.h"

#include <cmath>

#include "App/Sound/ActorSoundList.h"
#include "Engine/Core/Data/PropertyReader.h"
#include "Engine/Core/Text/String.h"
#include "Game/AI/BoneHooks.h"
#include "Game/Actors/Player/Player.h"
#include "Game/Shell/Hud/Hud.h"
#include "Game/Weapons/Base/WeaponInventory.h"
#include "Game/Weapons/Types/WeaponTypeId.h"
#include "Shared/World/Core/ActorTypes/ActorType.h"

namespace {

constexpr float kDegreesToRadians = 0.017453292f;
constexpr float kTurn = 6.2831855f;

// Tells Turn which bone group is asking, since the three groups share one angle but turn about
// different axes and at different rates.
enum Turned { kBarrel, kHub, kCog };

} // namespace

const ClassInfo MiniGun::s_classInfo = {&Weapon::s_classInfo};

#define ROW(id, name) {id, name, nullptr, nullptr, nullptr, 0, 0, nullptr}
// Ids match the State enum, which starts at 1, so the closing row with id 0 and no name cannot be
// taken for a state.
const ModeTableRow MiniGun::s_miniGunTable[] = {
    ROW(kFlcEnter, "FLC_Enter"),
    ROW(kFlcExit, "FLC_Exit"),
    ROW(kFlcFire, "FLC_Fire"),
    ROW(kFlcIdle, "FLC_Idle"),
    ROW(kFlcToMni, "FLC_To_Mni"),
    ROW(kMniEnter, "MNI_Enter"),
    ROW(kMniExit, "MNI_Exit"),
    ROW(kMniFire, "MNI_Fire"),
    ROW(kMniToFlc, "MNI_To_FLC"),
    ROW(kMniIdle, "MNI_Idle"),
    ROW(kMniSpinup, "MNI_Spinup"),
    ROW(kMniSpindown, "MNI_Spindown"),
    ROW(kUpgFlcEnter, "UPG_FLC_Enter"),
    ROW(kUpgMniEnter, "UPG_MNI_Enter"),
    {0, nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr},
};
#undef ROW
const ModeTableChain MiniGun::s_miniGunChain = {MiniGun::s_miniGunTable, &Weapon::s_modeChain};

MiniGun::MiniGun(const char* name, const char* typeKey, const char* meshFile)
    : Weapon(name, typeKey, meshFile)
{
    SetWeaponType(kWeaponMiniGun);
    m_block.minigunOn = 0;
    m_block.barrel = kFlechetteIdle;
    m_block.boneMatrix.SetIdentity();
}

MiniGun::~MiniGun() = default;

const ClassInfo* MiniGun::GetClassInfo() const
{
    return &s_classInfo;
}

const ModeTableRow* MiniGun::GetModeTable()
{
    return s_miniGunTable;
}

const ModeTableChain* MiniGun::GetModeTableChain()
{
    return &s_miniGunChain;
}

bool MiniGun::ReadProperty(PropertyReader& reader)
{
    if (ReadSoundKey(reader, "DryClick", m_dryClick) || ReadSoundKey(reader, "SpinSound", m_spinSound))
        return true;
    return Weapon::ReadProperty(reader);
}

// Runs at set-up and again for each new model. The gun registers only when its stored value no
// longer finds it, so repeated calls keep one value, and the callbacks use that value to get back
// to this object.
void MiniGun::InstallBoneHooks()
{
    if (BoneHooks::Find(m_boneHookValue) != this)
        m_boneHookValue = BoneHooks::Register(this);
    for (int32_t bone : kBarrelBones)
        BoneHooks::Install(this, bone, &MiniGun::SpinBarrelCallback, m_boneHookValue);
    BoneHooks::Install(this, kHubBone, &MiniGun::SpinHubCallback, m_boneHookValue);
    BoneHooks::Install(this, kCogBone, &MiniGun::SpinCogCallback, m_boneHookValue);
}

void MiniGun::Initialise()
{
    OnPropertiesRead();
    InstallBoneHooks();
    m_block.boneMatrix.SetIdentity();
    m_block.barrelAngle = 0.0f;
    m_block.spinSpeed = 0.0f;
    m_block.spinTarget = 0.0f;
    m_block.upgradePending = 0;
    m_block.spinSoundOn = 0;
    m_block.spinSoundStopRequested = 0;
    m_heldIdle.reset();
    m_block.barrel = kFlechetteIdle;
    SetShotName("Bullet");
    m_aimScale = -1.0f;
    m_autoAim = 1;
    // Without a type there is nothing to search, and -1 stands for no hot point.
    m_muzzleHotPoint = type ? type->FindHotPoint("FMuzzle") : -1;
}

void MiniGun::SetVisualAndBounds(AsyncResourceHandle* handle)
{
    Weapon::SetVisualAndBounds(handle);
    InstallBoneHooks();
    // Calls ToMinigun directly rather than RequestModeChange, so minigun ammunition is not checked
    // and no dry click is played while the model is being set.
    if (m_owner && m_owner->GetInventory().GetAmmo(kWeaponMiniGun, 0) == 0)
        ToMinigun();
}

// ---- Ammunition and sounds ----

bool MiniGun::HasAmmo(int32_t mode) const
{
    return m_owner && m_owner->GetInventory().HasAmmoForShot(kWeaponMiniGun, mode);
}

void MiniGun::DryClick()
{
    PlaySound(m_dryClick, -1);
}

void MiniGun::StartSpinSound()
{
    PlaySound(m_spinSound, -1);
    if (sounds)
        sounds->StartByRef(m_spinSound);
}

void MiniGun::StopSpinSound()
{
    if (sounds)
        sounds->StopByRef(m_spinSound, -1.0f);
}

// ---- States ----

bool MiniGun::CanFire()
{
    // Spin-down counts as ready so that pressing fire again can take the barrels back up without
    // waiting for them to settle. Spin-up and the fire loop do not count, which keeps a held
    // button from restarting them.
    const int32_t state = GetStateId();
    return Weapon::CanFire() && (state == kFlcIdle || state == kMniIdle || state == kMniSpindown);
}

void MiniGun::GoEnter()
{
    AllowCentredCrosshair();
    // The flag is settled before any state is entered, because it picks the enter animation here
    // and the idle that follows in GoIdle. A switch to mode 1 with an empty minigun slot falls
    // back to flechettes.
    m_block.minigunOn = m_owner && m_owner->GetInventory().GetSwitchMode() == 1
            && m_owner->GetInventory().GetAmmo(kWeaponMiniGun, 1) > 0
        ? 1
        : 0;
    const bool upgraded = HasMode(1);
    for (const char* morph : {"wea_rp_minigun_detachments", "wea_rp_minigun_cog"}) {
        const int32_t id = FindAnimation(morph);
        // A model without the morph gives a negative id and is left as it is.
        if (id >= 0)
            SetMorphWeight(id, upgraded ? 1.0f : 0.0f);
    }
    if (m_block.minigunOn) {
        m_block.barrel = kMinigunIdle;
        EnterState(upgraded ? kUpgMniEnter : kMniEnter);
    } else {
        m_block.barrel = kFlechetteIdle;
        EnterState(upgraded ? kUpgFlcEnter : kFlcEnter);
    }
    SetReady(1);
    SetVisible(true);
}

void MiniGun::GoIdle()
{
    if (m_block.minigunOn) {
        EnterState(kMniIdle);
        m_block.barrel = kMinigunIdle;
    } else {
        EnterState(kFlcIdle);
        m_block.barrel = kFlechetteIdle;
    }
}

void MiniGun::GoExit()
{
    EnterState(m_block.minigunOn ? kMniExit : kFlcExit);
    if (sounds)
        sounds->StopByKey(kShotSoundKey, 0.0f);
    StopSpinSound();
}

void MiniGun::StartUpgrade()
{
    // Set before the exit starts. When the exit animation ends, OnAnimationEnd sees the flag and
    // draws the gun again through GoEnter instead of finishing the exit, so the new parts appear
    // on the way up.
    m_block.upgradePending = 1;
    GoExit();
}

void MiniGun::StartFireLoop()
{
    if (m_block.minigunOn) {
        EnterState(kMniFire);
        m_block.barrel = kFiring;
    } else {
        EnterState(kFlcFire);
        m_block.barrel = kFlechetteFiring;
    }
}

void MiniGun::SpinDown()
{
    if (m_block.minigunOn) {
        EnterState(kMniSpindown);
        if (!m_block.spinSoundOn) {
            StartSpinSound();
            m_block.spinSoundOn = 1;
        }
        // Only a request: the barrels are still turning fast here, so Update lets the sound run
        // until the speed is down to kSoundSpeed.
        m_block.spinSoundStopRequested = 1;
        m_block.barrel = kSpinningDown;
    } else {
        EnterState(kFlcIdle);
        m_block.barrel = kFlechetteIdle;
    }
}

int32_t MiniGun::ToMinigun()
{
    if (m_mode == 1 || (m_owner && m_owner->GetInventory().GetStowedIndex() != -1))
        return 0;
    // SpinDown chooses its branch by minigunOn, so it runs before the flag is set and closes any
    // flechette fire. The idle it enters is replaced at once by the change animation.
    SpinDown();
    m_block.minigunOn = 1;
    EnterState(kFlcToMni);
    m_block.barrel = kMinigunIdle;
    SetMode(1);
    m_autoAim = 0;
    return 1;
}

int32_t MiniGun::ToFlechette()
{
    if (m_mode == 0)
        return 0;
    // Here minigunOn is still set, so SpinDown takes the minigun branch and may itself start the
    // spin sound. That is why StopSpinSound has to come after it.
    SpinDown();
    EnterState(kMniToFlc);
    m_block.barrel = kFlechetteIdle;
    StopSpinSound();
    SetMode(0);
    m_block.minigunOn = 0;
    m_autoAim = 1;
    return 1;
}

void MiniGun::CycleMode()
{
    // Presses during a change or a fire loop are dropped, not queued, so neither animation is cut
    // short by a second change.
    const int32_t state = GetStateId();
    if (state == kFlcToMni || state == kMniToFlc || state == kFlcFire || state == kMniFire)
        return;
    RequestModeChange(m_block.minigunOn ? 0 : 1);
}

int32_t MiniGun::RequestModeChange(int32_t mode)
{
    if (!HasAmmo(mode)) {
        DryClick();
        return 0;
    }
    return mode == 1 ? ToMinigun() : ToFlechette();
}

void MiniGun::AltFire()
{
    const int32_t state = GetStateId();
    if (state == kMniExit || state == kFlcExit)
        return;
    if (m_block.minigunOn) {
        // While the loop runs, a further call only watches the ammunition. The barrels spin down
        // when the slot can no longer feed a shot.
        if (m_block.barrel == kFiring) {
            if (!HasAmmo(1))
                SpinDown();
        } else if (m_block.barrel != kSpinningUp) {
            if (CanFire()) {
                EnterState(kMniSpinup);
                if (!m_block.spinSoundOn) {
                    StartSpinSound();
                    m_block.spinSoundOn = 1;
                }
                // Cancels a stop left over from the last spin-down. Otherwise Update would silence
                // the sound at once, since the speed may still be below kSoundSpeed at the start
                // of a spin-up.
                m_block.spinSoundStopRequested = 0;
                m_block.barrel = kSpinningUp;
                m_block.spinSoundPitch = kSpinUpPitch;
            } else if (!HasAmmo(m_mode)) {
                DryClick();
            }
        }
        return;
    }
    if (state == kFlcFire) {
        if (!HasAmmo(0)) {
            EnterState(kFlcIdle);
            m_block.barrel = kFlechetteIdle;
            DryClick();
        }
    } else if (HasAmmo(0)) {
        // ToFlechette clears minigunOn as soon as the change starts, so this branch is reached
        // while the change animation still plays. The test lets it finish before flechettes fire.
        if (state != kMniToFlc) {
            EnterState(kFlcFire);
            m_block.barrel = kFlechetteFiring;
        }
    } else {
        DryClick();
    }
}

void MiniGun::FireRelease()
{
    // A release in an idle or while already spinning down is ignored, so it does not restart the
    // spin-down animation.
    if (m_block.barrel == kSpinningUp || m_block.barrel == kFiring || m_block.barrel == kFlechetteFiring)
        SpinDown();
}

void MiniGun::OnAnimationEnd()
{
    switch (GetStateId()) {
    case kFlcExit:
    case kMniExit:
        if (m_block.upgradePending) {
            GoEnter();
            m_block.upgradePending = 0;
        } else {
            OnExitDone();
        }
        break;
    case kMniToFlc:
        // Cleared before the fall-through because GoIdle picks the idle by this flag.
        m_block.minigunOn = 0;
        [[fallthrough]];
    case kFlcEnter:
    case kFlcToMni:
    case kMniEnter:
        if (Hud* hud = m_owner ? m_owner->GetHud() : nullptr)
            hud->SetDisplayMask(hud->GetDisplayMask());
        GoIdle();
        break;
    case kMniSpindown:
    case kUpgFlcEnter:
    case kUpgMniEnter:
        GoIdle();
        break;
    case kMniSpinup:
        StartFireLoop();
        break;
    case kFlcFire:
    case kFlcIdle:
    case kMniFire:
    case kMniIdle:
        RestartState();
        break;
    default:
        break;
    }
}

// ---- The frame ----

void MiniGun::Update(float dt)
{
    Weapon::Update(dt);
    if (!m_block.minigunOn) {
        m_block.spinSpeed = 0.0f;
        return;
    }
    switch (GetStateId()) {
    case kMniFire:
    case kMniSpinup:
        m_block.spinTarget = kFastSpin;
        break;
    case kMniIdle:
    case kMniSpindown: {
        m_block.spinTarget = kIdleSpin;
        // The angle within the current turn. For 6.33 radians, 6.33 / 6.2832 leaves a fraction of
        // about 0.0075, or 0.047 radians, which is inside the 0.087 window, so a slow barrel snaps
        // to zero with little visible jump. Until the window comes round, the idle target keeps
        // the barrels creeping on. Once at rest the angle is zero, so the test passes on every
        // idle update and the target goes back to zero.
        const float past = std::fmod(m_block.barrelAngle / kTurn, 1.0f) * kTurn;
        if (past < kStopWindow && m_block.spinSpeed < kStopSpeed) {
            m_block.barrelAngle = 0.0f;
            m_block.spinSpeed = 0.0f;
            m_block.spinTarget = 0.0f;
        }
        break;
    }
    case kMniExit:
    case kMniToFlc:
        m_block.spinSpeed = 0.0f;
        m_block.spinTarget = 0.0f;
        break;
    default:
        break;
    }
    m_block.barrelAngle += m_block.spinSpeed * kDegreesToRadians * dt;
    if (m_block.spinSpeed > kSoundSpeed) {
        if (!m_block.spinSoundOn) {
            StartSpinSound();
            m_block.spinSoundOn = 1;
        }
        const int32_t state = GetStateId();
        // Counted per update while above the sound speed. From the -25 set by AltFire, five
        // updates of spin-up bring the pitch to 0; firing holds it, and other states lower it by
        // 12 each time.
        m_block.spinSoundPitch += state == kMniSpinup ? 5.0f : state == kMniFire ? 0.0f : -12.0f;
        if (sounds)
            sounds->SetPitchByRef(m_spinSound, m_block.spinSoundPitch, 0, 0.0f);
    } else if (m_block.spinSoundOn && m_block.spinSoundStopRequested) {
        StopSpinSound();
        m_block.spinSoundOn = 0;
        m_block.spinSoundStopRequested = 0;
    }
    // Closes a share dt of the gap, so the speed changes fast at first and then levels off. From
    // rest toward 720, a step of 0.1 seconds adds 72 degrees per second, and the next adds 64.8.
    if (m_block.spinSpeed != m_block.spinTarget)
        m_block.spinSpeed += (m_block.spinTarget - m_block.spinSpeed) * dt;
}

void MiniGun::Draw()
{
    UpdateHeldIdle();
    Weapon::Draw();
}

void MiniGun::UpdateHeldIdle()
{
    if (IsLowered()) {
        if (!m_heldIdle)
            HoldIdle();
    } else if (m_heldIdle) {
        ResumeFromHold();
    }
}

void MiniGun::HoldIdle()
{
    m_heldIdle = std::make_unique<HeldIdle>();
    // Copied before the sounds are paused, so spinSoundOn still tells ResumeFromHold whether they
    // were running.
    m_heldIdle->block = m_block;
    m_heldIdle->state = GetStateId();
    if (sounds) {
        sounds->PauseByRef(m_spinSound);
        sounds->PauseByKey(kShotSoundKey);
    }
}

void MiniGun::ResumeFromHold()
{
    // Moved out first, which leaves m_heldIdle empty and lets UpdateHeldIdle hold the gun again at
    // the next lowering.
    std::unique_ptr<HeldIdle> held = std::move(m_heldIdle);
    SetMode0(held->state);
    m_block = held->block;
    if (m_block.spinSoundOn && sounds) {
        sounds->ResumeByRef(m_spinSound);
        sounds->ResumeByKey(kShotSoundKey);
    }
    // The restored block may say the gun was spinning up or firing. Treating that as a release
    // spins it down, so it does not come back shooting with no button held.
    FireRelease();
}

// ---- Bones ----

Matrix MiniGun::Turn(const Matrix& local, int32_t which)
{
    Matrix& turn = m_block.boneMatrix;
    turn.SetIdentity();
    switch (which) {
    case kBarrel:
        // The wrap is written back so the angle stays small. Taking off a whole turn changes none
        // of the groups: the barrels turn at twice the angle, the hub and cog at once the angle.
        m_block.barrelAngle = std::fmod(m_block.barrelAngle, kTurn);
        turn.RotateY(2.0f * m_block.barrelAngle);
        break;
    case kHub:
        turn.RotateZ(-m_block.barrelAngle);
        break;
    default:
        turn.RotateY(m_block.barrelAngle);
        break;
    }
    Matrix result;
    MatrixMultiply(result, local, turn);
    return result;
}

Matrix MiniGun::SpinBarrelCallback(const Matrix&, const Matrix& local, const Vec3&, int32_t, int32_t value)
{
    MiniGun* gun = AsMiniGun(BoneHooks::Find(value));
    // A value that no longer finds a minigun leaves the bone in its own pose.
    return gun ? gun->Turn(local, kBarrel) : local;
}

Matrix MiniGun::SpinHubCallback(const Matrix&, const Matrix& local, const Vec3&, int32_t, int32_t value)
{
    MiniGun* gun = AsMiniGun(BoneHooks::Find(value));
    return gun ? gun->Turn(local, kHub) : local;
}

Matrix MiniGun::SpinCogCallback(const Matrix&, const Matrix& local, const Vec3&, int32_t, int32_t value)
{
    MiniGun* gun = AsMiniGun(BoneHooks::Find(value));
    return gun ? gun->Turn(local, kCog) : local;
}
