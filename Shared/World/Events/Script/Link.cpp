/*
 * Counts live links and their peak, and owns the teardown of a link's conditions, events and
 * cause.
 */
#include "Shared/World/Events/Script/Link.h"

#include "Shared/World/Events/Causes/Cause.h"
#include "Shared/World/Events/Conditions/LinkCondition.h"

int32_t Link::s_live = 0;
int32_t Link::s_highWater = 0;

Link::Link()
{
    if (++s_live > s_highWater)
        s_highWater = s_live;
}

Link::~Link()
{
    if (m_conditions) {
        for (LinkCondition* condition : *m_conditions)
            delete condition;
        delete m_conditions;
        m_conditions = nullptr;
    }
    // Cleared by hand so that the events go while the cause still exists; the member's own
    // destructor runs only after this body.
    m_events.Clear();
    if (m_ownsCause)
        delete m_cause;
    m_cause = nullptr;
    --s_live;
}

int32_t Link::GetCauseId() const
{
    return m_cause ? m_cause->GetId() : 0;
}

PtrVector<LinkCondition>* Link::AddConditionList()
{
    if (!m_conditions)
        m_conditions = new PtrVector<LinkCondition>;
    return m_conditions;
}
