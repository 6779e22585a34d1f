#pragma once
// A light actor of the light category; its kind bits say static or
// dynamic and point, sun, ambient, accent or directional. The level's light
// manager reads its effective colours (colour and specular times the
// intensity) and, for a point light, its range: half the actor's x scale.
#include <cstdint>

#include "Engine/Core/Data/PropertyReader.h"
#include "Engine/Core/Math/Vec3.h"
#include "Shared/World/Core/Actor/Actor.h"

class Light : public Actor {
public:
    enum KindBit : uint32_t {
        kStatic = 0x1,
        kDynamic = 0x2,
        kPoint = 0x4,
        kSun = 0x8,
        kAmbient = 0x20,
        kAccent = 0x40,
        kDirectional = 0x80,
    };

    static const ClassInfo s_classInfo;

    // The actor-attached lights of the game build on this one.
    Light();
    Light(const char* name, const char* typeKey, const char* meshFile, uint32_t kind);
    ~Light() override;

    const ClassInfo* GetClassInfo() const override;
    void Update(float dt) override;
    // The table, then "LightColor" and "SpecularColor" (packed colours, low
    // byte red), then the actor's keys.
    bool ReadProperty(PropertyReader& reader) override;
    float GetIntensity() override { return m_data.intensity; }
    void SetIntensity(float intensity) override;
    Vec3 GetColour() override { return m_data.color; }
    void SetColour(const Vec3& colour) override;
    // The same two under the light's own spelling.
    void GetColor(Vec3& out) { out = m_data.color; }
    void SetColor(const Vec3& colour) { SetColour(colour); }

    void SetSpecularColour(const Vec3& colour);
    uint32_t GetKind() const { return uint32_t(m_data.kind); }
    void SetKind(uint32_t kind) { m_data.kind = int32_t(kind); }
    bool IsOn() const { return m_data.status != 0; }
    // "Status", for lights made by code.
    void SetOn(bool on) { m_data.status = on ? 1 : 0; }
    int32_t GetSunType() const { return m_data.sunType; }
    const Vec3& GetEffectiveColour() const { return m_data.effectiveColor; }
    const Vec3& GetEffectiveSpecular() const { return m_data.effectiveSpecular; }
    float GetDistance() const { return m_data.distance; }
    float GetRadius() const { return m_data.radius; }
    // Half the actor's scale: how far a point light reaches.
    float GetRange() const { return scale.x * 0.5f; }

    // Packed colour, low byte red, to floats 0 to 1.
    static Vec3 ColourFromPacked(uint32_t packed);

private:
    void Init();
    void RecomputeEffective();

    // The light's record after the actor's, in order; the table's rows
    // store into it.
    struct Data {
        int32_t status = 0;
        int32_t kind = 0;
        int32_t sunType = 0;
        Vec3 effectiveColor{0.0f, 0.0f, 0.0f};
        Vec3 effectiveSpecular{0.0f, 0.0f, 0.0f};
        float intensity = 0.5f;
        float distance = 0.0f;
        float radius = 0.0f;
        float reductionScratch[2][4] = {};
        Vec3 color{0.0f, 0.0f, 0.0f};
        Vec3 specularColor{0.0f, 0.0f, 0.0f};
    };
    Data m_data;

    static const PropertyTableRow s_properties[];
};
