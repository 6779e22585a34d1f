/*
 * Reads fog values and a mask of actions, then applies the chosen ones to the fog of the target's
 * level. Without a target, level or fog, Execute does nothing. The action bits are tested one by
 * one, so several can act in one event, and the order of the tests matters for the flags.
 */
#include "Shared/World/Events/Kinds/CameraScreenLevel/FogEvent.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Simulation/Lighting/FogSettings.h"

namespace {

#define FIELD(member) int32_t(offsetof(FogEvent::Data, member))
const PropertyTableRow kTable[] = {
    {"A", PropertyReader::kInt, FIELD(actions), nullptr},
    {"f_f", PropertyReader::kInt, FIELD(fogFlags), nullptr},
    {"f_t", PropertyReader::kFloat, FIELD(fogDensity), nullptr},
    {"f_bd", PropertyReader::kFloat, FIELD(fogBegin), nullptr},
    {"f_ed", PropertyReader::kFloat, FIELD(fogEnd), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace

int FogEvent::ReadProperty(PropertyReader& reader)
{
    // The colour is read into a signed local because the reader fills an int; the cast to unsigned
    // keeps its bit pattern.
    int32_t colour = 0;
    if (reader.ReadKeyedInt("f_c", &colour)) {
        m_kind.fogColour = uint32_t(colour);
        return 1;
    }
    if (reader.ReadTableProperty(&m_kind, kTable))
        return 1;
    return Event::ReadProperty(reader);
}

void FogEvent::Execute(Actor*, Actor*, Actor* target)
{
    Level* level = target ? target->GetLevel() : nullptr;
    FogSettings* fog = level ? level->fog : nullptr;
    if (!fog)
        return;
    const Data& k = m_kind;
    const int32_t bits = k.actions;
    // Replace, add and remove share one mask and run in this order, so with both 0x2 and 0x4 the
    // mask's bits end cleared.
    if (bits & 0x1)
        fog->SetFlags(uint32_t(k.fogFlags));
    if (bits & 0x2)
        fog->SetFlags(fog->GetFlags() | uint32_t(k.fogFlags));
    if (bits & 0x4)
        fog->SetFlags(fog->GetFlags() & ~uint32_t(k.fogFlags));
    if (bits & 0x8)
        fog->SetTargetRange(k.fogBegin, fog->GetEnd());
    if (bits & 0x10)
        fog->SetTargetRange(fog->GetBegin(), k.fogEnd);
    if (bits & 0x20)
        fog->SetTargetDensity(k.fogDensity);
    if (bits & 0x40)
        fog->SetTargetColor(k.fogColour);
}
