#pragma once
// "WarclubHitFront" and "WarclubHitBack", fired by the war club's swing
// particles at a collision: the club marks the side that hit and shows its
// impact where a line from the particle to the contact first meets
// something (the front also at the contact point when nothing is in
// between). The club is the particle's owner, or its group actor when it
// has no owner; one that is not a war club gets the impact alone.
#include "Shared/World/Events/Script/Event.h"

class WarclubHitEvent : public Event {
public:
    static constexpr const char* kImpact = "$\\Data\\Particle\\ovel\\weapons\\warclub\\Impacts\\CLUB_HIT01.eff";
    static constexpr uint32_t kLineMask = 0x4000002bu;

    explicit WarclubHitEvent(bool front) : m_front(front) {}
    void ExecuteAtPoint(Particle* context) override;

private:
    bool m_front;
};
