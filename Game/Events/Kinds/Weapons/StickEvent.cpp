#include "Game/Events/Kinds/Weapons/StickEvent.h"

#include <cstring>

#include "Engine/Core/Data/PropertyReader.h"
#include "Engine/Core/Diagnostics/Diagnostics.h"
#include "Game/Weapons/Devices/GuidedDeviceObject.h"
#include "Game/Weapons/Devices/SpikedMineObject.h"
#include "Game/Weapons/Pickups/KavanPickup.h"
#include "Shared/World/Core/Game/Game.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/Particle/Runtime/Particle.h"
#include "Shared/World/Simulation/Collision/ContactRecord.h"

namespace {

constexpr float kHalfTurn = 3.14159265f;

} // namespace

int StickEvent::ReadProperty(PropertyReader& reader)
{
    if (reader.IsKey("ActorSpawn")) {
        reader.GetString(actorSpawn);
        return 1;
    }
    return Event::ReadProperty(reader);
}

void StickEvent::ExecuteAtPoint(Particle* context)
{
    Level* top = g_game ? g_game->GetTopLevel() : nullptr;
    ContactRecord* contact = top ? top->GetCurrentContact() : nullptr;
    if (!context || !contact || actorSpawn.IsEmpty())
        return;
    Actor* hit = contact->m_other;
    if (!hit)
        return;
    const Vec3 point = contact->GetPoint();
    Actor* made = top->SpawnActor(nullptr, "CarriedPickup", actorSpawn.CStr(), point, nullptr);
    if (!made)
        return;
    // The angles the particle keeps: read back from its transform they
    // would lose their range.
    const Vec3& particleAngles = context->m_rotation;
    const Vec3 rotation {-particleAngles.x, particleAngles.y + kHalfTurn, 0.0f};
    const Vec3 offset = point - hit->position;
    // The file name tells a mine from a pickup; the made actor must be of
    // that class to be used as one.
    if (std::strstr(actorSpawn.CStr(), "SpikedMineObject")) {
        SpikedMineObject* mine = AsSpikedMineObject(made);
        if (!mine) {
            LogPrintf("Stick: %s made no spiked mine\n", actorSpawn.CStr());
            return;
        }
        // The carry offset line goes on from this one.
        LogPrintf("Stuck a spikedmine to an actor at %f,%f,%f", hit->position.x, hit->position.y, hit->position.z);
        // Stuck on a guided device, the mine goes off at once.
        if (AsGuidedDeviceObject(hit))
            mine->SpawnAttachedEffect();
        mine->SetStuckTo(hit);
        mine->m_stuckOffset = offset;
        LogPrintf("\tCarry Offset of %f,%f,%f\n", offset.x, offset.y, offset.z);
        mine->m_stuckRotation = rotation;
        // The throw's group actor: the thrower when it was spawned with
        // "PlayerIsParent", else the weapon that spawned it (which lists no
        // mines); not the owner record nor the actor it hangs on. Held
        // weakly, so one gone meanwhile owns nothing.
        if (Actor* group = context->GetGroupActor())
            mine->SetOwner(group);
        return;
    }
    KavanPickup* pickup = AsKavanPickup(made);
    if (!pickup) {
        LogPrintf("Stick: %s made no pickup\n", actorSpawn.CStr());
        return;
    }
    pickup->SetRemovalTime(kPickupLifetime);
    pickup->SetCarrier(hit, offset, rotation);
    pickup->SetRotationEuler(rotation);
}
