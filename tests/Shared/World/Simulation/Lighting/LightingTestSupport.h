/*
 * Puts the real level lighting and fog behind the global world services while the rest of the
 * world stays faked. LightingScope points the services at its own two doubles: light and fog calls
 * then pass through LightingSimulation into LevelLighting, and render calls end in
 * WorldActorRender, which just stores them. RecordingFogState is separate, and a test that wants a
 * current fog state creates one itself. Neither installer restores what was installed before it.
 */
#pragma once
// The world core's doubles with the real light manager and fog records of a
// level behind the simulation seam's light and fog operations, and a fog
// state that counts the moments it is told of.
#include <cstdint>
#include <vector>

#include "Shared/System/FogState.h"
#include "Shared/World/Core/Services/WorldServices.h"
#include "Shared/World/Core/WorldTestSupport.h"
#include "Shared/World/Simulation/Lighting/LevelLighting.h"

namespace LightingTest {

// Attach, detach, add and remove run both the fake and LevelLighting, so the fake's own handling
// stays in step with the real one; the fog and selection overrides bypass the fake.
class LightingSimulation : public WorldTest::FakeSimulation {
public:
    void AttachLevel(Level* level) override
    {
        FakeSimulation::AttachLevel(level);
        LevelLighting::AttachLevel(level);
    }
    void DetachLevel(Level* level) override
    {
        // Undoes the attach in reverse order: the real lighting lets go of the level first, then
        // the fake.
        LevelLighting::DetachLevel(level);
        FakeSimulation::DetachLevel(level);
    }
    void AddLight(Level* level, Actor* actor) override
    {
        FakeSimulation::AddLight(level, actor);
        LevelLighting::AddLight(level, actor);
    }
    void RemoveLight(Level* level, Actor* actor) override
    {
        FakeSimulation::RemoveLight(level, actor);
        LevelLighting::RemoveLight(level, actor);
    }
    void ApplyFog(Level* level) override
    {
        // Counted for whichever level is passed, so the total spans all levels that use this
        // double.
        ++appliedFog;
        LevelLighting::ApplyFog(level);
    }
    // The float is dropped because LevelLighting::BlendFog takes just the level.
    void BlendFog(Level* level, float) override { LevelLighting::BlendFog(level); }
    uint32_t SetFogFlags(Level* level, uint32_t flags) override { return LevelLighting::SetFogFlags(level, flags); }
    bool GetFogValues(Level* level, FogValues* out) override { return LevelLighting::GetFogValues(level, out); }
    void SetFogDensityNow(Level* level, float density) override { LevelLighting::SetFogDensityNow(level, density); }
    void SetFogRangeNow(Level* level, float begin, float end) override
    {
        LevelLighting::SetFogRangeNow(level, begin, end);
    }
    void SetFogColour(Level* level, int32_t component, float value) override
    {
        LevelLighting::SetFogColour(level, component, value);
    }
    FogSettings* CreateFogSettings() override { return LevelLighting::CreateFogSettings(); }
    void DeleteFogSettings(FogSettings* fog) override { LevelLighting::DeleteFogSettings(fog); }
    bool ReadFogProperty(FogSettings* fog, PropertyReader& reader) override
    {
        return LevelLighting::ReadFogProperty(fog, reader);
    }
    void CopyFogToLevel(Level* level, const FogSettings* fog) override { LevelLighting::CopyFogToLevel(level, fog); }
    int32_t SelectLights(Level* level, int32_t mode, const Vec3& point, LightRecords positions, LightRecords colours,
                         LightRecords speculars, Vec3* ambient) override
    {
        return LevelLighting::SelectLights(level, mode, point, positions, colours, speculars, ambient);
    }
    int32_t ComputeLightingAtPoint(Level* level, bool dynamicOnly, const Vec3& point, float radius, Vec3* position,
                                   Vec3* colour, Vec3* specular) override
    {
        return LevelLighting::ComputeLightingAtPoint(level, dynamicOnly, point, radius, position, colour, specular);
    }

    int32_t appliedFog = 0;
};

// A fog state installed as the current one for its life.
class RecordingFogState : public FogState {
public:
    RecordingFogState() { FogState::SetCurrent(this); }
    // Clears the current state to null instead of putting back an earlier one, so of two
    // overlapping instances the first to die leaves none installed.
    ~RecordingFogState() override { FogState::SetCurrent(nullptr); }
    void Enable() override { ++enabled; }
    void Disable() override { ++disabled; }
    void SetSecondTableEntry(int32_t, const uint32_t[4]) override {}
    void SetSecondTableEntry(int32_t, uint32_t, uint32_t, uint32_t, uint32_t) override {}
    void SetFirstTableEntry(int32_t, const uint32_t[4]) override {}
    void SetFirstTableEntry(int32_t, uint32_t, uint32_t, uint32_t, uint32_t) override {}
    void SetRange(float start, float end, float density) override
    {
        // The base still runs, so its own range handling stays in effect while the call is
        // counted.
        FogState::SetRange(start, end, density);
        ++ranges;
    }

    int32_t enabled = 0;
    int32_t disabled = 0;
    int32_t ranges = 0;
};

// The render double that also records screen rectangles and text fades.
class WorldActorRender : public WorldTest::FakeRender {
public:
    struct Rectangle {
        int32_t left, top, width, height;
        uint32_t colour;
    };
    void DrawScreenRectangle(int32_t left, int32_t top, int32_t width, int32_t height, uint32_t colour) override
    {
        rectangles.push_back({left, top, width, height, colour});
    }
    void SetTextFade(Level* level, float factor) override
    {
        // Only the latest fade is kept; a null fadeLevel with factor 1 means no call has come yet.
        fadeLevel = level;
        fadeFactor = factor;
    }

    std::vector<Rectangle> rectangles;
    Level* fadeLevel = nullptr;
    float fadeFactor = 1.0f;
};

// The doubles with the real lighting, installed for the life of a test.
class LightingScope {
public:
    LightingScope()
    {
        WorldServices& services = GetWorldServices();
        // The services hold raw pointers into this object, hence the deleted copy operations: a
        // copy's destructor would clear the services while the installed scope is still alive.
        services.simulation = &simulation;
        services.render = &render;
    }
    // Replaces the whole service table with a default one, so services a test installed by other
    // means go too. The body runs before the members are destroyed, so the pointers are cleared
    // first.
    ~LightingScope() { GetWorldServices() = WorldServices(); }
    LightingScope(const LightingScope&) = delete;
    LightingScope& operator=(const LightingScope&) = delete;

    LightingSimulation simulation;
    WorldActorRender render;
};

} // namespace LightingTest
