/*
 * Runs a mine whose fuse, arming delay and proximity test all hang on the time spent in its
 * current mode. Each update tests the final fuse first, then the armed triggers, and moves the
 * mine with what it is stuck to only if neither went off. The blast spawns its effect before
 * Destroy, which takes the mine off the owner's list. SetStuckTo and the stuck offset and rotation
 * must come after Initialise, which resets them.
 */
#include "Game/Weapons/Devices/SpikedMineObject.h"

#include <cstring>

#include "Engine/Core/Data/PropertyReader.h"
#include "Game/Actors/Player/Player.h"
#include "Game/AI/Devices/TurretObject.h"
#include "Game/Weapons/Base/WeaponInventory.h"
#include "Shared/World/Core/Actor/ActorModeState.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Simulation/Collision/ContactRecord.h"

const ClassInfo SpikedMineObject::s_classInfo = {&DeviceAI::s_classInfo};

namespace {

// The turrets a stuck mine blows up as soon as it is armed.
constexpr const char* kTurretNames[] = {"SC_Turret01", "SC_Turret02", "SC_Turret03"};

} // namespace

SpikedMineObject::SpikedMineObject(const char* name, const char* typeKey, const char* meshFile)
    : DeviceAI(name, typeKey, meshFile)
{
}

SpikedMineObject::~SpikedMineObject() = default;

const ClassInfo* SpikedMineObject::GetClassInfo() const
{
    return &s_classInfo;
}

bool SpikedMineObject::ReadProperty(PropertyReader& reader)
{
    if (reader.IsKey("SMExpName"))
        return reader.GetString(m_explosionName) != 0;
    if (reader.IsKey("ArmTime"))
        return reader.GetFloat(&m_armTime) != 0;
    if (reader.IsKey("BoomTime"))
        return reader.GetFloat(&m_boomTime) != 0;
    if (reader.IsKey("Distance"))
        return reader.GetFloat(&m_distance) != 0;
    return GameActor::ReadProperty(reader);
}

void SpikedMineObject::Initialise()
{
    DeviceAI::Initialise();
    SetModeByName0("Idle");
    m_stuckLink.Clear();
    m_stuck = 0;
    m_stuckOffset = Vec3 {0.0f, 0.0f, 0.0f};
    m_stuckRotation = Vec3 {0.0f, 0.0f, 0.0f};
}

float SpikedMineObject::GetTimeInState() const
{
    return modeState ? modeState->timeInMode : 0.0f;
}

// The flag is kept beside the link on purpose: once the actor is gone the link reads null, and
// only the flag still tells Update that a drop is due.
void SpikedMineObject::SetStuckTo(Actor* actor)
{
    m_stuckLink.Set(actor);
    m_stuck = 1;
}

void SpikedMineObject::SetOwner(Actor* owner)
{
    m_ownerLink.Set(owner);
    // An owner that is not a player is still linked, but no inventory lists the mine.
    if (Player* player = owner ? ToPlayer(owner) : nullptr)
        player->GetInventory().AddPlacedObject(this);
}

void SpikedMineObject::SpawnAttachedEffect()
{
    const Vec3 zero {0.0f, 0.0f, 0.0f};
    SpawnEffect(m_explosionName.CStr(), 3, false, false, false, false, zero, zero, -1, nullptr);
    Destroy();
}

void SpikedMineObject::Destroy()
{
    // Delisted before the base destroys it; with the owner gone there is no list to correct.
    if (Player* player = m_ownerLink.Get() ? ToPlayer(m_ownerLink.Get()) : nullptr)
        player->GetInventory().RemovePlacedObject(this);
    GameActor::Destroy();
}

bool SpikedMineObject::SensesSomething()
{
    if (!level)
        return false;
    ContactRecord contact;
    // Distance goes in where the drop test passes its radius, so it sets the width of the probe,
    // not its length: one unit up, then one unit down.
    if (level->CastRay(&contact, this, kProximityMask, position, Vec3 {0.0f, 1.0f, 0.0f}, m_distance))
        return true;
    return level->CastRay(&contact, this, kProximityMask, position, Vec3 {0.0f, -1.0f, 0.0f}, m_distance);
}

bool SpikedMineObject::OnNamedTurret() const
{
    Actor* stuckTo = m_stuck ? m_stuckLink.Get() : nullptr;
    // Both the kind and the exact, case-sensitive name must match.
    if (!stuckTo || !AsTurretObject(stuckTo))
        return false;
    for (const char* name : kTurretNames)
        if (std::strcmp(stuckTo->GetName(), name) == 0)
            return true;
    return false;
}

void SpikedMineObject::FollowStuckActor()
{
    if (Actor* stuckTo = m_stuckLink.Get()) {
        // The offset is added along world axes, so an actor that turns does not swing the mine
        // around itself.
        SetPosition(stuckTo->position + m_stuckOffset);
        SetRotationEuler(m_stuckRotation);
        return;
    }
    // What it was stuck to is gone: it falls to the ground below.
    ContactRecord contact;
    if (level
        && level->CastRay(&contact, this, kGroundMask, position, Vec3 {0.0f, -kDropDistance, 0.0f}, kDropRadius)) {
        // A contact at height 2 leaves the mine at 2.5. With nothing hit it stays where it is;
        // either way the link is cleared below, so the drop is tried once.
        Vec3 rest = contact.GetPosition();
        rest.y += kRestHeight;
        SetPosition(rest);
        SetRotationEuler(m_stuckRotation);
    }
    m_stuckLink.Clear();
    m_stuck = 0;
}

void SpikedMineObject::Update(float dt)
{
    GameActor::Update(dt);
    if (!alive || deletePending)
        return;
    const float t = GetTimeInState();
    // With ArmTime 2 and BoomTime 30, a creature nearby at 1 second does nothing, at 2 it sets the
    // mine off, and at 30 the mine goes without any trigger.
    if (t >= m_boomTime) {
        SpawnAttachedEffect();
        return;
    }
    if (t >= m_armTime && (SensesSomething() || OnNamedTurret())) {
        SpawnAttachedEffect();
        return;
    }
    if (m_stuck)
        FollowStuckActor();
}
