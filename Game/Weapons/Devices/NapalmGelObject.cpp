/*
 * Keeps a placed device waiting in "Idle" until it either times out or is damaged. Update reads
 * the mode's own clock, which Initialise sets going by entering "Idle"; TakeDamage spawns the
 * effect and then destroys the object, while a timeout destroys it with no effect.
 */
#include "Game/Weapons/Devices/NapalmGelObject.h"

#include "Engine/Core/Data/PropertyReader.h"
#include "Shared/World/Core/Actor/ActorModeState.h"

const ClassInfo NapalmGelObject::s_classInfo = {&DeviceAI::s_classInfo};

NapalmGelObject::NapalmGelObject(const char* name, const char* typeKey, const char* meshFile)
    : DeviceAI(name, typeKey, meshFile)
{
}

NapalmGelObject::~NapalmGelObject() = default;

const ClassInfo* NapalmGelObject::GetClassInfo() const
{
    return &s_classInfo;
}

bool NapalmGelObject::ReadProperty(PropertyReader& reader)
{
    if (reader.IsKey("NGFireName"))
        return reader.GetString(m_fireName) != 0;
    if (reader.IsKey("NGTmOut"))
        return reader.GetFloat(&m_timeout) != 0;
    return GameActor::ReadProperty(reader);
}

void NapalmGelObject::Initialise()
{
    DeviceAI::Initialise();
    SetModeByName0("Idle");
}

void NapalmGelObject::Update(float dt)
{
    GameActor::Update(dt);
    // The base update may already have killed the object or marked it for deletion, so the timer
    // must not destroy it again.
    if (!alive || deletePending)
        return;
    const float inState = modeState ? modeState->timeInMode : 0.0f;
    // A timeout left at 0 passes here at the first update, since 0 >= 0.
    if (inState >= m_timeout)
        Destroy();
}

void NapalmGelObject::TakeDamage(const DamageInfo& damage, bool notify)
{
    GameActor::TakeDamage(damage, notify);
    const Vec3 zero {0.0f, 0.0f, 0.0f};
    SpawnEffect(m_fireName.CStr(), 3, false, false, false, false, zero, zero, -1, nullptr);
    Destroy();
}
