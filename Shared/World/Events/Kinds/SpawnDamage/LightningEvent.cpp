/*
 * Starts a configured lightning bolt between two actors, or ends the bolts of one. ReadProperty
 * fills the settings through the key table and limits the step count as they arrive. Execute
 * either ends the target's bolts or builds a Lightning actor, copies the settings into it and adds
 * it to self's level.
 */
#include "Shared/World/Events/Kinds/SpawnDamage/LightningEvent.h"

#include <cstddef>

#include <algorithm>
#include <cmath>
#include <new>

#include "Engine/Core/Data/PropertyReader.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/ActorTypes/ActorType.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Simulation/WorldActors/Lightning.h"

namespace {

#define FIELD(member) int32_t(offsetof(LightningEvent::Data, member))
const PropertyTableRow kTable[] = {
    {"shpn", PropertyReader::kString, FIELD(startHotPoint), nullptr},
    {"thpn", PropertyReader::kString, FIELD(endHotPoint), nullptr},
    {"pfn", PropertyReader::kString, FIELD(effect), nullptr},
    {"sws", PropertyReader::kFloat, FIELD(arch), nullptr},
    {"sv", PropertyReader::kFloat, FIELD(jitterAngle), nullptr},
    {"sl", PropertyReader::kFloat, FIELD(segmentLength), nullptr},
    {"slv", PropertyReader::kFloat, FIELD(lengthVariation), nullptr},
    {"mbf", PropertyReader::kInt, FIELD(minimumSteps), nullptr},
    {"lt", PropertyReader::kInt, FIELD(life), nullptr},
    {"minsbl", PropertyReader::kInt, FIELD(branchLifeMin), nullptr},
    {"maxsbl", PropertyReader::kInt, FIELD(branchLifeMax), nullptr},
    {"minsbns", PropertyReader::kInt, FIELD(branchSegmentsMin), nullptr},
    {"maxsbns", PropertyReader::kInt, FIELD(branchSegmentsMax), nullptr},
    {"sb", PropertyReader::kBool, FIELD(branches), nullptr},
    {"turnon", PropertyReader::kBool, FIELD(turnOn), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace

int LightningEvent::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadTableProperty(&m_kind, kTable)) {
        // A segment counts its steps in an int: keep "mbf" where the float
        // it becomes still converts back.
        m_kind.minimumSteps = std::min(m_kind.minimumSteps, Lightning::kMaxMinimumSteps);
        return 1;
    }
    return Event::ReadProperty(reader);
}

namespace {

int32_t FindHotPoint(Actor* actor, const String& name)
{
    // -1 stands for no hot point: no actor, no name or no type to search.
    if (!actor || name.IsEmpty() || !actor->GetType())
        return -1;
    return actor->GetType()->FindHotPoint(name.CStr());
}

} // namespace

void LightningEvent::Execute(Actor*, Actor* self, Actor* target)
{
    const Data& k = m_kind;
    // Turning off comes before the level check, so it needs neither self nor a level.
    if (!k.turnOn) {
        Lightning::EndBoltsFrom(target);
        return;
    }
    Level* level = self ? self->GetLevel() : nullptr;
    if (!level || !target)
        return;
    // With nothrow a failed allocation gives null, and the event is dropped without an exception.
    Lightning* bolt = new (std::nothrow) Lightning;
    if (!bolt)
        return;
    bolt->SetActors(self, target);
    // The two names are looked up on different actors: the start on self's type, the end on the
    // target's.
    bolt->SetHotPoints(FindHotPoint(self, k.startHotPoint), FindHotPoint(target, k.endHotPoint));
    bolt->SetEffect(k.effect.CStr());
    bolt->SetArch(k.arch);
    // The bolt takes the sine of the angle, not the angle: 30 degrees becomes about 0.52 radians
    // and is passed as 0.5.
    bolt->SetJitter(std::sin(k.jitterAngle * 0.017453292f));
    bolt->SetSegmentLength(k.segmentLength);
    bolt->SetLengthVariation(k.lengthVariation);
    bolt->SetMinimumSteps(k.minimumSteps);
    bolt->SetLife(k.life);
    bolt->SetBranchLifeRange(k.branchLifeMin, k.branchLifeMax);
    bolt->SetBranchSegmentRange(k.branchSegmentsMin, k.branchSegmentsMax);
    bolt->SetBranches(k.branches != 0);
    // The bolt joins the level last, once its actors and settings are in place, so that it is not
    // initialised with defaults.
    Level::AddAndInitialiseActor(level, bolt, nullptr);
}
