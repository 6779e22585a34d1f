// The player on devices: the turret it sits in and aims, the
// remote-controlled device it drives, and the guided device it steers. In
// each the player hands its look (and for the guided device its move)
// input to the device and keeps only what the view needs.
#include <cmath>
#include <string_view>

#include "App/Input/PadState.h"
#include "Engine/Core/Math/Matrix.h"
#include "Game/AI/Devices/TurretObject.h"
#include "Game/Actors/Player/Player.h"
#include "Game/Actors/Player/PlayerStateHandlers.h"
#include "Game/Actors/Player/StickCurves.h"
#include "Game/Weapons/Base/Weapon.h"
#include "Game/Weapons/Devices/GuidedDeviceObject.h"
#include "Engine/Core/Managers/FullscreenEffect.h"

namespace {

constexpr float kRadiansToDegrees = 57.295776f;
// Forward is negative z. The steering below signs its targets to match, so a positive forward
// target moves the device ahead.
constexpr Vec3 kForwardAxis {0.0f, 0.0f, -1.0f};
constexpr Vec3 kRightAxis {1.0f, 0.0f, 0.0f};
constexpr float kDeviceBlend = 0.6f;
// The turret's bit in its flag byte while a player steers it.
constexpr uint32_t kTurretPlayerControlled = 0x8;

// An actor with no mode name counts as being in no state, which also keeps a null out of the
// string_view.
bool InState(Actor* actor, const char* name)
{
    const char* state = actor->GetModeName();
    return state && std::string_view(state) == name;
}

void SwitchEffect(Player::EffectSlot slot, int32_t on)
{
    if (FullscreenEffect* effect = Player::GetEffect(slot))
        effect->SetState(on);
}

// The cast is unchecked, so the state handlers at the end may only be installed on a Player.
Player* AsPlayer(Actor* actor)
{
    return static_cast<Player*>(actor);
}

} // namespace

// ---- Look input ----

bool Player::ShapeDeviceLook(float& horizontal, float& vertical)
{
    // With the pad unplugged the caller's values and m_processedInput stay as they were, and the
    // false result tells the caller to skip steering.
    if (!GetPadState(m_padIndex).connected)
        return false;
    // Opposite inputs cancel: right 0.8 with left 0.3 gives 0.5 before shaping. Up and right are
    // positive.
    horizontal = m_lookInput[kLookRight] - m_lookInput[kLookLeft];
    vertical = m_lookInput[kLookUp] - m_lookInput[kLookDown];
    ShapeStickInput(horizontal, vertical);
    m_processedInput[0] = horizontal;
    m_processedInput[1] = vertical;
    return true;
}

// ---- Turrets ----

bool Player::IsUsingTurret()
{
    return GetCurrentStateIdOrZero() == kUsingTurret;
}

void Player::UpdateTurretAim(float dt)
{
    TurretObject* turret = AsTurretObject(m_turret.Get());
    float horizontal = 0.0f;
    float vertical = 0.0f;
    if (!turret || !ShapeDeviceLook(horizontal, vertical))
        return;
    // Turning slows as the view narrows: a 90 degree view gives 1 and a zoomed 45 degree view
    // gives 0.5, so aiming feels alike on screen.
    const float scale = m_fieldOfView / 90.0f;
    if (horizontal != 0.0f) {
        turret->yaw += -(turret->yRotationSpeed * scale * horizontal) * dt;
        // Yaw is held within maxYRotation on both sides of zero. Looking right lowers it. The
        // invert setting below touches pitch only.
        turret->yaw = std::fmax(-turret->maxYRotation, std::fmin(turret->maxYRotation, turret->yaw));
    }
    if (vertical != 0.0f) {
        float delta = -(turret->xRotationSpeed * scale * vertical) * dt;
        if (m_settings.invertLook)
            delta = -delta;
        turret->pitch = std::fmax(-turret->maxXRotation, std::fmin(turret->maxXRotation, turret->pitch + delta));
    }
}

void Player::TryFireTurret()
{
    if (TurretObject* turret = GetTurretInUse())
        turret->TryFire();
}

void Player::UpdateUsingTurret(float dt)
{
    TurretObject* turret = AsTurretObject(m_turret.Get());
    if (!turret || turret->deletePending) {
        // The reference is cleared before the mode changes, so code run by the change finds no
        // turret to touch. The return keeps the rest of the update away from it.
        m_turret.Clear();
        SetMode0(kIdle);
        Jump();
        return;
    }
    // Aiming comes first so that the view below is built from this frame's pitch and yaw.
    UpdateTurretAim(dt);
    SetPosition(turret->GetViewPoint());
    Matrix turned;
    turned.SetRotationXYZ(Vec3 {turret->pitch, turret->yaw, 0.0f});
    Vec3 local;
    // The length of 10 has no effect on the result, because only ratios of the components go into
    // the angles below.
    turned.TransformVector(local, Vec3 {0.0f, 0.0f, 10.0f});
    // The matrix read next may be stale until this has run.
    turret->UpdateWorldTransformIfDirty();
    Vec3 direction;
    turret->GetWorldMatrix().TransformVector(direction, local);
    Vec3 angles = GetEulerAngles();
    // The body takes only the heading, in radians: a direction of (10, 0, 0) gives a quarter turn.
    // The slope goes to the view alone, in degrees, so equal rise and run give a pitch of 45.
    angles.y = std::atan2(direction.x, direction.z);
    SetRotationEuler(angles);
    const float across = std::sqrt(direction.x * direction.x + direction.z * direction.z);
    m_viewPitch = std::atan2(direction.y, across) * kRadiansToDegrees;
    m_viewYawOffset = 0.0f;
    m_viewRoll = 0.0f;
    Hold(-1.0f);
}

void Player::EnterUsingTurret()
{
    m_inventory.SetWeaponVisible(0);
    if (Weapon* weapon = m_inventory.GetWeaponActor())
        weapon->Holster();
    if (TurretObject* turret = AsTurretObject(m_turret.Get()))
        turret->a_fl |= kTurretPlayerControlled;
    SetCrouched(0);
}

// The flag has to be taken off while m_turret still leads to the turret, so the reference is
// cleared last. Release undoes the Hold that each update repeats.
void Player::ExitUsingTurret()
{
    m_inventory.SetWeaponVisible(1);
    if (Weapon* weapon = m_inventory.GetWeaponActor())
        weapon->Unholster();
    if (TurretObject* turret = AsTurretObject(m_turret.Get()))
        turret->a_fl &= ~kTurretPlayerControlled;
    Release();
    m_turret.Clear();
}

// ---- The guided device ----

void Player::SteerGuidedDevice(float dt)
{
    GuidedDeviceObject* device = AsGuidedDeviceObject(m_guidedDevice.Get());
    float horizontal = 0.0f;
    float vertical = 0.0f;
    if (!m_guidedDevice.Get() || !ShapeDeviceLook(horizontal, vertical))
        return;
    // During a jump the device is not steered. The shaped look is set back to zero, since
    // ShapeDeviceLook has already stored it.
    if (!device || InState(device, "Jump")) {
        m_processedInput[0] = 0.0f;
        m_processedInput[1] = 0.0f;
        return;
    }
    const float scale = m_fieldOfView / 90.0f;
    bool turning = false;
    if (horizontal != 0.0f) {
        Vec3 angles = device->GetEulerAngles();
        angles.y += -(horizontal * device->m_turnSpeed * scale) * dt;
        device->SetRotationEuler(angles);
        turning = true;
    }
    if (vertical != 0.0f) {
        float delta = -dt * vertical * scale * m_properties.turnSpeed * kDegreesToRadians;
        if (m_settings.invertLook)
            delta = -delta;
        // The limits are in degrees and the steering in radians. With m_pitchDown at 30 the lower
        // bound is about -0.52.
        const float up = device->m_pitchUp * kDegreesToRadians;
        const float down = -device->m_pitchDown * kDegreesToRadians;
        device->SetSteering(std::fmax(down, std::fmin(up, device->m_steerPitch + delta)));
    }
    float side = 0.0f;
    float ahead = 0.0f;
    // On a steep slope both values stay 0, so the targets are 0 and the device is not driven.
    if (!(m_movementFlags & kSteepSlope)) {
        // These are signed left and back, and the targets below negate them. A full push right
        // gives a side of -1 before shaping, hence a positive right target.
        side = m_moveInput[kMoveLeft] - m_moveInput[kMoveRight];
        ahead = m_moveInput[kMoveBack] - m_moveInput[kMoveForward];
        ShapeStickInput(side, ahead);
    }
    const float rightTarget = device->m_walkSpeed * -side;
    const float forwardTarget = device->m_walkSpeed * -ahead;
    const bool rightCounts = rightTarget != m_velocityRequest.x;
    const bool forwardCounts = forwardTarget != m_velocityRequest.z;
    // Only the change between Idle and Walk is made here; a device in another mode keeps it.
    if (forwardCounts || turning || rightCounts) {
        if (InState(device, "Idle"))
            device->SetModeByName0("Walk");
    } else if (InState(device, "Walk")) {
        device->SetModeByName0("Idle");
    }
    device->BlendVelocityAlongAxis(kForwardAxis, kDeviceBlend, forwardTarget);
    device->BlendVelocityAlongAxis(kRightAxis, kDeviceBlend, rightTarget);
}

void Player::HopGuidedDevice()
{
    GuidedDeviceObject* device = AsGuidedDeviceObject(m_guidedDevice.Get());
    // A device already in its jump cannot hop again. Below, only the upward speed is replaced, so
    // the hop keeps its run.
    if (!device || InState(device, "Jump"))
        return;
    Vec3 velocity = device->GetVelocity();
    velocity.y = device->m_jumpSpeed;
    device->SetVelocity(velocity);
    device->SetModeByName0("Jump");
}

void Player::EnterUsingGuidedDevice()
{
    SwitchEffect(kRadialBlurSlot, 1);
}

void Player::UpdateUsingGuidedDevice(float dt)
{
    // When the device is gone the player returns to Idle, so this state does not outlive it.
    if (m_guidedDevice.Get())
        SteerGuidedDevice(dt);
    else
        SetModeByName0("Idle");
}

// Switches off two effects although entering switches on only the radial blur, so the other does
// not stay on after the device is left.
void Player::ExitUsingGuidedDevice()
{
    m_guidedDevice.Clear();
    SwitchEffect(kPrismEdgedBlurSlot, 0);
    SwitchEffect(kRadialBlurSlot, 0);
}

// ---- The remote-controlled device ----

void Player::EnterUsingRC()
{
    m_inventory.SetWeaponVisible(0);
}

void Player::ExitUsingRC()
{
    m_inventory.SetWeaponVisible(1);
    m_rcDevice.Clear();
}

namespace PlayerStates {

// These functions let the state table call the player's methods through a plain Actor. The
// remote-controlled device has an enter and an exit but no update here.
void UsingTurretEnter(Actor* actor)
{
    AsPlayer(actor)->EnterUsingTurret();
}

void UsingTurretUpdate(Actor* actor, float dt)
{
    AsPlayer(actor)->UpdateUsingTurret(dt);
}

void UsingTurretExit(Actor* actor)
{
    AsPlayer(actor)->ExitUsingTurret();
}

void UsingRCEnter(Actor* actor)
{
    AsPlayer(actor)->EnterUsingRC();
}

void UsingRCExit(Actor* actor)
{
    AsPlayer(actor)->ExitUsingRC();
}

void UsingGuidedDeviceEnter(Actor* actor)
{
    AsPlayer(actor)->EnterUsingGuidedDevice();
}

void UsingGuidedDeviceUpdate(Actor* actor, float dt)
{
    AsPlayer(actor)->UpdateUsingGuidedDevice(dt);
}

void UsingGuidedDeviceExit(Actor* actor)
{
    AsPlayer(actor)->ExitUsingGuidedDevice();
}

} // namespace PlayerStates
