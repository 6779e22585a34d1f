/*
 * Chooses the attractor that drives a player's camera and adds the roll, the guided device's view
 * and the water state. Update swaps the attractor when the chosen slot is empty, then settles the
 * roll from shake or flight, and only then runs the base update. Creating an attractor is preceded
 * by RemoveAttractors, so at most one slot is filled. PrepareView and ResetOffset pass the start
 * and end of a multiplayer view on to the player.
 */
#include "Game/Actors/Cameras/PlayerViewCamera.h"

#include <cmath>
#include <new>

#include "Engine/Core/Math/FloatMath.h"
#include "Game/Actors/Cameras/FlightChaseCameraAttractor.h"
#include "Game/Actors/Cameras/FlightCockpitCameraAttractor.h"
#include "Game/Actors/Cameras/FlightOrbitCameraAttractor.h"
#include "Game/Actors/Cameras/PlayerCameraAttractor.h"
#include "Game/Actors/Cameras/PlayerFlagCameraAttractor.h"
#include "Game/Actors/Cameras/RCDeviceCameraAttractor.h"
#include "Game/Actors/Player/Player.h"
#include "Game/Actors/Player/PlayerGame.h"
#include "Game/Weapons/Devices/GuidedDeviceObject.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Simulation/WorldActors/ScreenFlash.h"

const ClassInfo PlayerViewCamera::s_classInfo = {&BlendedCamera::s_classInfo};

namespace {

constexpr float kFullTurn = 6.2831853f;
constexpr float kSnapRoll = 0.01f;

template <class T>
CameraAttractorBase* MakeAttractor()
{
    // A failed allocation gives null, which CreateAttractor tests before it fills the slot.
    return new (std::nothrow) T();
}

// PlayerAttractorBase has no class record of its own to cast to, so each concrete class is tried
// in turn, and a new attractor class needs a branch here. The player must not be null: the device
// branch reads from it.
void SetAttractorPlayer(CameraAttractorBase* attractor, Player* player)
{
    if (auto* onFoot = KindCast<PlayerCameraAttractor>(attractor))
        onFoot->SetPlayer(player);
    else if (auto* flag = KindCast<PlayerFlagCameraAttractor>(attractor))
        flag->SetPlayer(player);
    else if (auto* rc = KindCast<RCDeviceCameraAttractor>(attractor)) {
        rc->SetPlayer(player);
        rc->SetDevice(player->m_rcDevice.Get());
    } else if (auto* chase = KindCast<FlightChaseCameraAttractor>(attractor))
        chase->SetPlayer(player);
    else if (auto* cockpit = KindCast<FlightCockpitCameraAttractor>(attractor))
        cockpit->SetPlayer(player);
    else if (auto* orbit = KindCast<FlightOrbitCameraAttractor>(attractor))
        orbit->SetPlayer(player);
}

} // namespace

PlayerViewCamera::PlayerViewCamera(const char* name)
    : BlendedCamera(name)
{
    word12 |= kViewCameraMark;
    stateFlags |= kStateTrackVolumes;
}

PlayerViewCamera::~PlayerViewCamera() = default;

const ClassInfo* PlayerViewCamera::GetClassInfo() const
{
    return &s_classInfo;
}

void PlayerViewCamera::Initialise()
{
    BlendedCamera::Initialise();
    // Water volumes tell the camera when it dips in.
    stateFlags |= kStateTrackVolumes;
    updateOrder = kUpdateOrder;
    UpdateWorldTransform();
    view.SetClipPlanes(kNearPlane, kFarPlane);
}

void PlayerViewCamera::RefreshTransform()
{
    UpdateTransform(parent ? &parent->UpdateWorldTransformIfDirty() : nullptr);
}

void PlayerViewCamera::Destroy()
{
    // A camera already marked for deletion does not remove its attractors a second time.
    if (!deletePending)
        RemoveAttractors();
    BlendedCamera::Destroy();
}

// ---- Attractors ----

void PlayerViewCamera::SetOverrideAttractor(CameraAttractorBase* attractor)
{
    m_override.Set(attractor);
}

CameraAttractorBase* PlayerViewCamera::GetOverrideAttractor() const
{
    return static_cast<CameraAttractorBase*>(m_override.Get());
}

CameraAttractorBase* PlayerViewCamera::GetPlayerAttractor() const
{
    for (CameraAttractorBase* attractor : m_attractors)
        if (attractor)
            return attractor;
    return nullptr;
}

// Clears the override as well as the slots. Without a level it returns at once and leaves both as
// they are.
void PlayerViewCamera::RemoveAttractors()
{
    if (!level)
        return;
    if (Actor* attractor = m_override.Get())
        attractor->Destroy();
    m_override.Clear();
    for (CameraAttractorBase*& attractor : m_attractors) {
        if (!attractor)
            continue;
        // The attractor leaves its level before it is deleted, so the level does not keep a
        // dangling pointer. The loop variable is a reference, so the slot itself becomes null and
        // Update can fill it again.
        if (attractor->level)
            attractor->level->RemoveActor(attractor);
        delete attractor;
        attractor = nullptr;
    }
}

// Needs a player. A result of -1, for a flight mode other than 6, 7 or 8, makes Update keep the
// attractor it has.
int32_t PlayerViewCamera::ChooseSlot() const
{
    if (PlayerGame::FlightGame()) {
        switch (m_player->m_flightCameraMode) {
        case 8:
            return kChase;
        case 6:
            return kCockpit;
        case 7:
            return kOrbit;
        default:
            return -1;
        }
    }
    // Nothing in the game sets these bits; a caller that does gets the
    // orbit or the device view.
    const uint32_t flags = m_player->GetCameraFlags();
    // The first bit wins when both are set: flags of 0x5 give kFlag.
    if (flags & 0x1)
        return kFlag;
    if (flags & 0x4)
        return kRC;
    return kDefault;
}

void PlayerViewCamera::CreateAttractor(int32_t slot)
{
    CameraAttractorBase* attractor = nullptr;
    switch (slot) {
    case kDefault:
        attractor = MakeAttractor<PlayerCameraAttractor>();
        break;
    case kChase:
        attractor = MakeAttractor<FlightChaseCameraAttractor>();
        break;
    case kCockpit:
        attractor = MakeAttractor<FlightCockpitCameraAttractor>();
        break;
    case kOrbit:
        attractor = MakeAttractor<FlightOrbitCameraAttractor>();
        break;
    case kFlag:
        attractor = MakeAttractor<PlayerFlagCameraAttractor>();
        break;
    case kRC:
        attractor = MakeAttractor<RCDeviceCameraAttractor>();
        break;
    default:
        return;
    }
    if (!attractor)
        return;
    m_attractors[slot] = attractor;
    Level::AddAndInitialiseActor(level, attractor, nullptr);
    attractor->SetCamera(this);
    // Setting the player comes after the set-up, because an attractor's Initialise may take the
    // level's player 0, which would replace this camera's own player.
    SetAttractorPlayer(attractor, m_player);
}

// ---- The frame ----

void PlayerViewCamera::Update(float dt)
{
    // While an override is installed or the player is dead, no attractor is chosen and the present
    // one stays.
    if (level && m_player && !m_override.Get() && m_player->GetCurrentStateIdOrZero() != Player::kDead) {
        const int32_t slot = ChooseSlot();
        // A filled slot means the right attractor is already at work, so nothing is rebuilt from
        // frame to frame.
        if (slot >= 0 && !m_attractors[slot]) {
            RemoveAttractors();
            CreateAttractor(slot);
        }
    }
    // Modes 2 and 3 mirror the swing of 1 and 4. Without a shake the roll is left alone here.
    if (m_shakeMode >= 1 && m_shakeMode <= 4) {
        AdvanceShake(dt);
        // The shake may just have ended, with a value of 0.
        roll = (m_shakeMode == 2 || m_shakeMode == 3) ? -m_shakeValue : m_shakeValue;
    }
    if (m_player) {
        const int32_t mode = m_player->m_flightCameraMode;
        // Flight comes after the shake, so in these modes the bank replaces the shake's roll. The
        // clamped value is also stored back as the target.
        if (mode >= 6 && mode <= 8) {
            m_rollTarget = Clamp(m_rollTarget, -kFlightRollLimit, kFlightRollLimit);
            roll = m_rollTarget;
        }
    }
    BlendedCamera::Update(dt);
}

void PlayerViewCamera::StartShake(int32_t mode, float amplitude, float frequency)
{
    // A running shake is never restarted or replaced; a new request is dropped until it ends.
    if (m_shakeMode != 0)
        return;
    m_shakeMode = mode;
    m_shakeAmplitude = amplitude;
    m_shakeFrequency = frequency;
}

void PlayerViewCamera::AdvanceShake(float dt)
{
    m_shakeTime += dt;
    // A shake lasts one full sine period. With a frequency of 12.566 it ends after 0.5 s and peaks
    // at the amplitude after 0.125 s. A frequency of 0 or less ends it at once and never reaches
    // the division.
    if (m_shakeFrequency <= 0.0f || m_shakeTime >= kFullTurn / m_shakeFrequency) {
        m_shakeValue = 0.0f;
        m_shakeTime = 0.0f;
        m_shakeMode = 0;
        return;
    }
    m_shakeValue = m_shakeAmplitude * std::sin(m_shakeTime * m_shakeFrequency);
}

// Sets goals only. m_roll follows through SmoothRoll in the guided view, while flight modes take
// the target directly in Update.
void PlayerViewCamera::SetRoll(float newRoll)
{
    m_rollTarget = newRoll;
    m_guidedRollGoal = newRoll;
}

void PlayerViewCamera::SmoothRoll(float factor)
{
    // Within 0.01 the roll snaps to its target, since a fractional step alone would only creep
    // toward it. With a factor of 0.25 and a gap of 0.4, one call moves it by 0.1.
    if (std::fabs(m_rollTarget - m_roll) <= kSnapRoll)
        m_roll = m_rollTarget;
    else
        m_roll += (m_rollTarget - m_roll) * factor;
}

// ---- The view ----

bool PlayerViewCamera::MultiplayerViewHooks() const
{
    return m_player && m_player->IsMultiplayer() && !m_player->deletePending;
}

void PlayerViewCamera::PrepareView()
{
    GuidedDeviceObject* device = m_player ? AsGuidedDeviceObject(m_player->m_guidedDevice.Get()) : nullptr;
    // The device's view applies only while the player is in the guiding state; otherwise a
    // multiplayer player gets its BeginView call.
    if (device && m_player->GetCurrentStateIdOrZero() == Player::kUsingGuidedDevice && word0 == 0) {
        const Vec3 angles = device->GetEulerAngles();
        // Pitch is left out of the rotation; the vertical aim comes from the view target given to
        // Place. The roll target must be set before SmoothRoll, and the smoothed roll is read
        // after it.
        m_guidedAngles = Vec3{0.0f, angles.y, 0.0f};
        m_rollTarget = angles.z;
        SmoothRoll(kGuidedRollFactor);
        m_guidedAngles.z = m_roll;
        SetRotationEuler(m_guidedAngles);
        Place(device->GetViewPoint(), GuidedDeviceObject::GetViewTarget(device, Vec3{0.0f, 0.0f, -1000.0f}));
        view.Rotate(CameraView::kCamera, 2, m_roll);
        return;
    }
    if (MultiplayerViewHooks())
        m_player->BeginView(this);
}

void PlayerViewCamera::ResetOffset()
{
    // The player ends its view before the base resets the offset.
    if (MultiplayerViewHooks())
        m_player->EndView(this);
    BlendedCamera::ResetOffset();
}

// ---- Water ----

void PlayerViewCamera::OnEnterVolume(Actor* volume)
{
    BlendedCamera::OnEnterVolume(volume);
    // Only a volume with a positive fluid density counts as water.
    if (!volume || volume->GetFluidDensity() <= 0.0f)
        return;
    m_cameraUnderwater = 1;
    // A dead player's camera going under fires the cause on the volume, with the player as its
    // subject.
    if (m_player && m_player->IsDead())
        volume->FireCause(Player::kCauseGoesUnderwater, m_player, nullptr);
}

void PlayerViewCamera::OnExitVolume(Actor* volume)
{
    BlendedCamera::OnExitVolume(volume);
    if (volume && volume->GetFluidDensity() > 0.0f)
        m_cameraUnderwater = 0;
    if (m_player && m_player->IsDead()) {
        // The reference is dropped afterwards even if it held no ScreenFlash, so a later exit does
        // not start the fade again.
        if (ScreenFlash* flash = KindCast<ScreenFlash>(m_player->m_screenFlash.Get()))
            flash->StartFadeOut(0.5f);
        m_player->m_screenFlash.Clear();
    }
}
