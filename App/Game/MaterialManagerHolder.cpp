/*
 * Owns the Direct3D 9 material manager and connects it to the game through three callbacks: the
 * level clock, the light query and the filter setting. The constructor makes the manager and then
 * sets the callbacks, and the destructor takes them away before deleting it. Device events pass
 * straight through.
 */
#include "App/Game/MaterialManagerHolder.h"

#include "App/GameSettings.h"
#include "Engine/Core/Math/Vec3.h"
#include "Shared/System/Win32DX8/Render/MaterialManager_DX9.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Core/Services/SimulationServices.h"
#include "Shared/World/Core/Services/WorldServices.h"

namespace {

// The level must not be null: its time is read without a check.
bool LevelClock(const Level* level, float* seconds)
{
    *seconds = level->time;
    return true;
}

void LevelLights(Level* level, const float point[3], int32_t mode, MaterialManager_DX9::LightSelection* out)
{
    SimulationServices* simulation = Simulation();
    // Without simulation services the selection stays as the caller filled it.
    if (!simulation)
        return;
    Vec3 ambient{0.0f, 0.0f, 0.0f};
    out->count = simulation->SelectLights(level, mode, Vec3{point[0], point[1], point[2]}, out->positions,
                                          out->colours, out->second, &ambient);
}

bool Anisotropic()
{
    return GameSettings::IsAnisotropicFilterOn();
}

} // namespace

MaterialManagerHolder::MaterialManagerHolder(Win32DX8_Engine* engine, bool litAllowed)
    : m_manager(new MaterialManager_DX9(engine, litAllowed))
{
    // The callbacks are static, not kept per manager, so only one holder should live at a time:
    // its destructor clears them for everybody.
    MaterialManager::SetLevelClock(LevelClock);
    MaterialManager_DX9::SetLightQuery(LevelLights);
    MaterialManager_DX9::SetAnisotropicQuery(Anisotropic);
}

MaterialManagerHolder::~MaterialManagerHolder()
{
    MaterialManager_DX9::SetAnisotropicQuery(nullptr);
    MaterialManager_DX9::SetLightQuery(nullptr);
    MaterialManager::SetLevelClock(nullptr);
    delete m_manager;
}

void MaterialManagerHolder::InitDeviceObjects()
{
    m_manager->InitDeviceObjects();
}

void MaterialManagerHolder::RestoreDeviceObjects()
{
    m_manager->RestoreDeviceObjects();
}

void MaterialManagerHolder::InvalidateDeviceObjects()
{
    m_manager->InvalidateDeviceObjects();
}
