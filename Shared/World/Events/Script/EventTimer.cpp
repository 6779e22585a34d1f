#include "Shared/World/Events/Script/EventTimer.h"

#include <cmath>

#include "Engine/Core/Math/Random.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Events/Script/Event.h"

EventTimer::EventTimer(Event* event, Actor* instigator, int32_t repeats)
    : m_event(event), m_secondsLeft(0.0f), m_repeatsLeft(repeats)
{
    m_secondsLeft = NextInterval();
    m_instigator.LinkTo(instigator);
}

EventTimer::~EventTimer() = default;

float EventTimer::NextInterval() const
{
    float seconds = m_event->GetDelay();
    float spread = m_event->GetSpread();
    if (spread > 0.0f)
        seconds += RandomFloat(-spread, spread);
    return seconds;
}

Actor* EventTimer::GetInstigator() const
{
    return static_cast<Actor*>(m_instigator.Owner());
}

bool EventTimer::Update(float dt, Level* level, Actor* owner)
{
    m_secondsLeft -= dt;
    if (m_secondsLeft > 0.0f)
        return true;
    // A delay of 0 would never lift the seconds above 0: such a timer fires
    // once an update. So does one whose interval leaves them where they were
    // (a delay below the float's resolution, or not a number), and a frame
    // that spans very many periods fires a bounded number of them, the rest
    // in the next updates. A negative interval (a spread wider than the
    // delay) only means one more firing now.
    const bool oncePerUpdate = !(m_event->GetDelay() > 0.0f);
    bool done = false;
    int32_t fired = 0;
    do {
        float percent = m_event->GetPercent();
        if (percent >= 0.0f || RandomFloat(0.0f, 100.0f) <= -percent)
            m_event->Fire(1, level, GetInstigator(), owner);
        ++fired;
        if (m_repeatsLeft > 0)
            --m_repeatsLeft;
        if (m_repeatsLeft == 0) {
            done = true;
            break;
        }
        const float before = m_secondsLeft;
        m_secondsLeft += NextInterval();
        if (m_secondsLeft == before || std::isnan(m_secondsLeft))
            break;
    } while (!(m_secondsLeft > 0.0f) && !oncePerUpdate && fired < kMaxFiringsPerUpdate);
    return !done;
}
