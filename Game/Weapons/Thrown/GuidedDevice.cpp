/*
 * Throws the guided device and watches its shot until a device takes over the owner or the throw
 * is given up. Fire measures the room ahead, leaves the resulting speed in m_throwSpeed and starts
 * the Fire animation; OnParticleSpawned later applies that speed to the "Device" shot and keeps a
 * weak reference to it. From then on Update decides: a bound device ends the watch, while a
 * vanished or lost shot, or a dead owner, leads to GiveUp, which clears the inventory flag and the
 * hold that Fire set.
 */
#include "Game/Weapons/Thrown/GuidedDevice.h"

#include "Engine/Core/Diagnostics/Diagnostics.h"
#include "Engine/Core/Text/TextCompare.h"
#include "Game/Actors/Player/Player.h"
#include "Game/Shell/Hud/Hud.h"
#include "Game/Weapons/Base/WeaponInventory.h"
#include "Game/Weapons/Devices/ThrowerRecord.h"
#include "Game/Weapons/Thrown/WeaponGoEnterNoCrosshair.h"
#include "Game/Weapons/Types/WeaponTypeId.h"
#include "Shared/Particle/Runtime/Particle.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Core/Services/ParticleServices.h"
#include "Shared/World/Core/Services/WorldServices.h"
#include "Shared/World/Simulation/Collision/ContactRecord.h"

const ClassInfo GuidedDevice::s_classInfo = {&Weapon::s_classInfo};

namespace {

constexpr float kDegreesToRadians = 0.017453292f;
// The root and the static geometry leave no room.
constexpr uint32_t kRoomMask = 0x3u;

} // namespace

// The six named rows match the State ids and the 6 of GetStateIdCount, and the zero row closes the
// table; a new state has to be added in all three places.
const ModeTableRow GuidedDevice::s_table[] = {
    {kEnter, "Enter", nullptr, nullptr, nullptr, 0, 0, nullptr},
    {kExit, "Exit", nullptr, nullptr, nullptr, 0, 0, nullptr},
    {kIdle, "Idle", nullptr, nullptr, nullptr, 0, 0, nullptr},
    {kFire, "Fire", nullptr, nullptr, nullptr, 0, 0, nullptr},
    {kReload, "Reload", nullptr, nullptr, nullptr, 0, 0, nullptr},
    {kDefaultIdle, "DefaultIdle", nullptr, nullptr, nullptr, 0, 0, nullptr},
    {0, nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr},
};
const ModeTableChain GuidedDevice::s_chain = {GuidedDevice::s_table, &Weapon::s_modeChain};

GuidedDevice::GuidedDevice(const char* name, const char* typeKey, const char* meshFile)
    : Weapon(name, typeKey, meshFile)
{
    SetWeaponType(kWeaponGuidedDevice);
}

GuidedDevice::~GuidedDevice() = default;

const ClassInfo* GuidedDevice::GetClassInfo() const
{
    return &s_classInfo;
}

const ModeTableRow* GuidedDevice::GetModeTable()
{
    return s_table;
}

const ModeTableChain* GuidedDevice::GetModeTableChain()
{
    return &s_chain;
}

void GuidedDevice::Initialise()
{
    OnPropertiesRead();
    // Its shots carry the player's record, or the player when it has none
    // (the device binds by it).
    Actor::SetOwner(m_owner ? ThrowerRecord(m_owner) : nullptr);
    m_thrown.Clear();
}

bool GuidedDevice::CanFire()
{
    const int32_t state = GetStateId();
    return (state == kIdle || state == kDefaultIdle) && Weapon::CanFire()
        && !m_owner->IsModeFlagSet(Player::kStateClimbing);
}

void GuidedDevice::Fire()
{
    if (!CanFire())
        return;
    m_throwSpeed = kFullThrow;
    Vec3 angles;
    m_owner->GetRotationEuler(angles);
    // Only the pitch comes from the aim, which is in degrees; the other angles stay the owner's
    // own.
    angles.x = m_owner->GetAimAngles().x * kDegreesToRadians;
    Vec3 direction {0.0f, 0.0f, -kFullThrow};
    direction.RotateXYZ(angles);
    Vec3 start = m_owner->position;
    start.y += m_owner->GetEyeHeight();
    LogPrintf("Throwing GuidedDevice \n\tPosition %f,%f,%f\tDirection %f,%f,%f\n", start.x, start.y, start.z,
        direction.x, direction.y, direction.z);
    ContactRecord contact;
    if (level && level->CastRay(&contact, m_owner, kRoomMask, start, direction, 0.0f)) {
        const Vec3 hit = contact.GetPosition();
        const float distance = (hit - start).Length();
        LogPrintf("\tCollision at point %f,%f,%f\n", hit.x, hit.y, hit.z);
        LogPrintf("\tDistance is %f\n", distance);
        // The distance picks one of three speeds: a wall at 2.0 gives -1 and refuses the throw,
        // one at 3.0 gives half the distance, 1.5, and one at 5.0 keeps the full 6.
        if (distance < kRefusedBelow) {
            LogPrintf("Can't throw\n");
            m_throwSpeed = -1.0f;
        } else if (distance < kShortenedBelow) {
            m_throwSpeed = distance * 0.5f;
            LogPrintf("Can throw, but limited distance is %f\n", m_throwSpeed);
        }
    }
    // Both refusals return before a round is spent or the owner frozen: an owner neither on the
    // ground nor crouched, and the -1 set above.
    if (!(m_owner->GetMovementFlags() & (Player::kOnGround | Player::kCrouched)) || m_throwSpeed <= 0.0f)
        return;
    m_owner->GetInventory().m_guidedDeviceOut = 1;
    UseAmmo(-1);
    EnterState(kFire);
    m_owner->SetMode0(m_owner->IsMultiplayer() ? kMultiplayerThrowState : Player::kIdleNoControl);
    m_owner->Hold(-1.0f);
    m_owner->SetVelocity(Vec3 {0.0f, 0.0f, 0.0f});
    if (Hud* hud = m_owner->GetHud())
        hud->SetDisplayMask(0);
}

void GuidedDevice::OnParticleSpawned(Particle* particle, const char* name)
{
    if (!particle || !name || CompareNoCase(name, "Device") != 0)
        return;
    // The spawned velocity gives only the direction; its length is replaced by the speed Fire
    // chose.
    particle->m_velocity.TryNormalize();
    particle->m_velocity = particle->m_velocity * m_throwSpeed;
    m_thrown.Set(particle);
    m_inFlight = true;
}

void GuidedDevice::GiveUp()
{
    m_inFlight = false;
    if (Particle* thrown = m_thrown.Get()) {
        m_thrown.Clear();
        if (ParticleServices* particles = Particles())
            particles->Release(thrown, true);
    }
    if (m_owner) {
        // In multiplayer no other weapon is selected here.
        if (!IsMultiplayerGame())
            m_owner->GetInventory().SelectNextPrevious(true);
        m_owner->GetInventory().m_guidedDeviceOut = 0;
        m_owner->Release();
    }
    // Makes up for the 0 that the end of the Fire animation puts here.
    m_ready = 1;
}

void GuidedDevice::Update(float dt)
{
    Weapon::Update(dt);
    Particle* thrown = m_thrown.Get();
    if (!m_owner)
        return;
    // This has to come before the test for a missing shot: once a device is bound the shot may end
    // normally, and with the flag still set GiveUp would take the owner away from the device.
    if (m_owner->m_guidedDevice.Get())
        m_inFlight = false;
    if (!thrown) {
        // The shot ended and no device took the thrower over (the device
        // the shot made found no thrower, or none was made): the thrower
        // is not left frozen.
        if (m_inFlight) {
            GiveUp();
            m_owner->SetMode0(Player::kIdle);
        }
        return;
    }
    // A dead owner is released but not put into Player::kIdle, unlike in the other two endings.
    if (!m_owner->health || m_owner->GetHealth() <= 0.0f) {
        GiveUp();
        return;
    }
    const Vec3& v = thrown->m_velocity;
    const bool moving = v.x != 0.0f || v.y != 0.0f || v.z != 0.0f;
    ParticleServices* particles = Particles();
    const Vec3 at = particles ? particles->GetPosition(thrown) : position;
    // A motionless shot is not judged lost, since its device may still bind. Without particle
    // services the distance is 0, so no shot is lost that way either.
    if (!m_owner->m_guidedDevice.Get() && moving && (at - position).Length() > kLostDistance) {
        GiveUp();
        m_owner->SetMode0(Player::kIdle);
    }
}

void GuidedDevice::GoEnter()
{
    WeaponGoEnterNoCrosshair(this);
}

void GuidedDevice::GoIdle()
{
    EnterState(kIdle);
}

void GuidedDevice::GoExit()
{
    if (!m_owner || m_owner->GetInventory().GetAmmo(kWeaponGuidedDevice, 0) == 0) {
        OnExitDone();
        return;
    }
    EnterState(kExit);
}

void GuidedDevice::OnAnimationEnd()
{
    switch (GetStateId()) {
    case kExit:
        OnExitDone();
        break;
    case kEnter:
        EnterState(kDefaultIdle);
        break;
    case kFire:
        m_ready = 0;
        EnterState(kDefaultIdle);
        break;
    case kIdle:
        RestartState();
        break;
    case kDefaultIdle:
        // RestartState follows in both cases: it restarts Idle once the idle time is above 30, and
        // DefaultIdle before that.
        if (m_owner && m_owner->GetIdleTime() > kIdleBeforeRelaxing)
            EnterState(kIdle);
        RestartState();
        break;
    default:
        break;
    }
}
