/*
 * Tears down an actor's optional sub-records and manages the spin periods, the counters and the
 * owned object. A null pointer means that the record was not made, and a freed one is set back to
 * null. The counters pointer owns nothing: it is null or points at the list inside this same
 * record. Two routes free the rest, WorldDelete and DestroyActorRecord, so a new owned member
 * needs its own step in the destructor.
 */
#include "Shared/World/Core/Actor/ActorExtras.h"

#include "Engine/Core/Diagnostics/Diagnostics.h"
#include "Shared/World/Core/Actor/ActorOwnedObject.h"
#include "Shared/World/Core/Actor/ActorRecordSeams.h"
#include "Shared/World/Core/Components/AxisSpin.h"
#include "Shared/World/Core/Components/DamageComponent.h"
#include "Shared/World/Core/Movement/GroundMovement.h"
#include "Shared/World/Core/Components/KeySequenceComponent.h"
#include "Shared/World/Core/Components/ShadowComponent.h"
#include "Shared/World/Core/Game/WorldAlloc.h"

ActorExtras::~ActorExtras()
{
    owner = nullptr;
    WorldDelete(inte);
    inte = nullptr;
    DestroyActorRecord(angularSpin);
    angularSpin = nullptr;
    DestroyActorRecord(platform);
    platform = nullptr;
    // Only cleared, not deleted, because it points into m_counterList, which is emptied next.
    counters = nullptr;
    m_counterList.Erase(0, m_counterList.Count());
    m_counterList.ShrinkToFit();
    DeleteOwnedObject();
    path = nullptr;
    WorldDelete(keySequence);
    keySequence = nullptr;
    WorldDelete(damage);
    damage = nullptr;
    DestroyActorRecord(bounce);
    bounce = nullptr;
    WorldDelete(shadow);
    shadow = nullptr;
    DestroyActorRecord(pathFollower);
    pathFollower = nullptr;
    WorldDelete(axisSpin);
    axisSpin = nullptr;
    DestroyActorRecord(timedControllers);
    timedControllers = nullptr;
    DestroyActorRecord(groundContact);
    groundContact = nullptr;
    WorldDelete(groundMovement);
    groundMovement = nullptr;
    WorldDelete(spinPeriods);
    spinPeriods = nullptr;
}

Vec3* ActorExtras::GetSpinPeriods()
{
    if (!spinPeriods)
        spinPeriods = WorldNew<Vec3>(Vec3{0.0f, 0.0f, 0.0f});
    return spinPeriods;
}

// Old values are not kept: the list is emptied first, so Resize fills every entry anew. Going from
// 3 counters to 5 gives five zero ones. A negative n counts as 0.
void ActorExtras::SetCounterCount(int32_t n)
{
    counters = nullptr;
    m_counterList.Erase(0, m_counterList.Count());
    if (n <= 0) {
        // Erasing drops the entries; this step hands back their storage, which is wanted only when
        // no counters follow.
        m_counterList.ShrinkToFit();
        return;
    }
    if (n > kMaxCounters) {
        LogPrintf("Counters: %i counters asked, %i given\n", n, kMaxCounters);
        n = kMaxCounters;
    }
    m_counterList.Resize(size_t(n), ActorCounter{0, 0});
    counters = &m_counterList;
}

void ActorExtras::DeleteOwnedObject()
{
    delete ownedObject;
    ownedObject = nullptr;
}
