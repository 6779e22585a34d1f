/*
 * Keeps a light's settings in one record and derives from them the colours the light manager
 * reads. The effective colour and specular are stored products, so each change of colour, specular
 * or intensity has to pass through RecomputeEffective. Construction resets the record, and
 * property reading tries the light's own keys before the actor's.
 */
#include "Shared/World/Simulation/Lighting/Light.h"

#include <cstddef>

const ClassInfo Light::s_classInfo = {&Actor::s_classInfo};

// The offsets count from the Data record, not from the Light, so StoreTyped must be given m_data.
const PropertyTableRow Light::s_properties[] = {
    {"Status", PropertyReader::kBool, int32_t(offsetof(Light::Data, status)), nullptr},
    {"SunType", PropertyReader::kEnum, int32_t(offsetof(Light::Data, sunType)), nullptr},
    {"LightIntensity", PropertyReader::kFloat, int32_t(offsetof(Light::Data, intensity)), nullptr},
    {"Distance", PropertyReader::kFloat, int32_t(offsetof(Light::Data, distance)), nullptr},
    {"Radius", PropertyReader::kFloat, int32_t(offsetof(Light::Data, radius)), nullptr},
    {},
};

Light::Light() : Actor()
{
    Init();
}

Light::Light(const char* newName, const char* newTypeKey, const char* newMeshFile, uint32_t lightKind)
    : Actor(newName, newTypeKey, newMeshFile)
{
    // Init comes first because it resets the whole record and would wipe the kind.
    Init();
    m_data.kind = int32_t(lightKind);
}

Light::~Light() = default;

void Light::Init()
{
    category |= kCategoryLight;
    m_data = Data{};
}

const ClassInfo* Light::GetClassInfo() const
{
    return &s_classInfo;
}

void Light::Update(float dt)
{
    Actor::Update(dt);
}

Vec3 Light::ColourFromPacked(uint32_t packed)
{
    // The top byte is ignored: 0x000080FF gives red 1, green 128 / 255 or about 0.5, and blue 0.
    return {float(packed & 0xFFu) / 255.0f, float((packed >> 8) & 0xFFu) / 255.0f,
            float((packed >> 16) & 0xFFu) / 255.0f};
}

void Light::RecomputeEffective()
{
    // Not clamped: a channel of 0.8 at intensity 2 gives 1.6.
    m_data.effectiveColor = m_data.color * m_data.intensity;
    m_data.effectiveSpecular = m_data.specularColor * m_data.intensity;
}

bool Light::ReadProperty(PropertyReader& reader)
{
    if (const PropertyTableRow* row = reader.FindTableRow(s_properties)) {
        if (!reader.StoreTyped(&m_data, *row))
            return false;
        // The table store writes the field directly and bypasses SetIntensity, so the products are
        // refreshed here. Colour and intensity may thus be read in either order.
        if (reader.IsKey("LightIntensity"))
            RecomputeEffective();
        return true;
    }
    int32_t packed = 0;
    if (reader.ReadKeyedInt("LightColor", &packed)) {
        SetColour(ColourFromPacked(uint32_t(packed)));
        return true;
    }
    if (reader.ReadKeyedInt("SpecularColor", &packed)) {
        SetSpecularColour(ColourFromPacked(uint32_t(packed)));
        return true;
    }
    return Actor::ReadProperty(reader);
}

void Light::SetIntensity(float intensity)
{
    m_data.intensity = intensity;
    RecomputeEffective();
}

void Light::SetColour(const Vec3& colour)
{
    m_data.color = colour;
    RecomputeEffective();
}

void Light::SetSpecularColour(const Vec3& colour)
{
    m_data.specularColor = colour;
    RecomputeEffective();
}
