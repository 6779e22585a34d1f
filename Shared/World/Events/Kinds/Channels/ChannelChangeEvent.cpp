/*
 * Changes one channel of the target, at once or over time. The keys are offered to this class's
 * table, then to the shared change record, then to Event. Execute computes the value from the
 * record, a random spread and a level variable, then either hands it to a ChannelChangeController
 * or applies it directly.
 */
#include "Shared/World/Events/Kinds/Channels/ChannelChangeEvent.h"

#include <cstddef>

#include <new>

#include "Engine/Core/Data/PropertyReader.h"
#include "Engine/Core/Diagnostics/Diagnostics.h"
#include "Engine/Core/Math/FloatMath.h"
#include "Engine/Core/Math/Random.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/Channels/ActorChannels.h"
#include "Shared/World/Core/Game/Game.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Events/Kinds/Channels/ChannelChangeController.h"

namespace {

#define FIELD(member) int32_t(offsetof(ChannelChangeEvent::Data, member))
const PropertyTableRow kTable[] = {
    {"RV", PropertyReader::kFloat, FIELD(randomSpread), nullptr},
    {"M", PropertyReader::kInt, FIELD(variable), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace

int ChannelChangeEvent::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadTableProperty(&m_kind, kTable)) {
        // Only M1 to M10 exist; another number would read past the level's variables.
        if (reader.IsKey("M") && (m_kind.variable < 0 || m_kind.variable > 10)) {
            LogPrintf("ChCh: variable M%d does not exist; the value is not scaled\n", m_kind.variable);
            // Zero means no variable, so Execute uses a factor of 1.
            m_kind.variable = 0;
        }
        return 1;
    }
    if (m_change.ReadProperty(reader))
        return 1;
    return Event::ReadProperty(reader);
}

void ChannelChangeEvent::Execute(Actor*, Actor*, Actor* target)
{
    if (!target)
        return;
    const ChannelChangeData::Data& data = m_change.GetData();
    // The spread is drawn anew at each execution and lies on both sides of the value.
    const float r = m_kind.randomSpread != 0.0f ? RandomFloat(-m_kind.randomSpread, m_kind.randomSpread) : 0.0f;
    Level* level = target->GetLevel();
    // The number is used directly as the index, so M1 reads element 1.
    const float m = m_kind.variable != 0 && level ? level->expressionVariables[m_kind.variable] : 1.0f;
    // The spread is added before scaling: value 10, spread result 2 and variable 0.5 give 6.
    const float c = m * (data.value + r);
    // A timed change gets the value computed once here, so the random part stays fixed during the
    // ease.
    if (data.time != 0.0f) {
        target->AddTimedController(new (std::nothrow) ChannelChangeController(target, data, c), true);
        return;
    }
    // With "T" set, an add of 60 at a frame time of 0.02 adds 1.2; without it the factor is 1.
    const float d = data.perFrame && g_game ? g_game->GetFrameTime() : 1.0f;
    // The defaults, both 0, therefore mean no range.
    const bool ranged = data.minimum < data.maximum;
    switch (data.application) {
    case 0:
        SetActorChannel(target, data.channel, ranged ? Clamp(d * c, data.minimum, data.maximum) : c);
        break;
    case 1:
        if (ranged)
            ApplyActorChannel(target, data.channel, d * c, data.minimum, data.maximum);
        else
            AddActorChannel(target, data.channel, d * c);
        break;
    case 2: {
        // The range limits the product, not the factor: channel 4 times 2 with a range of 0 to 5
        // gives 5.
        const float l = GetActorChannel(target, data.channel);
        SetActorChannel(target, data.channel, ranged ? Clamp(l * d * c, data.minimum, data.maximum) : l * c);
        break;
    }
    default:
        break;
    }
}
