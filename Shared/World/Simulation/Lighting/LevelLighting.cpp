/*
 * Stateless functions that carry light and fog requests to the two objects a level owns.
 * AttachLevel makes them and DetachLevel deletes them; the calls between test for null, because an
 * allocation may have failed or the level may be detached. Without its object a setter does
 * nothing and a query gives a fixed answer.
 */
#include "Shared/World/Simulation/Lighting/LevelLighting.h"

#include <new>

#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Simulation/Lighting/FogSettings.h"
#include "Shared/World/Simulation/Lighting/Light.h"
#include "Shared/World/Simulation/Lighting/LightManager.h"

void LevelLighting::AttachLevel(Level* level)
{
    // An object already there is kept, so attaching twice neither leaks nor resets it. The
    // allocation doesn't throw; on failure the pointer stays null and the level runs without that
    // part.
    if (!level->lightManager)
        level->lightManager = new (std::nothrow) LightManager;
    if (!level->fog)
        level->fog = new (std::nothrow) FogSettings;
}

void LevelLighting::DetachLevel(Level* level)
{
    // The manager goes, but the lights it lists are not deleted with it. Clearing the pointers
    // makes later calls take their null paths and a second detach harmless.
    delete level->lightManager;
    level->lightManager = nullptr;
    delete level->fog;
    level->fog = nullptr;
}

void LevelLighting::AddLight(Level* level, Actor* actor)
{
    if (Light* light = KindCast<Light>(actor); light && level->lightManager)
        level->lightManager->AddLight(light);
}

void LevelLighting::RemoveLight(Level* level, Actor* actor)
{
    if (Light* light = KindCast<Light>(actor); light && level->lightManager)
        level->lightManager->RemoveLight(light);
}

void LevelLighting::ApplyFog(Level* level)
{
    if (level->fog)
        level->fog->Apply();
}

void LevelLighting::BlendFog(Level* level)
{
    if (level->fog)
        level->fog->Blend();
}

uint32_t LevelLighting::SetFogFlags(Level* level, uint32_t flags)
{
    if (!level->fog)
        return 0;
    // The old word goes back to the caller so that a temporary change can be undone with a second
    // call.
    const uint32_t previous = level->fog->GetFlags();
    level->fog->SetFlags(flags);
    return previous;
}

bool LevelLighting::GetFogValues(Level* level, SimulationServices::FogValues* out)
{
    const FogSettings* fog = level->fog;
    // On false the caller's record is left unwritten.
    if (!fog)
        return false;
    *out = {fog->GetDensity(), fog->GetBegin(), fog->GetEnd(), fog->GetColor().x, fog->GetColor().y,
            fog->GetColor().z};
    return true;
}

void LevelLighting::SetFogDensityNow(Level* level, float density)
{
    if (level->fog)
        level->fog->SetDensityNow(density);
}

void LevelLighting::SetFogRangeNow(Level* level, float begin, float end)
{
    if (level->fog)
        level->fog->SetRangeNow(begin, end);
}

void LevelLighting::SetFogColour(Level* level, int32_t component, float value)
{
    FogSettings* fog = level->fog;
    if (!fog)
        return;
    switch (component) {
    case 0:
        fog->SetRed(value);
        break;
    case 1:
        fog->SetGreen(value);
        break;
    case 2:
        fog->SetBlue(value);
        break;
    default:
        // Any component other than 0, 1 and 2 lands here, not just -1, and makes a grey. As with
        // the single channels, a colour fade under way ends.
        fog->SetColor(value, value, value);
        break;
    }
}

FogSettings* LevelLighting::CreateFogSettings()
{
    return new (std::nothrow) FogSettings;
}

void LevelLighting::DeleteFogSettings(FogSettings* fog)
{
    delete fog;
}

bool LevelLighting::ReadFogProperty(FogSettings* fog, PropertyReader& reader)
{
    return fog && fog->ReadProperty(reader);
}

void LevelLighting::CopyFogToLevel(Level* level, const FogSettings* fog)
{
    // Copies the whole record into the level's own object: flags, blend rate and targets too, so a
    // fade the source was in goes on in the level. The source remains the caller's.
    if (level->fog && fog)
        *level->fog = *fog;
}

int32_t LevelLighting::SelectLights(Level* level, int32_t mode, const Vec3& point,
                                    SimulationServices::LightRecords positions,
                                    SimulationServices::LightRecords colours,
                                    SimulationServices::LightRecords speculars, Vec3* ambient)
{
    if (level && level->lightManager)
        return level->lightManager->SelectLights(mode, point, positions, colours, speculars, ambient);
    // Without a manager the twelve records are zeroed so that no stale values are used; the
    // ambient colour is not written.
    for (int32_t s = 0; s < 4; ++s)
        for (int32_t c = 0; c < 4; ++c)
            positions[s][c] = colours[s][c] = speculars[s][c] = 0.0f;
    return 0;
}

int32_t LevelLighting::ComputeLightingAtPoint(Level* level, bool dynamicOnly, const Vec3& point, float radius,
                                              Vec3* position, Vec3* colour, Vec3* specular)
{
    if (level && level->lightManager)
        return level->lightManager->ComputeLightingAtPoint(dynamicOnly, point, radius, position, colour, specular);
    *position = {0.0f, 100.0f, 0.0f};
    *colour = {1.0f, 1.0f, 1.0f};
    *specular = {0.0f, 0.0f, 0.0f};
    return 0;
}
