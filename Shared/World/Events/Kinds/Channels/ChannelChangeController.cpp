/*
 * Runs an eased channel change over several updates. Start records the channel's value, each
 * Update turns the elapsed time into a fraction and applies the set, add or multiply mode, and the
 * last one finishes the controller. Ease supplies the curve for set and add; multiply does not use
 * it.
 */
#include "Shared/World/Events/Kinds/Channels/ChannelChangeController.h"

#include "Shared/World/Core/Channels/ActorChannels.h"
#include "Shared/World/Events/Kinds/Channels/ChannelEases.h"

namespace {

// Channels 7 to 9 hold angles in degrees, whose difference needs its own helper instead of a plain
// subtraction.
bool IsAngle(int32_t channel)
{
    return channel >= 7 && channel <= 9;
}

} // namespace

ChannelChangeController::ChannelChangeController(Actor* controlled, const ChannelChangeData::Data& data,
                                                 float newValue)
    : TimedController(controlled, newValue), m_data(data)
{
    m_data.value = newValue;
}

ChannelChangeController::~ChannelChangeController() = default;

uint32_t ChannelChangeController::Start()
{
    const uint32_t result = TimedController::Start();
    // The start value is taken here and not in the constructor, so the ease begins from what the
    // channel holds when the controller starts.
    m_startValue = actor ? GetActorChannel(actor, m_data.channel) : 0.0f;
    m_added = 0.0f;
    return result;
}

// For a whole of 10 at f 0.5, linear gives 5 and quadratic 2.5.
float ChannelChangeController::Ease(float whole, float f) const
{
    switch (m_data.curve) {
    case 0:
        return f * whole;
    case 1:
        return ChannelEases::CosineEase(0.0f, whole, f);
    case 2:
        return f * f * whole;
    case 3:
        return ChannelEases::QuadEaseOut(0.0f, whole, f);
    case 4:
        return ChannelEases::OvershootEase(elapsed, m_data.time) * whole;
    default:
        return 0.0f;
    }
}

void ChannelChangeController::Update(float dt)
{
    TimedController::Update(dt);
    // Less than a millisecond left counts as finished, so rounding in the elapsed time does not
    // cost another update.
    const bool stillRunning = m_data.time - elapsed > 0.001f;
    const float f = elapsed / m_data.time;
    if (actor) {
        switch (m_data.application) {
        case 0: {
            // The final update writes the value itself, not the curve's result. While running, an
            // unknown curve writes 0.
            float next = m_data.value;
            if (stillRunning) {
                const float delta = IsAngle(m_data.channel)
                                        ? ChannelEases::AngleDifferenceDegrees(m_data.value, m_startValue)
                                        : m_data.value - m_startValue;
                const bool known = m_data.curve >= 0 && m_data.curve <= 4;
                next = known ? m_startValue + Ease(delta, f) : 0.0f;
            }
            SetActorChannel(actor, m_data.channel, next);
            break;
        }
        case 1: {
            // Only the growth since the last update is added, so changes made by others survive.
            // Adding 10 linearly, fractions 0.25 and 0.5 give steps of 2.5 each, and the final
            // update adds the remaining 5.
            const float g = stillRunning ? Ease(m_data.value, f) : m_data.value;
            const float step = g - m_added;
            m_added = g;
            if (m_data.minimum < m_data.maximum)
                ApplyActorChannel(actor, m_data.channel, step, m_data.minimum, m_data.maximum);
            else
                AddActorChannel(actor, m_data.channel, step);
            break;
        }
        // This multiplies at every update, the final one included, so the result depends on the
        // number of updates.
        case 2:
            SetActorChannel(actor, m_data.channel, GetActorChannel(actor, m_data.channel) * m_data.value);
            break;
        default:
            break;
        }
    }
    if (!stillRunning)
        Finish();
}
