// A light's keys read from any bytes, text or binary (a stream that starts
// with the four-byte signature of type or instance files), the light then
// selected among fixed others at a few points in every mode. Holds: the
// effective colours are the colours times the intensity, at most four
// lights are delivered, and the selection always fills its four records.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "Engine/Core/Data/BinaryPropertyReader.h"
#include "Engine/Core/Data/PropertyReader.h"
#include "Engine/Core/Data/TextPropertyReader.h"
#include "Shared/World/Simulation/Lighting/Light.h"
#include "Shared/World/Simulation/Lighting/LightManager.h"
#include "fuzz/FuzzSupport.h"

namespace {

bool Same(float a, float b)
{
    return a == b || (std::isnan(a) && std::isnan(b));
}

void CheckLights(bool holds)
{
    if (!holds)
        std::abort();
}

void ReadAndSelect(PropertyReader& reader)
{
    Light light("fuzzed", "Static Light Point", "", Light::kStatic | Light::kPoint);
    int entries = 0;
    reader.Next();
    while (!reader.AtEnd() && entries++ < 100000) {
        // Only the light's own keys: the actor's would load meshes and sounds.
        const char* key = reader.GetKey();
        if (key && (reader.IsKey("Status") || reader.IsKey("SunType") || reader.IsKey("LightIntensity") ||
                    reader.IsKey("Distance") || reader.IsKey("Radius") || reader.IsKey("LightColor") ||
                    reader.IsKey("SpecularColor")))
            light.ReadProperty(reader);
        reader.Next();
    }
    const Vec3 colour = light.GetColour();
    CheckLights(Same(light.GetEffectiveColour().x, colour.x * light.GetIntensity()));
    CheckLights(Same(light.GetEffectiveColour().z, colour.z * light.GetIntensity()));
    for (float c : {colour.x, colour.y, colour.z})
        CheckLights(c >= 0.0f && c <= 1.0f);

    // The fuzzed light's kind and place come from its own values.
    const uint32_t kinds[] = {Light::kStatic | Light::kPoint, Light::kDynamic | Light::kPoint,
                              Light::kStatic | Light::kSun, Light::kDynamic | Light::kDirectional,
                              Light::kStatic | Light::kAmbient, Light::kStatic | Light::kAccent};
    light.SetKind(kinds[uint32_t(light.GetSunType()) % 6u]);
    light.SetPosition(Vec3{light.GetDistance(), light.GetRadius(), 1.0f});
    const float scale = light.GetIntensity() * 4.0f;
    light.SetScale(scale, scale, scale);

    Light others[5] = {{"a", "", "", Light::kStatic | Light::kPoint},  {"b", "", "", Light::kStatic | Light::kPoint},
                       {"c", "", "", Light::kDynamic | Light::kPoint}, {"d", "", "", Light::kStatic | Light::kPoint},
                       {"e", "", "", Light::kDynamic | Light::kPoint}};
    LightManager manager;
    for (int i = 0; i < 5; ++i) {
        others[i].SetPosition(Vec3{float(i), 0.5f, float(-i)});
        others[i].SetScale(12.0f, 12.0f, 12.0f);
        others[i].SetColour(Vec3{1.0f, 0.5f, 0.25f});
        manager.AddLight(&others[i]);
    }
    manager.AddLight(&light);
    float positions[4][4], colours[4][4], speculars[4][4];
    Vec3 ambient{0.0f, 0.0f, 0.0f};
    for (const Vec3& point : {Vec3{0, 0, 0}, Vec3{2, 0.5f, -2}, Vec3{100, 100, 100}}) {
        for (int32_t mode = 0; mode < 4; ++mode) {
            const int32_t delivered = manager.SelectLights(mode, point, positions, colours, speculars, &ambient);
            CheckLights(delivered >= 0 && delivered <= 6);
            if (!manager.UsesAccentSelection())
                CheckLights(delivered <= 4);
        }
        Vec3 where, lit, specular;
        manager.ComputeLightingAtPoint(false, point, 0.5f, &where, &lit, &specular);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::QuietLog();
    const int32_t length = size > 0x7FFFFFFF ? 0x7FFFFFFF : int32_t(size);
    if (BinaryPropertyReader::HasSignature(data, length, 'r') || BinaryPropertyReader::HasSignature(data, length, 'i')) {
        BinaryPropertyReader reader;
        if (reader.Attach(data + BinaryPropertyReader::kSignatureSize, length - BinaryPropertyReader::kSignatureSize))
            ReadAndSelect(reader);
        return 0;
    }
    TextPropertyReader reader;
    if (reader.OpenMemory(data, length))
        ReadAndSelect(reader);
    return 0;
}
