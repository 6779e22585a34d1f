/*
 * Reads an object name, a shot count and flags into m_kind, then on firing resolves the object and
 * forces the enemy AI into its Shoot behaviour. Target and shot limit are set before the switch.
 */
#include "Game/Events/Kinds/AI/ShootObjectEvent.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"
#include "Game/AI/Enemy/EnemyAI.h"
#include "Game/Events/Kinds/AI/AIEventSupport.h"

namespace {

#define FIELD(member) int32_t(offsetof(ShootObjectEvent::Data, member))
const PropertyTableRow kTable[] = {
    {"ObjectName", PropertyReader::kString, FIELD(objectName), nullptr},
    {"Shots", PropertyReader::kInt, FIELD(shots), nullptr},
    {"AttackType", PropertyReader::kInt, FIELD(attackType), nullptr},
    {"BreakOut", PropertyReader::kBool, FIELD(breakOut), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace

int ShootObjectEvent::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadTableProperty(&m_kind, kTable))
        return 1;
    return Event::ReadProperty(reader);
}

void ShootObjectEvent::Execute(Actor*, Actor*, Actor* target)
{
    EnemyAI* ai = AsEnemyAI(target);
    Actor* object = ai ? FindNamed(ai, m_kind.objectName) : nullptr;
    if (!object)
        return;
    ai->SetShootTarget(object);
    // The count is narrowed to 16 bits; -1 keeps its value.
    ai->SetShotLimit(int16_t(m_kind.shots));
    ai->ForceBehaviour(EnemyAI::kShoot);
    // Written after the switch, as in GotoObjectEvent, so the value from "BreakOut" is the one
    // that stands.
    ai->m_gotoInterruptible = uint8_t(m_kind.breakOut);
}
