/*
 * Chooses the shader effect file for a two-part material key and keeps the resulting effects.
 * Bases are made from files and shared between keys of the same kinds; instances, one per full
 * key, draw through them. Both exist in an unlit and a lit map. Ensure makes what is missing by
 * way of CreateInstance and FindOrCreate, while Find only looks up. InitDeviceObjects takes the
 * device, and RestoreDeviceObjects and InvalidateDeviceObjects then alternate, guarded by two
 * flags.
 */
#include "Shared/System/Win32DX8/Render/EffectManager_DX9.h"

#include <cstdio>

#include "App/GameSettings.h"
#include "Engine/Core/Diagnostics/Diagnostics.h"
#include "Engine/Win32DX8/Win32DX8_Engine.h"
#include "Shared/System/Win32DX8/Render/Effect_DX9.h"

namespace {

// One key and its files; both halves must match exactly for the row to be chosen.
struct EffectRow {
    uint32_t low;
    uint32_t high;
    const char* unlit;
    const char* lit; // null: as unlit
};

// The low half alone does not identify a row: 0x00010001 appears with several high halves. The
// array size is fixed by kTableRows, so adding a row means raising that constant.
const EffectRow kEffectRows[EffectManager_DX9::kTableRows] = {
    {0xF0F0F0F0u, 0xFAFAFAFAu, "Default.fx", nullptr},
    {0x00000001u, 0x00000000u, "Diffuse.fx", "LitDiffuse.fx"},
    {0x00010001u, 0x00000000u, "DiffuseDiffuse.fx", "LitDiffuseDiffuse.fx"},
    {0x00000014u, 0x00000000u, "SelfIllum.fx", nullptr},
    {0x00010001u, 0x00000006u, "DiffuseDiffuseEnv.fx", nullptr},
    {0x00060001u, 0x00000000u, "DiffuseEnv.fx", nullptr},
    {0x00000002u, 0x00000000u, "DiffuseUV.fx", nullptr},
    {0x000A0001u, 0x00000000u, "DiffuseDetail.fx", nullptr},
    {0x00030001u, 0x00000000u, "DiffuseLightmap.fx", nullptr},
    {0x00060001u, 0x00000003u, "DiffuseEnvLightmap.fx", nullptr},
    {0x0006000Fu, 0x00000003u, "DiffmaskEnvLightmap.fx", nullptr},
    {0x00040001u, 0x00030013u, "DiffuseMaskSpecLightmap.fx", nullptr},
    {0x00030014u, 0x00000000u, "SelfIllumLightmap.fx", nullptr},
    {0x00080001u, 0x00000000u, "DiffuseBump.fx", nullptr},
    {0x00000010u, 0x00000000u, "SelfIllumMask.fx", nullptr},
    {0x00040001u, 0x00000006u, "DiffuseMaskEnv.fx", "LitDiffuseMaskEnv.fx"},
    {0x00010001u, 0x0000000Au, "DiffuseDiffuseDetail.fx", nullptr},
    {0x00060001u, 0x00000004u, "DiffuseEnvMask.fx", nullptr},
    {0x000A0001u, 0x00000001u, "DiffuseDetailDiffuse.fx", "LitDiffuseDetailDiffuse.fx"},
    {0x00010001u, 0x00060004u, "DiffuseDiffuseMaskEnv.fx", nullptr},
    {0x00020001u, 0x00000000u, "DiffuseDiffuseUV.fx", nullptr},
    {0x00040001u, 0x00000000u, "DiffuseMask.fx", nullptr},
    {0x00100001u, 0x00000000u, "DiffuseSelfIllumMask.fx", nullptr},
    {0x00080001u, 0x00000003u, "DiffuseBumpLightmap.fx", nullptr},
    {0x00010001u, 0x00030006u, "DiffuseDiffuseEnvLightmap.fx", nullptr},
    {0x0006000Fu, 0x00000000u, "DiffusemaskEnvironment.fx", nullptr},
    {0x00040001u, 0x00030006u, "DiffuseMaskEnvLightmap.fx", nullptr},
    {0x00010001u, 0x00000003u, "DiffuseDiffuseLightmap.fx", nullptr},
    {0x000A0001u, 0x00000003u, "DiffuseDetailLightmap.fx", nullptr},
    {0x00040001u, 0x00000013u, "DiffuseMaskSpecular.fx", nullptr},
    {0x00140001u, 0x00000000u, "DiffuseSelfIllum.fx", nullptr},
    {0x00040001u, 0x00030007u, "DiffuseMaskCubeEnvLightmap.fx", nullptr},
    {0x00140001u, 0x00000003u, "DiffuseSelfIllumLightmap.fx", nullptr},
    {0x00070001u, 0x00000014u, "DiffuseCubeEnvSelfIllum.fx", nullptr},
    {0x00040001u, 0x00140006u, "DiffuseMaskEnvSelfIllum.fx", nullptr},
    {0x00130001u, 0x00000000u, "DiffuseSpecular.fx", nullptr},
    {0x00000000u, 0x00000013u, "DynamicMesh.fx", nullptr},
};

bool DefaultKey(uint32_t low, uint32_t high)
{
    return low == EffectManager_DX9::kDefaultKeyLow && high == EffectManager_DX9::kDefaultKeyHigh;
}

} // namespace

EffectManager_DX9::EffectManager_DX9(Win32DX8_Engine* engine, bool litAllowed)
    : m_engine(engine)
    , m_declarations(engine)
    , m_litAllowed(litAllowed)
{
    // Ensure reads the lit switch and the maps, so it can run only after the members are
    // initialized. The default effect is requested for both maps at once.
    Ensure(kDefaultKeyLow, kDefaultKeyHigh, false);
    Ensure(kDefaultKeyLow, kDefaultKeyHigh, true);
}

EffectManager_DX9::~EffectManager_DX9()
{
    // Instances first: they draw through their bases.
    for (EffectMap* map : {&m_unlitInstances, &m_litInstances, &m_unlitBases, &m_litBases}) {
        // The maps own their effects, so each is deleted exactly once, here.
        for (auto& entry : *map)
            delete entry.second;
        map->clear();
    }
    if (m_device)
        m_device->Release();
}

const char* EffectManager_DX9::EffectFile(uint32_t keyLow, uint32_t keyHigh, bool lit) const
{
    // When lit effects are not allowed, lit requests still succeed but get the unlit file, and
    // their effects still live in the lit maps.
    bool litTable = lit && m_litAllowed;
    for (const EffectRow& row : kEffectRows)
        if (row.low == keyLow && row.high == keyHigh)
            return litTable && row.lit ? row.lit : row.unlit;
    return nullptr;
}

// Writes the full path into `out`, which must have room for kPathSize characters, and returns it,
// or null when the key has no row or the path does not fit. No separator is added between the
// install path and "Data".
const char* EffectManager_DX9::EffectPath(uint32_t keyLow, uint32_t keyHigh, bool lit, char* out) const
{
    const char* file = EffectFile(keyLow, keyHigh, lit);
    if (!file)
        return nullptr;
    char install[kPathSize] = {};
    GameSettings::GetInstallPath(install);
    // A cut path would name another file: refuse it.
    int length = std::snprintf(out, kPathSize, "%sData\\Effects\\%s", install, file);
    // snprintf returns the length the whole text needs without its terminator, so a result equal
    // to kPathSize is already cut; a negative one is an error.
    if (length < 0 || size_t(length) >= kPathSize) {
        LogPrintf("Effect path too long: '%s' under '%s'\n", file, install);
        return nullptr;
    }
    return out;
}

Effect_DX9* EffectManager_DX9::FindOrCreate(uint32_t low, uint32_t high, bool lit)
{
    uint32_t keyLow = low, keyHigh = high;
    // Other keys are cut down to their kind bits, so two that differ only outside kKindMask share
    // one base. The default key is exempt and is stored whole.
    if (!DefaultKey(keyLow, keyHigh)) {
        keyLow &= kKindMask;
        keyHigh &= kKindMask;
    }
    EffectMap& bases = Bases(lit);
    auto found = bases.find(Key(keyLow, keyHigh));
    if (found != bases.end())
        return found->second;
    // The row is the full key's: a key with options finds an existing base of
    // its kinds, but makes none of its own.
    char path[kPathSize];
    if (!EffectPath(low, high, lit, path))
        return nullptr;
    auto* effect = new Effect_DX9(this, keyLow, keyHigh, path, lit && m_litAllowed);
    // A base made after RestoreDeviceObjects has run missed that pass, so it is restored here.
    if (m_restored)
        effect->Restore();
    bases[Key(keyLow, keyHigh)] = effect;
    return effect;
}

// The instance keeps the full key, unlike its base, and only borrows the base pointer. It is in no
// map yet: the caller takes ownership, as Ensure does by storing it.
Effect_DX9* EffectManager_DX9::CreateInstance(uint32_t keyLow, uint32_t keyHigh, bool lit)
{
    Effect_DX9* base = FindOrCreate(keyLow, keyHigh, lit);
    if (!base)
        return nullptr;
    return new Effect_DX9(this, keyLow, keyHigh, base, lit && m_litAllowed);
}

// Calling it again for a known key is cheap and makes nothing. A failure stores nothing, so the
// next call tries again.
bool EffectManager_DX9::Ensure(uint32_t keyLow, uint32_t keyHigh, bool lit)
{
    EffectMap& instances = Instances(lit);
    if (instances.count(Key(keyLow, keyHigh)))
        return true;
    Effect_DX9* instance = CreateInstance(keyLow, keyHigh, lit);
    if (!instance)
        return false;
    instances[Key(keyLow, keyHigh)] = instance;
    return true;
}

// Returns null for a key that was never ensured, even if a base of its kinds exists.
Effect_DX9* EffectManager_DX9::Find(uint32_t keyLow, uint32_t keyHigh, bool lit) const
{
    const EffectMap& instances = Instances(lit);
    auto found = instances.find(Key(keyLow, keyHigh));
    return found == instances.end() ? nullptr : found->second;
}

void EffectManager_DX9::InitDeviceObjects()
{
    // A repeated call drops the earlier device reference before taking the current one, so at most
    // one is held.
    if (m_device)
        m_device->Release();
    m_device = m_engine ? m_engine->Device() : nullptr;
    if (m_device)
        m_device->AddRef();
    m_declarations.RefreshDevice();
    // Instances are refreshed along with the bases here, whereas restoring and invalidating go
    // through the bases only.
    for (EffectMap* map : {&m_unlitInstances, &m_unlitBases, &m_litInstances, &m_litBases})
        for (auto& entry : *map)
            entry.second->RefreshDevice();
}

void EffectManager_DX9::RestoreDeviceObjects()
{
    // Does nothing unless a restore is pending, so repeated calls are harmless.
    if (!m_needsRestore)
        return;
    m_declarations.Restore();
    for (EffectMap* map : {&m_unlitBases, &m_litBases})
        for (auto& entry : *map)
            entry.second->Restore();
    m_needsRestore = false;
    // From now on FindOrCreate restores new bases itself.
    m_restored = true;
}

void EffectManager_DX9::InvalidateDeviceObjects()
{
    // Only a restored state can be invalidated. The steps undo RestoreDeviceObjects in reverse,
    // with the bases first and the declarations last.
    if (!m_restored)
        return;
    for (EffectMap* map : {&m_unlitBases, &m_litBases})
        for (auto& entry : *map)
            entry.second->Invalidate();
    m_declarations.Invalidate();
    // Arms the next RestoreDeviceObjects, and clearing m_restored keeps bases made in the meantime
    // waiting for it.
    m_needsRestore = true;
    m_restored = false;
}
