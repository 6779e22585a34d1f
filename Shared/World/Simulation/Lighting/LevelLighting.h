#pragma once
// The answers of this folder to the world core's simulation seam: a level's
// light manager and fog record, made with the level and deleted with it,
// the lights handed over as actors join and leave, the fog's blending,
// drawing and channels, and the fog records of a Deity. The program's
// SimulationServices forwards its light and fog operations here.
#include <cstdint>

#include "Engine/Core/Math/Vec3.h"
#include "Shared/World/Core/Services/SimulationServices.h"

class Actor;
class FogSettings;
class Level;
class PropertyReader;

class LevelLighting {
public:
    static void AttachLevel(Level* level);
    static void DetachLevel(Level* level);
    // Only actors of the Light class join the manager.
    static void AddLight(Level* level, Actor* actor);
    static void RemoveLight(Level* level, Actor* actor);

    static void ApplyFog(Level* level);
    static void BlendFog(Level* level);
    static uint32_t SetFogFlags(Level* level, uint32_t flags);
    static bool GetFogValues(Level* level, SimulationServices::FogValues* out);
    static void SetFogDensityNow(Level* level, float density);
    static void SetFogRangeNow(Level* level, float begin, float end);
    // Component 0 red, 1 green, 2 blue, -1 all three.
    static void SetFogColour(Level* level, int32_t component, float value);

    static FogSettings* CreateFogSettings();
    static void DeleteFogSettings(FogSettings* fog);
    static bool ReadFogProperty(FogSettings* fog, PropertyReader& reader);
    static void CopyFogToLevel(Level* level, const FogSettings* fog);

    static int32_t SelectLights(Level* level, int32_t mode, const Vec3& point,
                                SimulationServices::LightRecords positions, SimulationServices::LightRecords colours,
                                SimulationServices::LightRecords speculars, Vec3* ambient);
    static int32_t ComputeLightingAtPoint(Level* level, bool dynamicOnly, const Vec3& point, float radius,
                                          Vec3* position, Vec3* colour, Vec3* specular);
};
