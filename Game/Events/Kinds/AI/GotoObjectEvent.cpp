/*
 * Reads a destination and its arrival settings into m_kind, then on firing looks up the
 * destination and writes target, radius and flags to the enemy AI around a forced switch to its
 * Goto behaviour. The steps in Execute are ordered, because the switch resets part of what is set.
 */
#include "Game/Events/Kinds/AI/GotoObjectEvent.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"
#include "Game/AI/Enemy/EnemyAI.h"
#include "Game/Events/Kinds/AI/AIEventSupport.h"

namespace {

#define FIELD(member) int32_t(offsetof(GotoObjectEvent::Data, member))
const PropertyTableRow kTable[] = {
    {"GotoName", PropertyReader::kString, FIELD(gotoName), nullptr},
    {"ArrivalDistance", PropertyReader::kFloat, FIELD(arrivalDistance), nullptr},
    {"GotoArrivedState", PropertyReader::kString, FIELD(arrivedState), nullptr},
    {"GotoFace", PropertyReader::kBool, FIELD(face), nullptr},
    {"BreakOut", PropertyReader::kBool, FIELD(breakOut), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace

int GotoObjectEvent::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadTableProperty(&m_kind, kTable))
        return 1;
    return Event::ReadProperty(reader);
}

void GotoObjectEvent::Execute(Actor*, Actor*, Actor* target)
{
    EnemyAI* ai = AsEnemyAI(target);
    Actor* object = ai ? FindNamed(ai, m_kind.gotoName) : nullptr;
    // One test covers both a target that is no enemy AI and an unknown name, before the AI is
    // touched.
    if (!object)
        return;
    ai->SetGotoTarget(object);
    ai->m_faceMarkerOnArrival = uint8_t(m_kind.face);
    ai->m_gotoArrivalRadius = m_kind.arrivalDistance;
    ai->ForceBehaviour(EnemyAI::kGoto);
    // After the switch: entering Goto clears the flag.
    ai->m_gotoInterruptible = uint8_t(m_kind.breakOut);
    ai->SetGotoArrivedState(m_kind.arrivedState.CStr());
}
