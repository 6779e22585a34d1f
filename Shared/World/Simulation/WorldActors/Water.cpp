#include "Shared/World/Simulation/WorldActors/Water.h"

#include <cstddef>

const ClassInfo Water::s_classInfo = {&Actor::s_classInfo};

#define FIELD(member) int32_t(offsetof(Water::Data, member))
const PropertyTableRow Water::s_properties[] = {
    {"Viscosity", PropertyReader::kFloat, FIELD(viscosity), nullptr},
    {"Dampening", PropertyReader::kFloat, FIELD(dampening), nullptr},
    {"Perturbation", PropertyReader::kFloat, FIELD(perturbation), nullptr},
    {"InitialRipple", PropertyReader::kInt, FIELD(initialRipple), nullptr},
    {"Tesselation", PropertyReader::kInt, FIELD(tessellation), nullptr},
    {},
};
#undef FIELD

Water::Water(const char* newName, const char* newTypeKey, const char* newMeshFile)
    : Actor(newName, newTypeKey, newMeshFile)
{
    SetVisible(false);
    SetBoundingRadius(0.0f, false);
    SetCollidable(false);
}

Water::~Water()
{
    // A surface would be deleted here and the own mesh put back; this
    // program's renderer never makes one.
    m_ownMesh = nullptr;
}

const ClassInfo* Water::GetClassInfo() const
{
    return &s_classInfo;
}

bool Water::OnTouched(Actor*, ContactRecord*)
{
    return false;
}

bool Water::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadTableProperty(&m_data, s_properties))
        return true;
    return Actor::ReadProperty(reader);
}

void Water::Initialise()
{
    Actor::Initialise();
    // The renderer is asked for a water surface only when the actor has a
    // mesh; this program's supplies none, so the mesh stays.
    SetCollidable(false);
}
