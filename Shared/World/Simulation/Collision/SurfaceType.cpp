/*
 * Holds a surface's values and applies its damage. ReadSurfaceTypeEntry makes a surface, then
 * offers it each deeper key of the entry; a key it refuses goes to a spare bounce record, which
 * the surface takes over only if a key was accepted there. Later, ApplyToActor turns the
 * per-second damage into one frame's worth.
 */
#include "Shared/World/Simulation/Collision/SurfaceType.h"

#include <new>

#include "Engine/Core/Data/PropertyReader.h"
#include "Engine/Core/Memory/EngineAllocator.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/Components/BounceComponent.h"
#include "Shared/World/Core/Components/DamageInfo.h"
#include "Shared/World/Core/Game/Game.h"

namespace {

// Offsets count from the start of Values, so the table must be read into m_values and not into the
// surface itself.
#define FIELD(member) int32_t(offsetof(SurfaceType::Values, member))
const PropertyTableRow kSurfaceTable[] = {
    {"Types", PropertyReader::kInt4, FIELD(kind), nullptr},
    {"Flags", PropertyReader::kInt4, FIELD(flags), nullptr},
    {"Friction", PropertyReader::kFloat, FIELD(friction), nullptr},
    {"Glow", PropertyReader::kFloat, FIELD(glow), nullptr},
    {"Damagees", PropertyReader::kInt4, FIELD(damagees), nullptr},
    {"Damage", PropertyReader::kFloat, FIELD(damage), nullptr},
    {"Dk", PropertyReader::kInt4, FIELD(damageKind), nullptr},
    {"m_sp", PropertyReader::kInt4, FIELD(special), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

// The entry's keys are logged without a context phrase.
const char kNoContext[] = "";

} // namespace

SurfaceType::SurfaceType(const char* name) : m_name(name ? name : "") {}

// The surface owns its bounce record, which may be null.
SurfaceType::~SurfaceType()
{
    delete m_bounce;
}

// The noexcept matters: it makes a new expression test for null and skip the constructor when the
// heap is exhausted.
void* SurfaceType::operator new(size_t size) noexcept
{
    return EngineAlloc(size);
}

void SurfaceType::operator delete(void* block)
{
    EngineFree(block);
}

void SurfaceType::SetBounce(BounceComponent* bounce)
{
    // Setting the record already held must not delete it; passing null drops the current one.
    if (bounce != m_bounce)
        delete m_bounce;
    m_bounce = bounce;
}

bool SurfaceType::ReadProperty(PropertyReader& reader)
{
    return reader.ReadTableProperty(&m_values, kSurfaceTable) != 0;
}

void SurfaceType::ApplyToActor(int32_t, Actor* actor)
{
    // A surface with no category bits set affects nobody.
    if (!actor || (uint32_t(m_values.damagees) & actor->category) == 0)
        return;
    // At 30 damage per second a frame of 0.05 seconds takes 1.5 health, and -30 gives back 1.5.
    // Invulnerability stops the damage but not the healing.
    float amount = (g_game ? g_game->GetFrameTime() : 0.0f) * m_values.damage;
    if (amount > 0.0f && !(actor->stateFlags & Actor::kStateInvulnerable))
        actor->TakeDamage(DamageInfo(amount, m_values.damageKind), true);
    if (amount < 0.0f)
        actor->AddHealth(-amount, true, 0);
}

SurfaceType* ReadSurfaceTypeEntry(PropertyReader& reader)
{
    // The name is the value of the entry's own key, so it is fetched before the reader moves on.
    const char* name = reader.GetValueText();
    SurfaceType* surface = g_game ? g_game->CreateSurfaceType(name) : new SurfaceType(name);
    BounceComponent* bounce = surface ? new (std::nothrow) BounceComponent() : nullptr;
    bool bounceRead = false;
    int32_t depth = reader.GetDepth();
    reader.Next();
    // An entry at depth 2 takes in the keys at depth 3 and deeper; the first key at depth 2 or
    // less ends it.
    while (!reader.AtEnd() && reader.GetDepth() >= depth + 1) {
        if (!surface) {
            // Nothing to give the keys to: the entry is stepped over.
        } else if (surface->ReadProperty(reader)) {
            reader.LogAccepted(kNoContext);
        } else if (bounce && bounce->ReadProperty(reader)) {
            bounceRead = true;
            reader.LogAccepted(kNoContext);
        } else {
            reader.LogRejected(kNoContext);
        }
        // Moves on whichever branch ran, so a rejected key cannot stall the loop.
        reader.Next();
    }
    // Without an accepted bounce key the surface keeps a null record.
    if (bounceRead)
        surface->SetBounce(bounce);
    else
        delete bounce;
    return surface;
}
