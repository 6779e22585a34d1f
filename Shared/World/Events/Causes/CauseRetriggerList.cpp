/*
 * Keeps causes blocked by pointer until their time runs out.
 */
#include "Shared/World/Events/Causes/CauseRetriggerList.h"

bool CauseRetriggerList::Contains(const Cause* cause) const
{
    for (const Entry& entry : m_entries) {
        if (entry.cause == cause)
            return true;
    }
    return false;
}

void CauseRetriggerList::Update(float dt)
{
    // The index stays put after an erase, because the next entry has moved into the freed slot.
    for (size_t i = 0; i < m_entries.Count();) {
        Entry& entry = m_entries[i];
        if (entry.secondsLeft < 0.0f) {
            ++i;
        } else if (dt >= entry.secondsLeft) {
            m_entries.Erase(i, 1);
        } else {
            entry.secondsLeft -= dt;
            ++i;
        }
    }
}
