#pragma once
// A compiled effect: the parsed effect layer, the parameters' values, and the
// technique being drawn. Passes apply their states through the device; a
// backend that draws shaders is handed the pass's bodies and the parameters.
#include <memory>
#include <string>
#include <vector>

#include "Platform/Direct3D/D3DX9.h"
#include "Platform/Direct3D/EffectPrograms.h"
#include "Platform/Direct3D/EffectSource.h"

namespace Platform {

class ShadowDevice;

class MemoryEffect : public ID3DXEffect {
public:
    MemoryEffect(IDirect3DDevice9* device, EffectSource source, std::unique_ptr<EffectPrograms> programs);
    ~MemoryEffect() override;

    D3DXHANDLE GetTechniqueByName(const char* name) override;
    D3DXHANDLE GetParameterByName(D3DXHANDLE parent, const char* name) override;
    HRESULT ValidateTechnique(D3DXHANDLE technique) override;
    HRESULT SetValue(D3DXHANDLE parameter, const void* data, UINT bytes) override;
    HRESULT SetTechnique(D3DXHANDLE technique) override;
    HRESULT Begin(UINT* passes, DWORD flags) override;
    HRESULT BeginPass(UINT pass) override;
    HRESULT EndPass() override;
    HRESULT End() override;

    // Read-back for tests and the drawing backends.
    const EffectSource& Source() const { return m_source; }
    // The technique set last (null before any).
    const EffectTechnique* Technique() const { return m_technique; }
    // The parameter's bytes (null for a name the file lacks).
    const std::vector<uint8_t>* Value(const std::string& name) const;
    bool Begun() const { return m_begun; }
    int ActivePass() const { return m_pass; }

private:
    struct SavedState {
        EffectStateKind kind;
        uint32_t index;
        uint32_t state;
        uint32_t value;
    };

    int TechniqueIndex(D3DXHANDLE handle) const;
    int ParameterIndex(D3DXHANDLE handle) const;
    // Whether the device keeps a line a call: lines are made only then.
    bool Recording() const;
    void Record(const std::string& line);
    void Apply(EffectStateKind kind, uint32_t index, uint32_t state, uint32_t value);

    IDirect3DDevice9* m_device;
    ShadowDevice* m_shadow;  // the device, when it is one (null else)
    EffectSource m_source;
    std::vector<std::vector<uint8_t>> m_values;
    const EffectTechnique* m_technique = nullptr;
    bool m_begun = false;
    int m_pass = -1;
    std::vector<SavedState> m_saved;
    std::unique_ptr<EffectPrograms> m_programs;
};

} // namespace Platform
