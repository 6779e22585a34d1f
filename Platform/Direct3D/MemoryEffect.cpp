/*
 * Runs an effect's techniques against a device: Begin notes the states the technique will change,
 * BeginPass applies one pass's states, EndPass closes the pass and End writes the noted values
 * back. m_begun and m_pass hold the place in that sequence, and SetTechnique, Begin, BeginPass and
 * EndPass refuse calls made out of turn. Handles are the addresses of the names inside m_source,
 * which does not change after construction, so they last as long as the effect. When the device is
 * a ShadowDevice, it also receives the pass's programs and parameter values, and a log line for
 * several of the calls.
 */
#include "Platform/Direct3D/MemoryEffect.h"

#include <cstring>

#include "Platform/Direct3D/ShadowDevice.h"

namespace Platform {

MemoryEffect::MemoryEffect(IDirect3DDevice9* device, EffectSource source, std::unique_ptr<EffectPrograms> programs)
    : m_device(device)
    , m_shadow(dynamic_cast<ShadowDevice*>(device))
    , m_source(std::move(source))
    , m_programs(std::move(programs))
{
    // m_device is a raw pointer, so the effect holds its own reference until the destructor
    // releases it.
    m_device->AddRef();
    // m_values gets one entry per parameter in the same order, so an index from ParameterIndex
    // fits both lists. An initial value counts only when its size matches exactly: a 64-byte
    // parameter with 16 initial bytes starts as 64 zeros.
    for (const EffectParameter& p : m_source.parameters) {
        std::vector<uint8_t> value(p.bytes, 0);
        if (p.initial.size() == p.bytes)
            value = p.initial;
        m_values.push_back(std::move(value));
    }
}

MemoryEffect::~MemoryEffect()
{
    // BeginPass gave the shadow device raw pointers to m_programs and m_values. Ending the open
    // pass withdraws them before either is destroyed, and the device reference goes last because
    // EndPass still uses the device.
    if (m_pass >= 0)
        EndPass();
    m_programs.reset();
    m_device->Release();
}

int MemoryEffect::TechniqueIndex(D3DXHANDLE handle) const
{
    // Accepts either a handle from GetTechniqueByName or a plain name. The address comparison runs
    // over the whole list first, so a real handle finds its own entry without comparing text; only
    // then is the argument read as a string. Null or an unknown name gives -1.
    if (!handle)
        return -1;
    for (size_t i = 0; i < m_source.techniques.size(); ++i)
        if (handle == m_source.techniques[i].name.c_str())
            return int(i);
    for (size_t i = 0; i < m_source.techniques.size(); ++i)
        if (m_source.techniques[i].name == handle)
            return int(i);
    return -1;
}

int MemoryEffect::ParameterIndex(D3DXHANDLE handle) const
{
    // Resolves in the same two steps as TechniqueIndex: by address, then by text. With duplicate
    // names, the text search yields the first.
    if (!handle)
        return -1;
    for (size_t i = 0; i < m_source.parameters.size(); ++i)
        if (handle == m_source.parameters[i].name.c_str())
            return int(i);
    for (size_t i = 0; i < m_source.parameters.size(); ++i)
        if (m_source.parameters[i].name == handle)
            return int(i);
    return -1;
}

bool MemoryEffect::Recording() const
{
    return m_shadow && m_shadow->RecordsCalls();
}

void MemoryEffect::Record(const std::string& line)
{
    // m_shadow is not checked here, so callers must have seen Recording() return true first.
    m_shadow->RecordCall(line);
}

D3DXHANDLE MemoryEffect::GetTechniqueByName(const char* name)
{
    int i = name ? TechniqueIndex(name) : -1;
    return i < 0 ? nullptr : m_source.techniques[size_t(i)].name.c_str();
}

D3DXHANDLE MemoryEffect::GetParameterByName(D3DXHANDLE parent, const char* name)
{
    // Only top-level parameters can be looked up, so a parent handle gives null.
    if (parent || !name)
        return nullptr;
    int i = ParameterIndex(name);
    return i < 0 ? nullptr : m_source.parameters[size_t(i)].name.c_str();
}

HRESULT MemoryEffect::ValidateTechnique(D3DXHANDLE technique)
{
    int i = TechniqueIndex(technique);
    if (i < 0)
        return D3DERR_INVALIDCALL;
    // The shadow device decides the result; with any other device a known technique validates as
    // D3D_OK.
    HRESULT hr = D3D_OK;
    if (m_shadow)
        hr = m_shadow->UtilityScripted("ID3DXEffect::ValidateTechnique");
    if (Recording())
        Record(RecordLine("D3DX.Effect.ValidateTechnique(%s) = %08x", m_source.techniques[size_t(i)].name.c_str(),
                      unsigned(hr)));
    return hr;
}

HRESULT MemoryEffect::SetValue(D3DXHANDLE parameter, const void* data, UINT bytes)
{
    int i = ParameterIndex(parameter);
    if (i < 0 || !data)
        return D3DERR_INVALIDCALL;
    std::vector<uint8_t>& value = m_values[size_t(i)];
    // Fewer bytes than the parameter holds are accepted and leave the tail as it was: 16 bytes
    // into a 64-byte value change only the first 16. The vector is overwritten in place and never
    // resized, since a running pass was handed the address of m_values.
    if (bytes > value.size())
        return D3DERR_INVALIDCALL;
    std::memcpy(value.data(), data, bytes);
    return D3D_OK;
}

HRESULT MemoryEffect::SetTechnique(D3DXHANDLE technique)
{
    int i = TechniqueIndex(technique);
    // The technique cannot change between Begin and End, because the saved states and the pass
    // count given out by Begin belong to the current one.
    if (i < 0 || m_begun)
        return D3DERR_INVALIDCALL;
    m_technique = &m_source.techniques[size_t(i)];
    if (Recording())
        Record("D3DX.Effect.SetTechnique(" + m_technique->name + ")");
    return D3D_OK;
}

HRESULT MemoryEffect::Begin(UINT* passes, DWORD flags)
{
    if (!passes || m_begun)
        return D3DERR_INVALIDCALL;
    if (!m_technique)
        m_technique = &m_source.techniques[0];
    // With D3DXFX_DONOTSAVESTATE the list stays empty, so End restores nothing.
    m_saved.clear();
    if (!(flags & D3DXFX_DONOTSAVESTATE)) {
        for (const EffectPass& pass : m_technique->passes)
            for (const EffectStateAssignment& a : pass.states) {
                // All passes are scanned before any state is applied, so the values read are those
                // from before the effect. A state set by several passes is read and restored once.
                bool known = false;
                for (const SavedState& s : m_saved)
                    known |= s.kind == a.kind && s.index == a.index && s.state == a.state;
                // Shader assignments must be left out here, since the last else below takes
                // whatever kind remains for a sampler state.
                if (known || a.kind == EffectStateKind::VertexShader || a.kind == EffectStateKind::PixelShader)
                    continue;
                DWORD value = 0;
                if (a.kind == EffectStateKind::Render)
                    m_device->GetRenderState(D3DRENDERSTATETYPE(a.state), &value);
                else if (a.kind == EffectStateKind::Stage)
                    m_device->GetTextureStageState(a.index, D3DTEXTURESTAGESTATETYPE(a.state), &value);
                else
                    m_device->GetSamplerState(a.index, D3DSAMPLERSTATETYPE(a.state), &value);
                m_saved.push_back(SavedState{a.kind, a.index, a.state, value});
            }
    }
    m_begun = true;
    m_pass = -1;
    *passes = UINT(m_technique->passes.size());
    if (Recording())
        Record(RecordLine("D3DX.Effect.Begin(%s, %u) = %u", m_technique->name.c_str(), flags, *passes));
    return D3D_OK;
}

void MemoryEffect::Apply(EffectStateKind kind, uint32_t index, uint32_t state, uint32_t value)
{
    // Shader kinds match no branch and are ignored; shaders reach the device through SetEffectPass
    // instead.
    if (kind == EffectStateKind::Render)
        m_device->SetRenderState(D3DRENDERSTATETYPE(state), value);
    else if (kind == EffectStateKind::Stage)
        m_device->SetTextureStageState(index, D3DTEXTURESTAGESTATETYPE(state), value);
    else if (kind == EffectStateKind::Sampler)
        m_device->SetSamplerState(index, D3DSAMPLERSTATETYPE(state), value);
}

HRESULT MemoryEffect::BeginPass(UINT pass)
{
    // Passes do not nest: the previous one must be ended before the next begins.
    if (!m_begun || m_pass >= 0 || pass >= m_technique->passes.size())
        return D3DERR_INVALIDCALL;
    m_pass = int(pass);
    if (Recording())
        Record(RecordLine("D3DX.Effect.BeginPass(%u)", pass));
    for (const EffectStateAssignment& a : m_technique->passes[pass].states)
        Apply(a.kind, a.index, a.state, a.value);
    // The pointer difference turns m_technique back into its index, so the third technique gives
    // 2.
    if (m_shadow)
        m_shadow->SetEffectPass(m_programs.get(), size_t(m_technique - m_source.techniques.data()), pass, &m_values);
    return D3D_OK;
}

HRESULT MemoryEffect::EndPass()
{
    if (m_pass < 0)
        return D3DERR_INVALIDCALL;
    // The states the pass applied stay on the device until End restores them.
    m_pass = -1;
    if (Recording())
        Record("D3DX.Effect.EndPass()");
    if (m_shadow)
        m_shadow->SetEffectPass(nullptr, 0, 0, nullptr);
    return D3D_OK;
}

HRESULT MemoryEffect::End()
{
    if (!m_begun)
        return D3DERR_INVALIDCALL;
    // A pass left open is closed first, so the shadow device drops it before the old states
    // return.
    if (m_pass >= 0)
        EndPass();
    for (const SavedState& s : m_saved)
        Apply(s.kind, s.index, s.state, s.value);
    m_saved.clear();
    // m_technique is kept, so another Begin runs the same technique without a new SetTechnique.
    m_begun = false;
    m_pass = -1;
    if (Recording())
        Record("D3DX.Effect.End(" + m_technique->name + ")");
    return D3D_OK;
}

const std::vector<uint8_t>* MemoryEffect::Value(const std::string& name) const
{
    int i = ParameterIndex(name.c_str());
    return i < 0 ? nullptr : &m_values[size_t(i)];
}

} // namespace Platform
