#pragma once
// The material manager's shader effects: one base effect per key and variant
// compiled from the ".fx" file the key's table row names, instances per full
// key sharing their base's compiled effect, the vertex declarations of the
// geometry formats, and the device life cycle of them all.
#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "Platform/Direct3D/D3D9.h"
#include "Shared/System/Win32DX8/Render/Effect_DX9.h"
#include "Shared/System/Win32DX8/Render/MaterialEffects.h"
#include "Shared/System/Win32DX8/Render/VertexDeclarationSet.h"

class EffectLighting;
class Win32DX8_Engine;

class EffectManager_DX9 : public MaterialEffects {
public:
    // The stage kinds of both descriptors of a key word.
    static constexpr uint32_t kKindMask = 0x001F001Fu;
    static constexpr int kTableRows = 37;
    // Room for an effect's path.
    static constexpr size_t kPathSize = 600;

    EffectManager_DX9(Win32DX8_Engine* engine, bool litAllowed);
    ~EffectManager_DX9() override;
    EffectManager_DX9(const EffectManager_DX9&) = delete;
    EffectManager_DX9& operator=(const EffectManager_DX9&) = delete;

    Effect_DX9* FindOrCreate(uint32_t keyLow, uint32_t keyHigh, bool lit);
    Effect_DX9* CreateInstance(uint32_t keyLow, uint32_t keyHigh, bool lit);
    bool Ensure(uint32_t keyLow, uint32_t keyHigh, bool lit) override;
    Effect_DX9* Find(uint32_t keyLow, uint32_t keyHigh, bool lit) const override;

    void InitDeviceObjects() override;
    void RestoreDeviceObjects() override;
    void InvalidateDeviceObjects() override;

    // The install path + "Data\Effects\" + the row's file in `out` (kPathSize
    // bytes), or null for a key without a row.
    const char* EffectPath(uint32_t keyLow, uint32_t keyHigh, bool lit, char* out) const;
    // The row's file name alone, or null.
    const char* EffectFile(uint32_t keyLow, uint32_t keyHigh, bool lit) const;

    // The scene's lighting read by lit effects (not owned; null reads zeros).
    void SetLighting(EffectLighting* lighting) { m_lighting = lighting; }
    EffectLighting* Lighting() const { return m_lighting; }
    Win32DX8_Engine* Engine() const { return m_engine; }
    IDirect3DDevice9* Device() const { return m_device; }
    VertexDeclarationSet& Declarations() { return m_declarations; }
    bool NeedsRestore() const { return m_needsRestore; }
    bool Restored() const { return m_restored; }
    bool LitAllowed() const { return m_litAllowed; }
    size_t BaseCount(bool lit) const { return Bases(lit).size(); }
    size_t InstanceCount(bool lit) const { return Instances(lit).size(); }
    // True the first time an effect file is refused: the keys that share a
    // file name its refusal once.
    bool FirstRefusal(const std::string& path) { return m_refusedFiles.insert(path).second; }

private:
    using EffectMap = std::map<uint64_t, Effect_DX9*>;
    static uint64_t Key(uint32_t low, uint32_t high) { return (uint64_t(high) << 32) | low; }
    EffectMap& Bases(bool lit) { return lit ? m_litBases : m_unlitBases; }
    EffectMap& Instances(bool lit) { return lit ? m_litInstances : m_unlitInstances; }
    const EffectMap& Bases(bool lit) const { return lit ? m_litBases : m_unlitBases; }
    const EffectMap& Instances(bool lit) const { return lit ? m_litInstances : m_unlitInstances; }

    Win32DX8_Engine* m_engine;
    IDirect3DDevice9* m_device = nullptr;
    VertexDeclarationSet m_declarations;
    EffectMap m_unlitInstances;
    EffectMap m_unlitBases;
    EffectMap m_litInstances;
    EffectMap m_litBases;
    bool m_needsRestore = true;
    bool m_restored = false;
    bool m_litAllowed;
    EffectLighting* m_lighting = nullptr;
    std::set<std::string> m_refusedFiles;
};
